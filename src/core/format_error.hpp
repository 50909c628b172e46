#pragma once
#include <stdexcept>
#include <string>

namespace vd26 {

// Thrown by every data-file reader for malformed data. The text says what was
// wrong and where; most start with the format's short name ("rply: short header").
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vd26
