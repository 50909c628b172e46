#include "synthtree/refpack_writer.hpp"

#include <algorithm>
#include <limits>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

namespace {

constexpr size_t kMaxDistance = 131072;
constexpr size_t kMaxLength = 1028;
constexpr size_t kMaxLiteralRun = 112;
constexpr size_t kChainDepth = 48;
constexpr size_t kHashBits = 16;
// Twice the window, so a slot still holds its position while it is in reach.
constexpr size_t kSlots = 2 * kMaxDistance;
constexpr size_t kNone = std::numeric_limits<size_t>::max();

// The shortest copy each distance can be encoded with (3, 4 or 5 bytes).
size_t minLength(size_t distance)
{
    return distance <= 1024 ? 3 : distance <= 16384 ? 4 : 5;
}

class Packer {
public:
    // An input shorter than the slots needs only one slot per byte: the same
    // chains, without filling 2 MiB for every small stream.
    Packer(std::span<const uint8_t> in, std::vector<uint8_t>& out)
        : in_(in), out_(out), head_(size_t{1} << kHashBits, kNone), prev_(std::min(kSlots, in.size()), kNone)
    {
    }

    void run(bool literalsOnly)
    {
        size_t pos = 0;
        while (pos < in_.size()) {
            size_t length = 0, distance = 0;
            if (!literalsOnly)
                longestMatch(pos, length, distance);
            if (length == 0) {
                insert(pos++);
                continue;
            }
            copy(pos, length, distance);
            for (size_t i = 0; i < length; ++i)
                insert(pos + i);
            pos += length;
            literalStart_ = pos;
        }
        const size_t tail = flushLiteralRuns(in_.size());
        out_.push_back(static_cast<uint8_t>(0xFC | tail));
        appendLiterals(in_.size() - tail, tail);
    }

private:
    uint32_t hashAt(size_t pos) const
    {
        const uint32_t v = uint32_t(in_[pos]) | (uint32_t(in_[pos + 1]) << 8) | (uint32_t(in_[pos + 2]) << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    void insert(size_t pos)
    {
        if (pos + 3 > in_.size())
            return;
        const uint32_t h = hashAt(pos);
        prev_[pos % prev_.size()] = head_[h];
        head_[h] = pos;
    }

    void longestMatch(size_t pos, size_t& bestLength, size_t& bestDistance) const
    {
        if (pos + 3 > in_.size())
            return;
        const size_t limit = std::min(kMaxLength, in_.size() - pos);
        size_t candidate = head_[hashAt(pos)];
        for (size_t depth = 0; depth < kChainDepth && candidate != kNone; ++depth) {
            const size_t distance = pos - candidate;
            if (distance > kMaxDistance)
                break;
            // Comparing input with input finds overlapping copies for free:
            // the bytes a copy writes are the input bytes it reproduces.
            size_t length = 0;
            while (length < limit && in_[candidate + length] == in_[pos + length])
                ++length;
            if (length >= minLength(distance) && length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
            candidate = prev_[candidate % prev_.size()];
        }
    }

    // Emits the pending literals up to `end` as runs of multiples of four and
    // returns how many (0 to 3) are left for the next command to carry.
    size_t flushLiteralRuns(size_t end)
    {
        while (end - literalStart_ > 3) {
            const size_t run = std::min(kMaxLiteralRun, (end - literalStart_) & ~size_t{3});
            out_.push_back(static_cast<uint8_t>(0xE0 + run / 4 - 1));
            appendLiterals(literalStart_, run);
            literalStart_ += run;
        }
        return end - literalStart_;
    }

    void appendLiterals(size_t from, size_t count)
    {
        out_.insert(out_.end(), in_.begin() + static_cast<long>(from), in_.begin() + static_cast<long>(from + count));
    }

    void copy(size_t pos, size_t length, size_t distance)
    {
        const size_t literals = flushLiteralRuns(pos);
        const size_t d = distance - 1;
        if (length <= 10 && distance <= 1024) {
            out_.push_back(static_cast<uint8_t>(((d >> 8) << 5) | ((length - 3) << 2) | literals));
            out_.push_back(static_cast<uint8_t>(d));
        } else if (length <= 67 && distance <= 16384) {
            out_.push_back(static_cast<uint8_t>(0x80 | (length - 4)));
            out_.push_back(static_cast<uint8_t>((literals << 6) | (d >> 8)));
            out_.push_back(static_cast<uint8_t>(d));
        } else {
            const size_t l = length - 5;
            out_.push_back(static_cast<uint8_t>(0xC0 | ((d >> 16) << 4) | ((l >> 8) << 2) | literals));
            out_.push_back(static_cast<uint8_t>(d >> 8));
            out_.push_back(static_cast<uint8_t>(d));
            out_.push_back(static_cast<uint8_t>(l));
        }
        appendLiterals(pos - literals, literals);
    }

    std::span<const uint8_t> in_;
    std::vector<uint8_t>& out_;
    std::vector<size_t> head_;
    std::vector<size_t> prev_;
    size_t literalStart_ = 0;
};

} // namespace

std::vector<uint8_t> refpackCompress(std::span<const uint8_t> data, RefpackOptions options)
{
    const bool wide = options.wideSizes || data.size() >= (size_t{1} << 24);
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(0x10 | (wide ? 0x80 : 0) | (options.withCompressedSize ? 0x01 : 0)));
    out.push_back(0xFB);
    auto putSize = [&](uint32_t v) { wide ? putBe32(out, v) : putBe24(out, v); };
    const size_t packedAt = out.size();
    if (options.withCompressedSize)
        putSize(0);
    putSize(static_cast<uint32_t>(data.size()));

    Packer(data, out).run(options.literalsOnly);

    if (options.withCompressedSize) {
        // The packed size is never read back by the unpacker; fill it in anyway.
        std::vector<uint8_t> size;
        wide ? putBe32(size, static_cast<uint32_t>(out.size())) : putBe24(size, static_cast<uint32_t>(out.size()));
        std::copy(size.begin(), size.end(), out.begin() + static_cast<long>(packedAt));
    }
    return out;
}

} // namespace vd26::synthtree
