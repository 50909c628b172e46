#pragma once
// The match scene's art in the synthetic tree: player models of four levels
// of detail and their shadow, goals and corner flags, turfs, kits, faces and
// one stadium. Colours are flat so pictures can be checked by value.
#include <cstdint>

#include "formats/fsh.hpp"
#include "formats/pcmd.hpp"

namespace vd26::synthtree {

class TreeBuilder;
// Writes the scene's art into the tree; called by writeSyntheticTree.
void addScene(TreeBuilder& tree);

// Model stems of the four levels, finest first.
extern const char* const kPlayerLevelStems[4];

// The one colour of TURFS0P{n}.PAK's "TT01".
formats::Rgba sceneTurfColour(unsigned n);
// The "shrt" colour of kit file PK{id}H (home) or PK{id}A.
formats::Rgba sceneKitShirt(uint16_t id, bool home);

formats::PcmdModel scenePlayerModel(int level);
formats::PcmdModel sceneShadowModel();

} // namespace vd26::synthtree
