#pragma once
// Writes BIG archives (BIGF or BIG4, optionally behind the 48-byte prefix) for
// tests, fuzz seeds and the synthetic tree.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::synthtree {

class BigWriter {
public:
    // kind is the fourth magic byte: 'F' or '4'.
    explicit BigWriter(char kind = 'F') : kind_(kind) {}

    BigWriter& add(std::string name, std::span<const uint8_t> bytes);
    BigWriter& add(std::string name, std::string_view text);
    // Puts 48 filler bytes before the magic; stored offsets stay relative to it.
    BigWriter& withPrefix(bool on = true);

    // Header, directory in the order added, then the members back to back.
    std::vector<uint8_t> build() const;

private:
    struct Member {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    char kind_;
    bool prefix_ = false;
    std::vector<Member> members_;
};

} // namespace vd26::synthtree
