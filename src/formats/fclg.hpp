#pragma once
// FCLG string tables (COMMON/FC<lang>.BIN): the front end's texts of one
// language as a run of NUL-terminated strings, looked up by text id. Entry 0
// is the magic itself, so real texts start at 1.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vd26::formats {

struct FclgStrings {
    std::vector<std::string> strings; // stored bytes, Windows-1252

    // Throws FormatError "not an FCLG string table".
    static FclgStrings parse(std::span<const uint8_t> data);
};

} // namespace vd26::formats
