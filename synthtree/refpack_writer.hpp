#pragma once
// A RefPack packer for tests and benchmarks; the programs themselves only
// unpack. It uses every command form: literal runs, the three copy forms
// (picking the shortest that can hold each match) and the end command, and it
// finds overlapping copies on runs, so random round trips exercise them all.
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::synthtree {

struct RefpackOptions {
    bool withCompressedSize = false;  // flag bit 0: the packed size in the header
    bool wideSizes = false;           // flag bit 7: 4-byte sizes (forced above 16 MiB)
    bool literalsOnly = false;        // no copies at all
};

std::vector<uint8_t> refpackCompress(std::span<const uint8_t> data, RefpackOptions options = {});

} // namespace vd26::synthtree
