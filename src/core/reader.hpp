#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace vd26 {

// Bounds-checked little-endian cursor over bytes it does not own. Positions and
// the numbers in its messages are relative to the span it was built on.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Throws FormatError "read of {} bytes at {} past end ({})" unless n bytes remain.
    void need(size_t n) const;
    // Throws FormatError "seek to {} past end ({})" when p is beyond the end.
    void seek(size_t p);
    void skip(size_t n);

    uint8_t u8();
    uint16_t u16le();
    uint32_t u32le();
    std::span<const uint8_t> bytes(size_t n);

    size_t pos() const { return position_; }
    size_t size() const { return bytes_.size(); }
    size_t remaining() const { return bytes_.size() - position_; }
    std::span<const uint8_t> data() const { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

// Big-endian values, assembled from whole-width reads so a short read never
// yields a partial value.
uint16_t be16(Reader& r);
uint32_t be24(Reader& r);
uint32_t be32(Reader& r);

} // namespace vd26
