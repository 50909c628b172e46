/*
 * Folds each hashed World record, in a fixed order, into one 64-bit FNV-1a value that replays
 * compare.
 */
#include "sim/world/hash.hpp"

#include "sim/world/world.hpp"

namespace vd26::sim {

uint64_t stateHash(const World& w)
{
    uint64_t h = kFnvOffsetBasis;
    // Each record changes the running hash in turn, so reordering these calls changes every stored
    // hash.
    hashBytes(h, w.rng);
    hashBytes(h, w.timing);
    hashBytes(h, w.thirds);
    hashBytes(h, w.ball);
    hashBytes(h, w.match);
    hashBytes(h, w.teams);
    hashBytes(h, w.formation);
    hashBytes(h, w.players);
    hashBytes(h, w.controllers);
    hashBytes(h, w.attrs);
    hashBytes(h, w.shared);
    hashBytes(h, w.anim);
    return h;
}

} // namespace vd26::sim
