#include "synthtree/tree.hpp"

#include "core/format.hpp"
#include "formats/rply.hpp"

namespace vd26::synthtree {

namespace {

// Per-tick records carry 428 bytes in recorded replays; the content here is a
// plain pattern, since the container treats payloads as opaque.
constexpr size_t kTickPayload = 428;

formats::RplyFile replay(uint32_t number, uint32_t ticks)
{
    formats::RplyFile file;
    file.headerWords[0] = ticks;
    for (size_t i = 1; i < formats::kRplyHeaderWords; ++i)
        file.headerWords[i] = number * 0x10000u + static_cast<uint32_t>(i);
    for (uint32_t tick = 0; tick < ticks; ++tick) {
        std::vector<uint8_t> payload(kTickPayload);
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(number + tick * 3 + i);
        file.records.push_back(formats::makeRplyRecord(payload));
    }
    return file;
}

} // namespace

// Replays and their index in the tree's user folder, where the game keeps them.
// Entries 0 and 2 are used, so a free entry sits between them.
void addUserFiles(TreeBuilder& tree)
{
    std::vector<formats::RplyIndexEntry> index(formats::kRplyIndexEntries);
    const struct {
        size_t entry;
        uint32_t number;
        uint32_t ticks;
    } replays[] = {{0, 1, 5}, {2, 7, 12}};
    for (const auto& r : replays) {
        const std::string name = format("rply{:04d}.dat", r.number);
        tree.file("USER/" + format("RPLY{:04d}.DAT", r.number), replay(r.number, r.ticks).serialize());
        index[r.entry] = {0, static_cast<uint8_t>(r.number), name};
    }
    tree.file("USER/RPLYINDX.DAT", formats::serializeRplyIndex(index));
}

} // namespace vd26::synthtree
