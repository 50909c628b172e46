#pragma once
// ANIM clips (the members of COMMON/ANIM.MO), joint-pose arithmetic and the
// 15-joint player skeleton that turns a key of a player clip into joint poses.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vd26::formats {

struct PcmdModel;

// The first eight header words (bytes 0..15): what the match data reads of a
// clip before, and whether or not, its keys decode.
struct AnimHeader {
    uint16_t headerSize = 0;
    uint16_t header4 = 0;
    uint16_t keyCount = 0;
    int16_t mark0 = 0;
    int16_t mark1 = 0;
    int16_t mark2 = 0;
    uint16_t flags = 0;

    // Throws FormatError for fewer than 16 bytes; the magic is not checked.
    static AnimHeader read(std::span<const uint8_t> data);
};

// The nine base channels of the first `count` keys as stored (channel 0 with
// all 16 bits), walking the key blocks from the header size. Stops early at a
// block of fewer than 20 bytes or a block size of 0 (after taking that key);
// true when `count` keys were taken. What was taken stays in `out`.
bool readAnimBaseKeys(std::span<const uint8_t> data, size_t count, std::vector<std::array<int16_t, 9>>& out);

struct AnimClip {
    uint16_t headerSize = 0; // offset of the first key block
    uint16_t header4 = 0;
    uint16_t keyCount = 0;
    int16_t mark0 = 0;
    int16_t mark1 = 0;
    int16_t mark2 = 0;
    uint16_t flags = 0; // bit 0: a key lasts 4 ticks (else 2); bit 15: every key stored whole
    uint16_t channels = 0;
    uint16_t header18 = 0;
    uint16_t triplets = 0;
    uint16_t quaternions = 0;
    std::vector<uint8_t> bitWidths;          // empty when keys are stored whole
    std::vector<std::vector<int32_t>> frames; // one list of `channels` values per key

    static bool isAnim(std::span<const uint8_t> data);
    static AnimClip parse(std::span<const uint8_t> data);
};

struct JointPose {
    std::array<float, 4> rotation{0, 0, 0, 1}; // quaternion x, y, z, w
    std::array<float, 3> translation{0, 0, 0};
    float scale = 1;
};

// Hamilton product a * b of quaternions stored x, y, z, w.
std::array<float, 4> multiply(const std::array<float, 4>& a, const std::array<float, 4>& b);
// v rotated by q; q is used as it is, not normalised.
std::array<float, 3> rotate(const std::array<float, 4>& q, const std::array<float, 3>& v);
// The child's pose expressed in the parent's frame.
JointPose compose(const JointPose& parent, const JointPose& child);

struct PlayerRig {
    static constexpr size_t kJoints = 15;
    // Each joint's model node name starts with its entry here.
    static constexpr std::array<std::string_view, kJoints> kNames = {
        "TorsoChn", "LowerTorso", "UpperTorso", "Neck",   "Head",
        "LUpperArm", "LLowArm",   "RUpperArm",  "RLowArm", "RThigh",
        "RLowLeg",  "RFoot",      "LThigh",     "LLowLeg", "LFoot"};
    static constexpr std::array<int32_t, kJoints> kParent = {-1, 0, 1, 2, 3, 2, 5, 2, 7, 1, 9, 10, 1, 12, 13};

    std::array<size_t, kJoints> jointNodes{};
    std::array<std::array<float, 3>, kJoints> restOffsets{};

    static bool isPlayerModel(const PcmdModel& model);
    static PlayerRig fromModel(const PcmdModel& model);

    // Local pose of every joint at key `key` of a player clip (5 triplets,
    // 14 quaternions). Throws FormatError for a clip that does not fit the rig
    // and std::out_of_range for a key index at or beyond the key count.
    std::array<JointPose, kJoints> localPose(const AnimClip& clip, size_t key) const;
};

} // namespace vd26::formats
