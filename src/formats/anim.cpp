/*
 * Decodes ANIM clips into keys of integer channels and turns one key into joint poses for the
 * player rig. A clip is a header, an optional table of per-channel bit widths, then
 * length-prefixed key blocks. The first key, or every key when flag 0x8000 is set, stores all
 * channels as 16-bit values; later keys store channels 0 to 8 whole and the rest as signed deltas
 * from the key before, packed at each channel's width. The quaternion helpers rotate vectors and
 * compose a child pose onto its parent's.
 */
#include "formats/anim.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/pcmd.hpp"

namespace vd26::formats {

namespace {

// The bit-width table, one byte per channel, begins at this offset.
constexpr size_t kFixedHeader = 36;
constexpr size_t kBaseChannels = 9;
// Channel 0, then channels 1..8 as i16: where a delta key's bit stream begins.
constexpr int64_t kDeltaStreamStart = 2 + 2 * 8;
// A 20-byte delta key of zero widths stands for all the clip's channels, so
// keys decode to up to a few thousand times their bytes. The keys of a clip
// may decode to at most 64 times its size (at least 64 MiB); real clips have
// a few dozen channels and stay far below.
constexpr uint64_t kDecodedPerClipByte = 64;
constexpr uint64_t kDecodedFloor = uint64_t{64} << 20;

// MSB-first bits inside little-endian 16-bit words. The stream is bounded by
// the key payload; every word is checked before use.
class DeltaBits {
public:
    // The reader covers one block's payload, which starts after the block's own 2-byte size, while
    // blockSize still counts those 2 bytes.
    DeltaBits(Reader& payload, int64_t blockSize) : payload_(payload), blockSize_(blockSize) {}

    // The next w bits (0..16) as a sign-extended two's-complement number.
    int32_t take(unsigned w)
    {
        // Bits are gathered most significant first. Sign extension for w = 4: raw 0b1110 (14)
        // gives (14 ^ 8) - 8 = -2, and raw 0b0011 gives 3. Width 0 reads nothing and yields 0.
        uint32_t raw = 0;
        for (unsigned b = 0; b < w; ++b, ++bit_)
            raw = (raw << 1) | bitAt(bit_);
        if (w == 0)
            return 0;
        const uint32_t sign = 1u << (w - 1);
        return static_cast<int32_t>((raw ^ sign) - sign);
    }

private:
    uint32_t bitAt(uint64_t k)
    {
        // Word n occupies payload bytes 18 + 2n and 19 + 2n. A 22-byte block has a 20-byte
        // payload, so only word 0 fits: 1 < 2 holds, while word 1 gives 3 < 2 and throws.
        const int64_t word = static_cast<int64_t>(k / 16);
        // Signed on purpose: a block shorter than its fixed part must fail
        // here rather than wrap round to a huge allowance.
        if (!(2 * word + 1 < (blockSize_ - 2) - kDeltaStreamStart))
            throw FormatError("ANIM: delta key bitstream overruns its block");
        // A word is read only when the stream crosses into it, so consecutive bits of the same
        // word cost a single read.
        if (word != loaded_) {
            payload_.seek(static_cast<size_t>(kDeltaStreamStart + 2 * word));
            current_ = payload_.u16le();
            loaded_ = word;
        }
        // Bit 0 of a word is its top bit: stream bit 17 is word 1, shifted right by 14.
        return (current_ >> (15 - k % 16)) & 1u;
    }

