/*
 * Tests the world state hash, which the known values show is 64-bit FNV-1a: hashOf folds raw bytes
 * from the offset basis, and kRecords gives each hashed World record as a byte window, in the
 * order stateHash must fold them. The tests compare stateHash with hashing those windows joined
 * end to end, flip single bytes to check that each one moves the hash, and change events, options,
 * pitch and matchData to check that they do not. A fixed value for a fresh World pins record
 * layout and construction defaults.
 */
#include "sim/world/hash.hpp"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "sim/world/world.hpp"

using namespace vd26::sim;

namespace {

// Folds a string's bytes from the offset basis, so an empty string hashes to the basis itself.
uint64_t hashOf(std::string_view text)
{
    uint64_t h = kFnvOffsetBasis;
    hashSpan(h, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return h;
}

// One hashed record of a World, as a byte window.
struct Record {
    const char* name;
    // Gives a writable window, so the tests can flip bytes in place inside the World.
    std::span<uint8_t> (*bytes)(World&);
};

template <class T>
std::span<uint8_t> bytesOf(T& record)
{
    // The window covers sizeof(T), padding included, so every byte of the object is checked.
    return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}

// FoldsTheRecordsInTheirFixedOrder joins these windows in this order and expects stateHash to
// match, so any added or reordered record must be mirrored here.
const Record kRecords[] = {
    {"rng", [](World& w) { return bytesOf(w.rng); }},
    {"timing", [](World& w) { return bytesOf(w.timing); }},
    {"thirds", [](World& w) { return bytesOf(w.thirds); }},
    {"ball", [](World& w) { return bytesOf(w.ball); }},
    {"match", [](World& w) { return bytesOf(w.match); }},
    {"teams", [](World& w) { return bytesOf(w.teams); }},
    {"formation", [](World& w) { return bytesOf(w.formation); }},
    {"players", [](World& w) { return bytesOf(w.players); }},
    {"controllers", [](World& w) { return bytesOf(w.controllers); }},
    {"attrs", [](World& w) { return bytesOf(w.attrs); }},
    {"shared", [](World& w) { return bytesOf(w.shared); }},
    {"anim", [](World& w) { return bytesOf(w.anim); }},
};

} // namespace

TEST(StateHash, FnvOfKnownInputs)
{
    EXPECT_EQ(hashOf(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(hashOf("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(hashOf("foobar"), 0x85944171f73967e8ull);
}

TEST(StateHash, RecordsFoldLeastSignificantByteFirst)
{
    Rng rng;
    rng.r0 = 0x04030201;
    rng.last = 0xA0;
    std::vector<uint8_t> image(sizeof(Rng), 0);
    // r0 lands low byte first at offsets 0 to 3 and last at offset 24; every other byte stays
    // zero.
    image[0] = 1, image[1] = 2, image[2] = 3, image[3] = 4, image[24] = 0xA0;

    uint64_t viaRecord = kFnvOffsetBasis;
    hashBytes(viaRecord, rng);
    uint64_t viaBytes = kFnvOffsetBasis;
    hashSpan(viaBytes, image);
    EXPECT_EQ(viaRecord, viaBytes);
}

TEST(StateHash, FoldsTheRecordsInTheirFixedOrder)
{
    auto w = std::make_unique<World>();
    w->rng.r0 = 7;
    w->anim.clock = 9;
    std::vector<uint8_t> all;
    for (const auto& r : kRecords) {
        const auto b = r.bytes(*w);
        all.insert(all.end(), b.begin(), b.end());
    }
    uint64_t expected = kFnvOffsetBasis;
    hashSpan(expected, all);
    EXPECT_EQ(stateHash(*w), expected);
}

TEST(StateHash, AnyByteOfAHashedRecordChangesIt)
{
    auto w = std::make_unique<World>();
    const uint64_t base = stateHash(*w);
    for (const auto& r : kRecords) {
        const auto bytes = r.bytes(*w);
        // First, middle and last byte of each record, each flip undone before the next, so only
        // one byte differs from base at a time.
        for (size_t at : {size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
            SCOPED_TRACE(testing::Message() << r.name << " byte " << at);
            bytes[at] ^= 0x01;
            EXPECT_NE(stateHash(*w), base);
            bytes[at] ^= 0x01;
        }
    }
    EXPECT_EQ(stateHash(*w), base);
}

TEST(StateHash, IgnoresWhatIsNotMatchState)
{
    auto w = std::make_unique<World>();
    const uint64_t base = stateHash(*w);
    w->events.push_back(SimEvent{.tick = 5, .kind = kEventGoal, .team = 1});
    w->options.halfMinutes = 45;
    w->options.rules = 0;
    w->pitch = Pitch::make(0);
    // Only the pointer value changes; the World is never read as match data here.
    w->matchData = reinterpret_cast<const MatchData*>(w.get());
    EXPECT_EQ(stateHash(*w), base);
}

TEST(StateHash, FreshWorldHashIsFixed)
{
    // Any change of a record's layout or construction defaults changes this
    // value, and with it every replay recorded before the change.
    auto w = std::make_unique<World>();
    EXPECT_EQ(stateHash(*w), 0x9ac5d0eb48cc2a5aull);
}
