/*
 * Counts, per pair of names, how the named references of slot_watch.hpp share storage words, and
 * prints the counts to standard error at exit. Every Ref read or write calls noteRead or
 * noteWrite. Each one takes gLock, goes through current() to record the name against the word's
 * address and learn the word's last owner, then bumps the counters. Counts lives in one
 * function-local static. report() turns its matrices into one line per pair of names that met at
 * an address, plus one line for names that never did. The whole file compiles only with
 * VD26_SLOT_WATCH defined.
 */
#include "sim/world/slot_watch.hpp"

#ifdef VD26_SLOT_WATCH

#include <array>
#include <cstdio>
#include <map>
#include <mutex>

#include "core/format.hpp"

namespace vd26::sim::slotwatch {

namespace {

// Indexed by Name, so the order follows the enum.
constexpr std::array<const char*, kNameCount> kNames = {
    "actionCode", "ballOut0", "cornerTaker", "ballOut1", "waiting",
    "setPieceArmed", "claim", "picking",
};

// The value a word holds when it says nothing: a later reader under its name
// would not act on it.
constexpr std::array<int32_t, kNameCount> kIdle = {0, -1, -1, -1, 0, 0, -1, -1};

struct Word {
    int owner = -1;     // the name that wrote it last, -1 none seen
    int32_t value = 0;  // the value it wrote
};

struct Counts {
    std::array<long, kNameCount> writes{};
    std::array<long, kNameCount> reads{};
    // [a][b]: a wrote over a live value of b; a read a value b wrote.
    std::array<std::array<long, kNameCount>, kNameCount> overwrites{};
    std::array<std::array<long, kNameCount>, kNameCount> crossReads{};
    // Symmetric: set for both [a][b] and [b][a] once a and b have touched one address.
    std::array<std::array<bool, kNameCount>, kNameCount> shared{};
    std::map<int32_t const*, std::array<bool, kNameCount>> seen;
    // The last write seen at each address, kept to tell whose value a word holds now.
    std::map<int32_t const*, Word> words;
};

std::mutex gLock;

Counts& counts()
{
    static Counts c;
    return c;
}

// A word changed behind the watch's back (a record reset) has no owner.
Word& current(Counts& c, int32_t const* at, Name name, int32_t now)
{
    auto& names = c.seen[at];
    names[name] = true;
    for (int n = 0; n < kNameCount; ++n)
        if (names[static_cast<size_t>(n)] && n != name)
            c.shared[name][static_cast<size_t>(n)] = c.shared[static_cast<size_t>(n)][name] = true;
    Word& w = c.words[at];
    // A value other than the last recorded one means something stored without the watch, so nobody
    // owns it. For example, kClaim writes 5 and a reset stores 0; a later kPicking read of 0 then
    // counts as no cross read.
    if (w.owner >= 0 && w.value != now)
        w.owner = -1;
    return w;
}

struct Printer {
    ~Printer()
    {
        const std::string text = report();
        std::fputs(text.c_str(), stderr);
    }
} gPrinter;

} // namespace

void noteWrite(int32_t const* at, Name name, int32_t value)
{
    std::lock_guard<std::mutex> hold(gLock);
    Counts& c = counts();
    // The value before the store, since Ref notes the write before assigning.
    Word& w = current(c, at, name, *at);
    c.writes[name] += 1;
    // A write over a value its owner leaves idle is not counted. Over kBallOut0's -1 nothing
    // grows; over its 7, overwrites[name][kBallOut0] grows.
    if (w.owner >= 0 && w.owner != name && w.value != kIdle[static_cast<size_t>(w.owner)])
        c.overwrites[name][static_cast<size_t>(w.owner)] += 1;
    w.owner = name;
    w.value = value;
}

void noteRead(int32_t const* at, Name name, int32_t value)
{
    std::lock_guard<std::mutex> hold(gLock);
    Counts& c = counts();
    Word& w = current(c, at, name, value);
    c.reads[name] += 1;
    if (w.owner >= 0 && w.owner != name)
        c.crossReads[name][static_cast<size_t>(w.owner)] += 1;
}

std::string report()
{
    std::lock_guard<std::mutex> hold(gLock);
    const Counts& c = counts();
    std::string out;
    // b starts above a because shared is symmetric, so each pair prints once.
    for (int a = 0; a < kNameCount; ++a)
        for (int b = a + 1; b < kNameCount; ++b) {
            if (!c.shared[static_cast<size_t>(a)][static_cast<size_t>(b)])
                continue;
            const auto A = static_cast<size_t>(a);
            const auto B = static_cast<size_t>(b);
            out += vd26::format("slot watch {}/{}: writes {}/{} reads {}/{} | {} over live {} {}, {} over live {} {} | "
                                "{} read {}'s value {}, {} read {}'s value {}\n",
                                kNames[A], kNames[B], c.writes[A], c.writes[B], c.reads[A], c.reads[B], kNames[A],
                                kNames[B], c.overwrites[A][B], kNames[B], kNames[A], c.overwrites[B][A], kNames[A],
                                kNames[B], c.crossReads[A][B], kNames[B], kNames[A], c.crossReads[B][A]);
        }
    std::string alone;
    for (int a = 0; a < kNameCount; ++a) {
        bool any = false;
        for (int b = 0; b < kNameCount; ++b)
            any = any || c.shared[static_cast<size_t>(a)][static_cast<size_t>(b)];
        if (!any && (c.writes[static_cast<size_t>(a)] || c.reads[static_cast<size_t>(a)]))
            alone += vd26::format(" {} (writes {} reads {})", kNames[static_cast<size_t>(a)],
                                  c.writes[static_cast<size_t>(a)], c.reads[static_cast<size_t>(a)]);
    }
    if (!alone.empty())
        out += "slot watch, a word of its own:" + alone + "\n";
    return out;
}

} // namespace vd26::sim::slotwatch

#endif
