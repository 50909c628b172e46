/*
 * Implements the bounds-checked cursor: each read first calls need, which throws FormatError
 * before any byte is touched, then moves the position by the width read. The big-endian helpers go
 * through bytes, so they share the same checks and messages, and a failed read leaves the position
 * where it was.
 */
#include "core/reader.hpp"

#include "core/format.hpp"
#include "core/format_error.hpp"

namespace vd26 {

void Reader::need(size_t n) const
{
    // The first test keeps the subtraction from wrapping should the position ever lie past the
    // end.
    if (position_ > bytes_.size() || bytes_.size() - position_ < n)
        throw FormatError(format("read of {} bytes at {} past end ({})", n, position_, bytes_.size()));
}

void Reader::seek(size_t p)
{
    if (p > bytes_.size())
        throw FormatError(format("seek to {} past end ({})", p, bytes_.size()));
    position_ = p;
}

void Reader::skip(size_t n)
{
    // Overflow-safe: a huge n must report a seek past the end, not wrap around.
    if (n > bytes_.size() - position_)
        throw FormatError(format("seek to {} past end ({})",
                                 static_cast<uint64_t>(position_) + n, bytes_.size()));
    position_ += n;
}

uint8_t Reader::u8()
{
    need(1);
    return bytes_[position_++];
}

uint16_t Reader::u16le()
{
    need(2);
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    const uint16_t v = static_cast<uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return v;
}

uint32_t Reader::u32le()
{
    need(4);
    const uint32_t v = uint32_t(bytes_[position_]) | (uint32_t(bytes_[position_ + 1]) << 8) |
                       (uint32_t(bytes_[position_ + 2]) << 16) | (uint32_t(bytes_[position_ + 3]) << 24);
    position_ += 4;
    return v;
}

std::span<const uint8_t> Reader::bytes(size_t n)
{
    need(n);
    // The view points into the span the reader was built on and stays valid only as long as those
    // bytes do.
    auto view = bytes_.subspan(position_, n);
    position_ += n;
    return view;
}

uint16_t be16(Reader& r)
{
    auto b = r.bytes(2);
    // High byte first: the bytes 0x12 0x34 give 0x1234.
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t be24(Reader& r)
{
    auto b = r.bytes(3);
    return (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
}

uint32_t be32(Reader& r)
{
    auto b = r.bytes(4);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

} // namespace vd26
