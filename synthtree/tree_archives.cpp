/*
 * Builds the sample BIG archive from three members, packing only the one flagged as packed. It
 * writes the archive both as is and, behind its prefix, RefPack-packed as a whole with the packed
 * size in the header.
 */
#include "synthtree/tree_archives.hpp"

#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"

namespace vd26::synthtree {

std::vector<SampleMember> sampleArchiveMembers()
{
    std::vector<uint8_t> table;
    for (uint32_t i = 0; i < 4096; ++i)
        table.push_back(static_cast<uint8_t>((i * i) >> 5 ^ (i % 7)));
    return {
        {"plain/readme.txt", bytesOf("synthetic archive member, stored as is\n"), false},
        {"PACK\\DATA.BIN", table, true},
        {"empty.dat", {}, false},
    };
}

// Synthetic BIG archives and packed members.
void addArchives(TreeBuilder& tree)
{
    BigWriter big;
    for (const auto& m : sampleArchiveMembers())
        big.add(m.name, m.packed ? refpackCompress(m.bytes) : m.bytes);
    tree.file(kSampleArchive, big.build());

    auto prefixed = big.withPrefix().build();
    tree.file(kSamplePackedArchive, refpackCompress(prefixed, {.withCompressedSize = true}));
}

} // namespace vd26::synthtree
