#pragma once
// The controller tables: direction remap and index, button layouts, the
// context rows and keep masks, the action table and the two queue tables.
#include <array>
#include <cstdint>

namespace vd26::sim::control {

constexpr int kLayouts = 9;
constexpr int kContexts = 14;
constexpr int kSlots = 8;
constexpr int kGestures = 16;
constexpr int kActionRows = 16;
constexpr int kActions = 98;

// Bits a gesture slot, a held word or an edge may see.
constexpr uint32_t kButtonBits = 0x3FE2FF0u;

extern const std::array<std::array<uint8_t, 16>, 4> kDirRemap;
extern const std::array<uint8_t, 16> kDirIndex;
extern const std::array<int8_t, 9> kDirX;
extern const std::array<int8_t, 9> kDirZ;
extern const std::array<std::array<uint32_t, kSlots>, kLayouts> kButtonMask;
extern const std::array<std::array<uint8_t, kContexts>, kLayouts> kCtxTable;
extern const std::array<std::array<uint8_t, kContexts>, kContexts> kCtxKeep;
// [row][gesture][slot]
extern const std::array<std::array<std::array<uint8_t, kSlots>, kGestures>, kActionRows> kActionTable;
extern const std::array<uint8_t, kActions> kActionQueueable;
extern const std::array<uint8_t, kActions> kActionQueueAllowed;

} // namespace vd26::sim::control