    Reader& payload_;
    int64_t blockSize_;
    uint64_t bit_ = 0;
    int64_t loaded_ = -1;
    uint16_t current_ = 0;
};

int32_t i16(Reader& r)
{
    // Reinterprets the 16-bit word as signed: 0xFFFF becomes -1.
    return static_cast<int16_t>(r.u16le());
}

std::vector<int32_t> readKey(Reader& payload, const AnimClip& clip, const std::vector<int32_t>* previous,
                             int64_t blockSize)
{
    // The header check guarantees at least the nine base channels.
    std::vector<int32_t> key(clip.channels, 0);
    // Channel 0 keeps only its low 15 bits in every key.
    key[0] = payload.u16le() & 0x7FFF;
    if (!previous) {
        for (size_t c = 1; c < key.size(); ++c)
            key[c] = i16(payload);
        return key;
    }
    for (size_t c = 1; c < kBaseChannels; ++c)
        key[c] = i16(payload);
    DeltaBits bits(payload, blockSize);
    for (size_t c = kBaseChannels; c < key.size(); ++c) {
        // The sum is taken in unsigned arithmetic so it wraps modulo 2^32 instead of overflowing a
        // signed int.
        const uint32_t sum = static_cast<uint32_t>((*previous)[c]) + static_cast<uint32_t>(bits.take(clip.bitWidths[c]));
        key[c] = static_cast<int32_t>(sum);
    }
    return key;
}

} // namespace

// Reads only the fixed fields at offsets 2 to 15 and checks no magic; data shorter than 16 bytes
// throws from the reader.
AnimHeader AnimHeader::read(std::span<const uint8_t> data)
{
    Reader r(data);
    r.seek(2);
    AnimHeader h;
    h.headerSize = r.u16le();
    h.header4 = r.u16le();
    h.keyCount = r.u16le();
    h.mark0 = static_cast<int16_t>(r.u16le());
    h.mark1 = static_cast<int16_t>(r.u16le());
    h.mark2 = static_cast<int16_t>(r.u16le());
    h.flags = r.u16le();
    return h;
}

// Walks the block chain and reads only channels 0 to 8 of each key, raw as signed 16-bit values,
// which works for delta keys too since those channels are stored whole in every key. Keys are
// appended to out, which is not cleared. Each block start needs 20 bytes (its size plus nine
// values) or the walk returns false; a zero block size returns false after its key has already
// been appended.
bool readAnimBaseKeys(std::span<const uint8_t> data, size_t count, std::vector<std::array<int16_t, 9>>& out)
{
    if (count == 0)
        return true;
    Reader r(data);
    uint64_t at = AnimHeader::read(data).headerSize;
    for (size_t taken = 0;;) {
        if (data.size() < at + 20)
            return false;
        r.seek(static_cast<size_t>(at));
        const uint16_t blockSize = r.u16le();
        std::array<int16_t, kBaseChannels> key;
        for (int16_t& v : key)
            v = static_cast<int16_t>(r.u16le());
        out.push_back(key);
        if (blockSize == 0)
            return false;
        at += blockSize;
        if (++taken == count)
            return true;
    }
}

bool AnimClip::isAnim(std::span<const uint8_t> data)
{
    // More than 35 bytes means the whole 36-byte fixed header is present.
    return data.size() > 35 && data[0] == 0x01 && data[1] == 0x0B;
}

AnimClip AnimClip::parse(std::span<const uint8_t> data)
{
    if (!isAnim(data))
        throw FormatError("ANIM: bad magic (expected 01 0B)");
    const AnimHeader h = AnimHeader::read(data);
    AnimClip clip;
    clip.headerSize = h.headerSize;
    clip.header4 = h.header4;
    clip.keyCount = h.keyCount;
    clip.mark0 = h.mark0;
    clip.mark1 = h.mark1;
    clip.mark2 = h.mark2;
    clip.flags = h.flags;
    Reader r(data);
    r.seek(16);
    clip.channels = r.u16le();
    clip.header18 = r.u16le();
    clip.triplets = r.u16le();
    clip.quaternions = r.u16le();

    // For example 5 triplets and 14 quaternions need 9 + 15 + 56 = 80 channels; the 64-bit
    // arithmetic keeps large counts from wrapping.
    if (uint64_t{clip.channels} != kBaseChannels + 3 * uint64_t{clip.triplets} + 4 * uint64_t{clip.quaternions})
        throw FormatError(format("ANIM: {} channels != 9 + 3*{} + 4*{}", clip.channels, clip.triplets,
                                 clip.quaternions));

    // With every key whole there are no deltas, so no width table is read and bitWidths stays
    // empty.
    const bool wholeKeys = (clip.flags & 0x8000) != 0;
    if (!wholeKeys) {
        if (size_t{clip.headerSize} < size_t{clip.channels} + kFixedHeader)
            throw FormatError("ANIM: header too small for bit-width table");
        r.seek(kFixedHeader);
        const auto widths = r.bytes(clip.channels);
        clip.bitWidths.assign(widths.begin(), widths.end());
        for (uint8_t w : clip.bitWidths)
            if (w > 16)
                throw FormatError("ANIM: bit width > 16");
    }

    // Key blocks begin where the header says it ends, which may leave a gap after the width table.
    r.seek(clip.headerSize);
    // Keys past the declared count make the clip fail anyway; they are still
    // decoded (their damage is reported the same way) but only the latest is
    // held, so a short block repeated many times cannot cost a key's channels
    // each.
    const uint64_t decodedLimit = std::max(kDecodedFloor, kDecodedPerClipByte * data.size());
    size_t surplus = 0;
    std::vector<int32_t> latestSurplus;
    while (r.remaining() > 0) {
        const size_t at = r.pos();
        const uint16_t blockSize = r.u16le();
        // The size counts its own 2 bytes and must exceed 3. With 10 bytes left after the size,
        // the largest accepted block is 12.
        if (blockSize <= 3 || blockSize > r.remaining() + 2)
            throw FormatError(format("ANIM: bad key block size {} at {}", blockSize, at));
        Reader payload(r.bytes(blockSize - 2u));
        // Once past the declared count, deltas apply to the latest surplus key instead of the last
        // kept frame.
        const bool whole = (clip.frames.empty() && surplus == 0) || wholeKeys;
        const std::vector<int32_t>* previous =
            whole ? nullptr : surplus ? &latestSurplus : &clip.frames.back();
        if (clip.frames.size() < clip.keyCount) {
            // Checked before each kept key: an 80-channel key decodes to 320 bytes, so the 64 MiB
            // floor admits 209715 of them.
            if ((clip.frames.size() + 1) * uint64_t{clip.channels} * sizeof(int32_t) > decodedLimit)
                throw FormatError(format("ANIM: {} keys of {} channels decode to more than {} bytes from a {}-byte clip",
                                         clip.keyCount, clip.channels, decodedLimit, data.size()));
            clip.frames.push_back(readKey(payload, clip, previous, blockSize));
        } else {
            latestSurplus = readKey(payload, clip, previous, blockSize);
            ++surplus;
        }
    }

    // Too few keys also fails here, after every block has been consumed.
    if (clip.frames.size() + surplus != clip.keyCount)
        throw FormatError(format("ANIM: decoded {} keys, header says {}", clip.frames.size() + surplus, clip.keyCount));
    return clip;
}

// Hamilton product with the scalar part last (x, y, z, w); the result applies b first, then a.
std::array<float, 4> multiply(const std::array<float, 4>& a, const std::array<float, 4>& b)
{
    const float ax = a[0], ay = a[1], az = a[2], aw = a[3];
    const float bx = b[0], by = b[1], bz = b[2], bw = b[3];
    return {aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz};
}

namespace {

std::array<float, 3> cross(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

} // namespace

// Uses v + w t + u × t with t = 2 (u × v), which rotates v by q only when q has unit length.
std::array<float, 3> rotate(const std::array<float, 4>& q, const std::array<float, 3>& v)
{
    const std::array<float, 3> u = {q[0], q[1], q[2]};
    auto t = cross(u, v);
    for (float& x : t)
        x *= 2;
    const auto ut = cross(u, t);
    return {v[0] + q[3] * t[0] + ut[0], v[1] + q[3] * t[1] + ut[1], v[2] + q[3] * t[2] + ut[2]};
}

// The child's offset is scaled by the parent's scale, rotated by the parent's rotation and added
// to the parent's translation; rotations multiply with the parent on the left and scales multiply.
JointPose compose(const JointPose& parent, const JointPose& child)
{
    JointPose out;
    out.rotation = multiply(parent.rotation, child.rotation);
    const std::array<float, 3> scaled = {child.translation[0] * parent.scale, child.translation[1] * parent.scale,
                                         child.translation[2] * parent.scale};
    const auto moved = rotate(parent.rotation, scaled);
    for (int k = 0; k < 3; ++k)
        out.translation[k] = parent.translation[k] + moved[k];
    out.scale = parent.scale * child.scale;
    return out;
}

// The first kJoints nodes must be joints, in order, each name starting with the matching entry of
// kNames; further nodes are allowed.
bool PlayerRig::isPlayerModel(const PcmdModel& model)
{
    if (model.nodes.size() < kJoints)
        return false;
    for (size_t i = 0; i < kJoints; ++i) {
        const PcmdNode& node = model.nodes[i];
        if (node.type != PcmdNodeType::Joint || !std::string_view(node.name).starts_with(kNames[i]))
            return false;
    }
    return true;
}

PlayerRig PlayerRig::fromModel(const PcmdModel& model)
{
    if (!isPlayerModel(model))
        throw FormatError("player rig: model does not start with the 15 player joints");
    PlayerRig rig;
    for (size_t i = 0; i < kJoints; ++i) {
        // Joint i is always node i, so the rig relies on the order isPlayerModel checked.
        rig.jointNodes[i] = i;
        rig.restOffsets[i] = model.nodes[i].translation;
    }
    // The neck's offset in the model files is not the one the game poses with.
    rig.restOffsets[3] = {64.77f, 0, 0};
    return rig;
}

std::array<JointPose, PlayerRig::kJoints> PlayerRig::localPose(const AnimClip& clip, size_t key) const
{
    // These counts give 9 + 15 + 56 = 80 channels.
    if (clip.triplets != 5 || clip.quaternions != 14)
        throw FormatError(format("player rig: clip has {} triplets / {} quaternions, need 5 / 14", clip.triplets,
                                 clip.quaternions));
    // at() throws std::out_of_range, not FormatError, for a key index past the decoded frames.
    const std::vector<int32_t>& frame = clip.frames.at(key);
    const auto c = [&](size_t i) { return static_cast<float>(frame.at(i)); };

    std::array<JointPose, kJoints> pose{};
    // The root's translation is built from channels 3, 5 and 9 to 11, each scaled by a quarter.
    pose[0].translation = {0.25f * c(3) + 0.25f * c(9), 0.25f * c(10), 0.25f * c(5) + 0.25f * c(11)};
    for (size_t j = 1; j < kJoints; ++j) {
        // Joint j's quaternion sits in channels 20 + 4j to 23 + 4j: joint 1 uses 24 to 27 and
        // joint 14 uses 76 to 79, the last channels of an 80-channel key.
        const std::array<float, 4> q = {c(20 + 4 * j), c(21 + 4 * j), c(22 + 4 * j), c(23 + 4 * j)};
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (length == 0)
            throw FormatError("player rig: zero quaternion");
        // Normalises the quaternion and negates its vector part, giving its conjugate.
        pose[j].rotation = {-q[0] / length, -q[1] / length, -q[2] / length, q[3] / length};
        pose[j].translation = restOffsets[j];
    }
    // Triplets 1 to 4 move the shoulders and hips away from their rest places.
    static constexpr std::array<std::pair<size_t, size_t>, 4> kTripletJoints = {
        std::pair<size_t, size_t>{5, 12}, {7, 15}, {12, 18}, {9, 21}};
    // These joints take the triplet values in place of their rest offsets rather than adding to
    // them: channels 12 to 14 go to joint 5, 15 to 17 to joint 7, 18 to 20 to joint 12, and 21 to
    // 23 to joint 9.
    for (const auto& [joint, first] : kTripletJoints)
        pose[joint].translation = {0.25f * c(first), 0.25f * c(first + 1), 0.25f * c(first + 2)};
    return pose;
}

} // namespace vd26::formats
