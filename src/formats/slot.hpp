#pragma once
// Tournament save slots: one "SLOT" save-frame record per file holding a
// six-value summary and the tournament's state image (opaque here).
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vd26::formats {

inline constexpr uint32_t kSlotTag = 0x544F4C53; // "SLOT" read little-endian
inline constexpr uint32_t kSlotFormatId = 0x10000;
inline constexpr int kSlotCount = 20;

struct SlotSave {
    std::array<uint32_t, 6> summary{};
    std::vector<uint8_t> body;

    std::vector<uint8_t> serialize() const;
    // Throws FormatError, including the save-frame errors of the stream.
    static SlotSave parse(std::span<const uint8_t> data);

    bool operator==(const SlotSave&) const = default;
};

// "SLOT{:02d}.SAV", no folder.
std::string slotFileName(int slot);

struct SlotInfo {
    int slot = 0;
    // Something exists under the slot's file name, readable or not. A slot that
    // is present but not valid holds a damaged save, not a free place.
    bool present = false;
    // The file was read and parsed.
    bool valid = false;
    std::array<uint32_t, 6> summary{}; // all zero unless valid
};

// Slots 0 to 19 of a folder, in slot order; never throws for a slot's file.
std::vector<SlotInfo> scanSlots(const std::filesystem::path& folder);

} // namespace vd26::formats
