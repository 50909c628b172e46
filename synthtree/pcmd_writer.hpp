#pragma once
// Encoders for the model formats the game only reads: PCMD models and CMAP
// colour sets, written from the same in-memory values the readers produce.
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/pcmd.hpp"

namespace vd26::synthtree {

// Writes `model` as a PCMD file. Floats are stored as 16.16 fixed point
// (rounded to nearest); hasCrcTrailer appends the 8-byte trailer.
std::vector<uint8_t> writePcmd(const formats::PcmdModel& model);

// A CMAP file whose size field and counts match its values.
std::vector<uint8_t> writeCmap(std::string_view name, uint32_t sets, uint32_t colours,
                               const std::vector<uint32_t>& values);

// Small builders for tests and the synthetic tree.
formats::PcmdNode pcmdJoint(std::string name, int32_t parent, std::array<float, 3> translation);
formats::PcmdNode pcmdMesh(std::string name, int32_t parent, std::vector<std::array<float, 3>> vertices);
// One polygon over the given vertices, with material `material` and optional corner colours.
formats::PcmdPolygon pcmdPolygon(std::vector<uint32_t> vertices, uint32_t material = 0,
                                 std::array<uint8_t, 4> colour = {0, 0, 0, 0});

// A player model: the 15 rig joints (names with a suffix, as the prefix match
// allows) and one mesh skinned by them, a thin quad along each bone.
formats::PcmdModel playerModel();
// Node index of the skinned mesh in playerModel().
inline constexpr uint32_t kPlayerMeshNode = 15;

} // namespace vd26::synthtree
