#pragma once
// The state hash: 64-bit FNV-1a over the World's hashed records, byte for
// byte, the zeroed gaps between fields included. Replays store it and
// playback compares it, so equal hashes mean the match was reproduced.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace vd26::sim {

struct World;

constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

static_assert(std::endian::native == std::endian::little,
              "the hash folds records as they lie in memory, least significant byte first");

inline void hashSpan(uint64_t& h, std::span<const uint8_t> bytes)
{
    for (const uint8_t b : bytes)
        h = (h ^ b) * kFnvPrime;
}

// Folds one record's whole in-memory image into the running hash. Only
// records without hidden padding qualify: their every byte is a field.
template <class T>
void hashBytes(uint64_t& h, const T& record)
{
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(std::has_unique_object_representations_v<T>,
                  "a hashed record must spell out its padding");
    std::array<uint8_t, sizeof(T)> image;
    std::memcpy(image.data(), &record, sizeof(T));
    hashSpan(h, image);
}

// Generator, timing and third statistics, then ball, match, teams,
// formation, players, controllers, attributes, shared words and the
// animation pool. Not the match data, options, pitch or events.
uint64_t stateHash(const World& world);

} // namespace vd26::sim
