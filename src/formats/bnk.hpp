#pragma once
// BNK sound banks: a table of slots, each empty or pointing at a PT header
// that describes one short sound and where its data lie in the bank.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/pt.hpp"

namespace vd26::formats {

struct BnkSound {
    uint32_t index = 0;   // slot number: what callers ask for
    size_t offset = 0;    // of the PT header in the bank
    PtHeader header;      // always has a data offset
};

struct Bnk {
    uint8_t version = 0;
    uint16_t count = 0;        // slots in the table
    uint32_t headerValue = 0;  // kept as read
    std::vector<BnkSound> sounds;  // non-empty slots in slot order

    // The directory and every sound's header; nothing is decoded. A header
    // shared by several slots is parsed once. Throws FormatError, also when
    // the directory passes 64 times the bank's size plus 1 MiB.
    static Bnk parse(std::span<const uint8_t> bank);
    // One sound from the same bank bytes. Throws FormatError.
    static Pcm decode(std::span<const uint8_t> bank, const BnkSound& sound);

    // The sound of a slot, or null.
    const BnkSound* find(uint32_t slot) const;
};

} // namespace vd26::formats
