/*
 * Lays out a BIG archive in build(). It writes the magic, three big-endian 32-bit fields (total
 * size, member count, header size), a directory of offset, size and NUL-terminated name for each
 * member, then the member bytes in order.
 */
#include "synthtree/big_writer.hpp"

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

BigWriter& BigWriter::add(std::string name, std::span<const uint8_t> bytes)
{
    members_.push_back({std::move(name), {bytes.begin(), bytes.end()}});
    return *this;
}

BigWriter& BigWriter::add(std::string name, std::string_view text)
{
    return add(std::move(name), bytesOf(text));
}

BigWriter& BigWriter::withPrefix(bool on)
{
    prefix_ = on;
    return *this;
}

std::vector<uint8_t> BigWriter::build() const
{
    // Each directory entry takes 8 bytes plus the name and its NUL. One member "a" of 5 bytes
    // gives a header of 26 and a total of 31.
    uint32_t headerSize = 16;
    uint32_t total = 0;
    for (const auto& m : members_) {
        headerSize += static_cast<uint32_t>(8 + m.name.size() + 1);
        total += static_cast<uint32_t>(m.bytes.size());
    }

    std::vector<uint8_t> out;
    if (prefix_)
        for (uint32_t i = 0; i < 48; ++i)
            out.push_back(static_cast<uint8_t>(0xA5 ^ i));
    out.insert(out.end(), {'B', 'I', 'G', static_cast<uint8_t>(kind_)});
    putBe32(out, headerSize + total);
    putBe32(out, static_cast<uint32_t>(members_.size()));
    putBe32(out, headerSize);
    uint32_t offset = headerSize;
    for (const auto& m : members_) {
        putBe32(out, offset);
        putBe32(out, static_cast<uint32_t>(m.bytes.size()));
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.push_back(0);
        offset += static_cast<uint32_t>(m.bytes.size());
    }
    for (const auto& m : members_)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}

} // namespace vd26::synthtree
