#pragma once
// What addArchives puts in the synthetic tree, so tests can check it.
#include <cstdint>
#include <string>
#include <vector>

namespace vd26::synthtree {

// An archive read as is; its member "PACK\DATA.BIN" is RefPack-packed.
inline constexpr const char* kSampleArchive = "COMMON/SAMPLE.VIV";
// The same archive, RefPack-packed as a whole and behind the 48-byte prefix.
inline constexpr const char* kSamplePackedArchive = "COMMON/SAMPLEZ.VIV";

struct SampleMember {
    std::string name;            // as stored in the archive
    std::vector<uint8_t> bytes;  // after unpacking
    bool packed;                 // stored RefPack-packed
};

std::vector<SampleMember> sampleArchiveMembers();

} // namespace vd26::synthtree
