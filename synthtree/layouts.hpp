#pragma once
// Writers for the synthetic screen layouts and message tables.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vd26::synthtree {

// One FEMSG record per pair (kind 1, name NUL-padded to 67 bytes, value),
// followed by the 8-byte "\0cRC" trailer when asked.
std::vector<uint8_t> femsgFile(const std::vector<std::pair<std::string, uint32_t>>& entries, bool trailer);

struct SyntheticLayout {
    std::string name; // layout name, without extension
    std::string text; // LAY text
};

// The generated screens the synthetic tree holds, and its message table.
const std::vector<SyntheticLayout>& syntheticLayouts();
const std::vector<std::pair<std::string, uint32_t>>& syntheticMessages();

} // namespace vd26::synthtree
