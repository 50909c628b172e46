#pragma once
// Match words that other names could reach in the same storage word go
// through these references. A normal build sees a plain int32_t&. A build
// with VD26_SLOT_WATCH defined (a diagnostic, never shipped: it only counts,
// outside the World, so play and the state hash stay the same) counts for
// every storage word watched under two names the writes under one name
// while the word still holds a live value of the other, and the reads under
// one name of a value the other name wrote, and prints the counts on
// standard error when the program ends (also on demand, with report()).
#include <cstdint>
#include <string>

namespace vd26::sim::slotwatch {

enum Name : int {
    kActionCode,     // the human set piece's action code, a human keeper's release choice
    kBallOut0,       // the first ball-out player word
    kCornerTaker,    // the corner/free-kick taker word
    kBallOut1,       // the second ball-out player word
    kWaiting,        // the restart taker's waiting flag
    kSetPieceArmed,  // the set-piece armed word of the human controls
    kClaim,          // the claim word of the body block
    kPicking,        // the player a receiver is picked for
    kNameCount
};

#ifdef VD26_SLOT_WATCH

void noteWrite(int32_t const* word, Name name, int32_t value);
void noteRead(int32_t const* word, Name name, int32_t value);
// One line per watched storage word with its counts so far.
std::string report();

class Ref {
public:
    Ref(int32_t& word, Name name) : word_(word), name_(name) {}
    Ref(Ref const&) = default;
    operator int32_t() const
    {
        noteRead(&word_, name_, word_);
        return word_;
    }
    Ref& operator=(int32_t v)
    {
        noteWrite(&word_, name_, v);
        word_ = v;
        return *this;
    }
    Ref& operator=(Ref const& o) { return *this = static_cast<int32_t>(o); }

private:
    int32_t& word_;
    Name name_;
};
using WordRef = Ref;
inline Ref watched(int32_t& word, Name name) { return {word, name}; }

#else

using WordRef = int32_t&;
inline int32_t& watched(int32_t& word, Name) { return word; }

#endif

} // namespace vd26::sim::slotwatch
