/*
 * Checks how fouls are recorded and resolved, and how offside is judged. Rules_registerFoul writes
 * a foul into the match record: its kind, offender, victim, place, in-box flag and the three
 * foulWord values. Depending on kind, strictness, goalkeeper and injury roll it makes zero to two
 * random draws, and it may change the kind. Rules_resolveFoul must be called after it to turn the
 * stored foul into a card and into team and player tallies. The offside tests drive
 * Rules_isOffsidePosition and Rules_checkOffside, which raise kEventOffside and record an offside
 * foul. The tests count draws by comparing generator copies, and they fix outcomes by peeking at
 * the generator or advancing it first.
 */
#include "sim/match/fouls.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/match_fixture.hpp"

using namespace vd26::sim;
using namespace vd26::sim::testing;

namespace {

constexpr int kOffender = 15; // team 1, slot 4
constexpr int kVictim = 7;    // team 0, slot 7
constexpr int kKeeper0 = 0;

Vec3 midfield{100, 0, 200};

// The offside events raised, read back from what the event handler leaves:
// its offside report, and the restart team, which it takes from the event
// and then gives to the side that did not offend.
std::vector<std::vector<int>> dispatched(World const& w)
{
    std::vector<std::vector<int>> raised;
    for (const SimEvent& e : w.events)
        if (e.kind == kEventOffside)
            raised.push_back({8, w.match.restartTeam});
    return raised;
}

// Returns how many values Rules_registerFoul drew, found by comparing the generator before and
// after the call.
int registerDraws(World& w, int kind, int offender, int victim, Vec3 const* place, int roll)
{
    const Rng before = w.rng;
    Rules_registerFoul(w, kind, offender, victim, place, roll);
    return drawsBetween(before, w.rng);
}

} // namespace

// A plain foul draws once whatever the strictness. At strictness 0 it drops to kFoulNone, and at
// 100 it stands.
TEST(Fouls, StrictnessDecidesWhetherAPlainFoulStands)
{
    for (int strictness : {0, 100}) {
        SCOPED_TRACE(strictness);
        auto w = makeMatchWorld();
        w->options.strictness = strictness;
        EXPECT_EQ(registerDraws(*w, kFoulPlain, kOffender, kVictim, &midfield, 0), 1);
        EXPECT_EQ(w->match.foulKind, strictness ? kFoulPlain : kFoulNone);
        EXPECT_EQ(w->match.foulWord[2], 100);

        const Rng before = w->rng;
        // Resolving makes no draw and gives no card. A standing foul counts once in team 1's fouls
        // (the offender's side) and in the offender's and victim's tallies.
        EXPECT_EQ(Rules_resolveFoul(*w), strictness ? 1 : 0);
        EXPECT_EQ(drawsBetween(before, w->rng), 0);
        EXPECT_EQ(w->match.foulCard, kCardNone);
        const int counted = strictness ? 1 : 0;
        EXPECT_EQ(w->match.teamStats[1].fouls, counted);
        EXPECT_EQ(w->attrs[w->players[kOffender].attrIndex].matchTallies[kTallyFoulsCommitted], counted);
        EXPECT_EQ(w->attrs[w->players[kVictim].attrIndex].matchTallies[kTallyFoulsSuffered], counted);
    }
}

TEST(Fouls, RegistrationDrawsByKind)
{
    struct Case {
        const char* what;
        int kind;
        int victim;
        int roll;
        bool keeperHolds;
        int draws;
        int kindAfter; // -1: depends on the draw
    };
    // The draws come from the strictness check, an optional injury roll and a no-card check for
    // serious and sending-off kinds. A keeper holding the ball makes no draw and is always a
    // sending-off.
    const Case cases[] = {
        {"no foul", kFoulNone, kVictim, 0, false, 0, kFoulNone},
        {"offside", kFoulOffside, kVictim, 0, false, 0, kFoulOffside},
        {"plain", kFoulPlain, kVictim, 0, false, 1, kFoulPlain},
        {"plain with injury roll", kFoulPlain, kVictim, 1, false, 2, kFoulPlain},
        {"serious: strictness and no-card draws", kFoulSerious, kVictim, 0, false, 2, -1},
        {"sending-off offence", kFoulSendingOff, kVictim, 0, false, 2, -1},
        {"keeper without the ball", kFoulPlain, kKeeper0, 0, false, 1, -1},
        {"keeper holding the ball", kFoulPlain, kKeeper0, 0, true, 0, kFoulSendingOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        w->options.strictness = 100;
        w->options.rules = 0x3; // injuries off: the roll never injures
        if (c.keeperHolds) {
            w->ball.possessor = c.victim;
            w->ball.ballFlags = 0x20;
        }
        EXPECT_EQ(registerDraws(*w, c.kind, kOffender, c.victim, &midfield, c.roll), c.draws);
        // A kindAfter of -1 skips the kind check, because that outcome follows the draw.
        if (c.kindAfter >= 0) {
            EXPECT_EQ(w->match.foulKind, c.kindAfter);
        }
    }
}

TEST(Fouls, KeeperWithoutTheBallDrawsBookingOrSendingOff)
{
    auto w = makeMatchWorld();
    // peekDraw reads the coming value without advancing the generator. A value with low two bits 0
    // (one residue in four) sends off; the rest book.
    const uint32_t r = peekDraw(w->rng);
    Rules_registerFoul(*w, kFoulPlain, kOffender, kKeeper0, nullptr, 0);
    EXPECT_EQ(w->match.foulKind, (r & 3) == 0 ? kFoulSendingOff : kFoulBooking);
    EXPECT_EQ(w->match.foulWord[2], 100);
}

// At strictness 0 the serious foul is stored as kFoulNone, yet resolving still reports 1 and gives
// no card.
TEST(Fouls, KeeperHoldingTheBallWithStrictnessZeroIsGivenWithoutCard)
{
    auto w = makeMatchWorld();
    w->options.strictness = 0;
    w->ball.possessor = kKeeper0;
    w->ball.ballFlags = 0x20;
    Rules_registerFoul(*w, kFoulSerious, kOffender, kKeeper0, nullptr, 0);
    EXPECT_EQ(w->match.foulKind, kFoulNone);
    EXPECT_EQ(Rules_resolveFoul(*w), 1);
    EXPECT_EQ(w->match.foulCard, kCardNone);
}

TEST(Fouls, NoCardThresholdFollowsTheHalfLength)
{
    // A draw whose low eleven bits lie in [1569, 1600) tells 44-minute halves
    // (threshold 1569) from 45 or more (1600).
    auto w = makeMatchWorld();
    // The window is tested on the second coming draw, the no-card draw that follows the strictness
    // draw.
    ASSERT_TRUE(advanceUntil(w->rng, [](Rng const& r) {
        const uint32_t v = peekDraw(r, 1) & 0x7FF;
        return v >= 1569 && v < 1600;
    }));
    const Rng start = w->rng;
    struct Case { int halfMinutes; int kindAfter; };
    // A draw below the threshold downgrades the foul to plain. For example, 1580 is below 1600, so
    // it becomes plain for 45 and 90 minutes; 1580 is at least 1569, so it stays serious for 44. A
    // value of -1 takes the 1600 threshold.
    for (const Case c : {Case{44, kFoulSerious}, Case{45, kFoulPlain}, Case{90, kFoulPlain}, Case{-1, kFoulPlain}}) {
        SCOPED_TRACE(c.halfMinutes);
        // The generator is restored for each case so that every case sees the same draws.
        w->rng = start;
        w->options.strictness = 100;
        w->options.halfMinutes = c.halfMinutes;
        Rules_registerFoul(*w, kFoulSerious, kOffender, kVictim, &midfield, 0);
        EXPECT_EQ(w->match.foulKind, c.kindAfter);
    }
}

TEST(Fouls, CardThresholdIsTheStrictness)
{
    auto w = makeMatchWorld();
    // rem is the coming draw modulo 100, and a card is upgraded when rem < strictness. With rem
    // 37, strictness 37 gives yellow for serious and 38 gives red; cautionable goes from none to
    // yellow the same way.
    const uint32_t rem = peekDraw(w->rng) % 100;
    struct Case { int kind; int strictness; int card; };
    const Case cases[] = {
        {kFoulSerious, static_cast<int>(rem), kCardYellow},
        {kFoulSerious, static_cast<int>(rem) + 1, kCardRed},
        {kFoulCautionable, static_cast<int>(rem), kCardNone},
        {kFoulCautionable, static_cast<int>(rem) + 1, kCardYellow},
        {kFoulSendingOff, 1, kCardRed},
        {kFoulBooking, 1, kCardYellow},
    };
    const Rng start = w->rng;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.strictness);
        w->rng = start;
        w->options.strictness = c.strictness;
        w->match.foulKind = c.kind;
        w->match.foulOffender = kOffender;
        w->match.foulVictim = kVictim;
        w->match.foulWord[2] = 100;
        EXPECT_EQ(Rules_resolveFoul(*w), 1);
        EXPECT_EQ(w->match.foulCard, c.card);
        EXPECT_EQ(drawsBetween(start, w->rng), 1) << "every carded kind draws once";
    }
}

TEST(Fouls, ResolveGivesNothingOutsideOpenPlayOrInPractice)
{
    auto w = makeMatchWorld();
    w->match.foulKind = kFoulPlain;
    w->match.foulOffender = kOffender;
    w->match.foulVictim = kVictim;
    w->match.phase = kPhaseFreeKick;
    EXPECT_EQ(Rules_resolveFoul(*w), 0);
    w->match.phase = kPhaseOpenPlay;
    w->options.mode = 1;
    EXPECT_EQ(Rules_resolveFoul(*w), 0);
    w->options.mode = 0;
    w->players[kOffender].slot = 0; // goalkeepers are never booked
    w->match.foulKind = kFoulSerious;
    EXPECT_EQ(Rules_resolveFoul(*w), 1);
    EXPECT_EQ(w->match.foulCard, kCardNone);
}

TEST(Fouls, InjuryRollOutcomes)
{
    // The coming draw modulo 100 picks the band: 0-39 nothing, 40-69 a knock, 70-99 an injury. An
    // injury sets foulWord[2] to 50 instead of 100.
    struct Case { uint32_t low, high; int outcome; int divisor; };
    for (const Case c : {Case{0, 40, kInjuryNothing, 100}, Case{40, 70, kInjuryKnock, 100},
                         Case{70, 100, kInjuryInjured, 50}}) {
        SCOPED_TRACE(c.outcome);
        auto w = makeMatchWorld();
        // Rule bits 0x7 turn injuries on, where the 0x3 used above keeps them off.
        w->options.rules = 0x7;
        ASSERT_TRUE(advanceUntil(w->rng, [&](Rng const& r) {
            const uint32_t v = peekDraw(r) % 100;
            return v >= c.low && v < c.high;
        }));
        Rules_registerFoul(*w, kFoulPlain, kOffender, kVictim, &midfield, 1);
        EXPECT_EQ(w->match.foulWord[1], c.outcome);
        EXPECT_EQ(w->match.foulWord[2], c.divisor);
        const bool injured = c.outcome == kInjuryInjured;
        // Only a real injury names the victim in foulWord[0], counts for team 0 and sets bit 0 of
        // the victim's attribute flags.
        EXPECT_EQ(w->match.foulWord[0], injured ? kVictim : -1);
        EXPECT_EQ(w->teams[0].injuries, injured ? 1 : 0);
        EXPECT_EQ(w->teams[0].injuredWaiting, injured ? 1 : 0);
        EXPECT_EQ(w->attrs[w->players[kVictim].attrIndex].attrFlags & 0x1, injured ? 1 : 0);
    }
}

TEST(Fouls, InjuryRollWithoutVictimIsSafe)
{
    auto w = makeMatchWorld();
    w->options.rules = 0x7;
    w->options.strictness = 100;
    const Rng before = w->rng;
    // With no victim there is no injury roll and only the strictness draw. With no place given,
    // the offender's x and z are used with y 0.
    Rules_registerFoul(*w, kFoulPlain, kOffender, -1, nullptr, 1);
    EXPECT_EQ(w->match.foulWord[1], kInjuryNoRoll);
    EXPECT_EQ(w->match.foulWord[2], 100);
    EXPECT_EQ(drawsBetween(before, w->rng), 1) << "only the strictness draw";
    EXPECT_EQ(w->match.foulPlace, (Vec3{w->players[kOffender].pos.x, 0, w->players[kOffender].pos.z}));
}

// Whether the match is in a foul stoppage, an offside stoppage or sequence 5, a recorded booking
// blocks new registration: no field changes and no draw is made. Only sequence 5 counts as a foul
// sequence.
TEST(Fouls, LockedWhileABookingIsDealtWith)
{
    for (int how : {0, 1, 2}) {
        auto w = makeMatchWorld();
        if (how == 0)
            w->match.phase = kPhaseFoulStoppage;
        else if (how == 1)
            w->match.phase = kPhaseOffsideStoppage;
        else
            w->match.sequence = 5;
        w->match.foulKind = kFoulBooking;
        const Rng before = w->rng;
        Rules_registerFoul(*w, kFoulPlain, kOffender, kVictim, &midfield, 1);
        EXPECT_EQ(w->match.foulKind, kFoulBooking);
        EXPECT_EQ(w->match.foulOffender, -1);
        EXPECT_EQ(drawsBetween(before, w->rng), 0);
        EXPECT_EQ(Match_seqIsFoul(*w), how == 2);
    }
}

// The place is clamped to the pitch and y is zeroed. foulInBox is 1 only when z lies strictly past
// boxLine at the offender's own end and x is strictly inside boxHalfWidth. For example, (9000,
// -9000) clamps to (halfWidth, -halfLength), which is not in the box. The world is reused, so each
// call overwrites the record.
TEST(Fouls, PlaceIsClampedAndTheBoxIsTheOffendersOwn)
{
    auto w = makeMatchWorld();
    const Pitch& p = w->pitch;
    struct Case { Vec3 place; int offender; Vec3 stored; int inBox; };
    const Case cases[] = {
        {{0, 40, p.boxLine + 1}, kOffender, {0, 0, p.boxLine + 1}, 1},  // team 1 defends +z
        {{0, 0, p.boxLine + 1}, kVictim, {0, 0, p.boxLine + 1}, 0},     // team 0 defends -z
        {{0, 0, -p.boxLine - 1}, kVictim, {0, 0, -p.boxLine - 1}, 1},
        {{0, 0, p.boxLine}, kOffender, {0, 0, p.boxLine}, 0},           // on the line
        {{p.boxHalfWidth, 0, p.boxLine + 1}, kOffender, {p.boxHalfWidth, 0, p.boxLine + 1}, 0},
        {{9000, 0, -9000}, kOffender, {p.halfWidth, 0, -p.halfLength}, 0},
    };
    for (const auto& c : cases) {
        Rules_registerFoul(*w, kFoulOffside, c.offender, -1, &c.place, 0);
        EXPECT_EQ(w->match.foulPlace, c.stored);
        EXPECT_EQ(w->match.foulInBox, c.inBox);
    }
}

// Offside: team 0 attacks +z.
namespace {

constexpr int kKicker = 6;
constexpr int kReceiver = 9;
constexpr int kLineDefender = 13;

// The kicker and the ball sit at z 100 and the receiver at z 1500, with the line defender `beyond`
// units behind him. The receiver is both the designated receiver and the pass target.
std::unique_ptr<World> offsideWorld(int beyond)
{
    auto w = makeMatchWorld();
    w->players[kKicker].pos = {0, 0, 100};
    w->players[kReceiver].pos = {0, 0, 1500};
    w->players[kLineDefender].pos = {0, 0, 1500 - beyond};
    w->teams[0].designatedReceiver = kReceiver;
    w->teams[0].passTarget = kReceiver;
    w->teams[1].offsideLineDefender = kLineDefender;
    w->ball.pos = {0, 0, 100};
    return w;
}

// The backward-pass case differs from this only in the sign of its last element.
const int kForward[3] = {1400, 0, 1400};

} // namespace

TEST(Offside, PositionAgainstTheLine)
{
    auto w = offsideWorld(0);
    // The return value is how far the receiver is past the line: a defender at 1460 gives 40. A
    // ball at 1480, nearer the goal, moves the line up, which gives 20.
    EXPECT_EQ(Rules_isOffsidePosition(*w, kReceiver, kLineDefender), 0) << "level is onside";
    w->players[kLineDefender].pos.z = 1460;
    EXPECT_EQ(Rules_isOffsidePosition(*w, kReceiver, kLineDefender), 40);
    w->ball.pos.z = 1480; // the ball nearer the goal draws the line
    EXPECT_EQ(Rules_isOffsidePosition(*w, kReceiver, kLineDefender), 20);
    EXPECT_EQ(Rules_isOffsidePosition(*w, -1, kLineDefender), 0);

    // pz = 0 is the +z half: the own half of a team attacking -z.
    w->players[14].pos = {0, 0, 0};
    w->players[3].pos = {0, 0, -200};
    w->ball.pos.z = 0;
    EXPECT_EQ(Rules_isOffsidePosition(*w, 14, 3), 0);
    w->players[kReceiver].pos.z = 0;
    w->players[kLineDefender].pos.z = -100;
    EXPECT_EQ(Rules_isOffsidePosition(*w, kReceiver, kLineDefender), 0) << "ball on the halfway line";
}

TEST(Offside, MarginalPositionsDrawButAreNotCalled)
{
    struct Case { int beyond; int draws; bool called; };
    // Up to 32 units past the line is marginal: it costs one draw and is not called. At 33 it is
    // called without a draw. Level, at 0, needs neither.
    for (const Case c : {Case{0, 0, false}, Case{32, 1, false}, Case{33, 0, true}}) {
        SCOPED_TRACE(c.beyond);
        auto w = offsideWorld(c.beyond);
        const Rng before = w->rng;
        Rules_checkOffside(*w, kKicker, kForward);
        EXPECT_EQ(drawsBetween(before, w->rng), c.draws);
        if (c.called) {
            EXPECT_THAT(dispatched(*w), ::testing::ElementsAre(std::vector<int>{8, 1}));
            EXPECT_EQ(w->events.back().player, kReceiver);
            EXPECT_EQ(w->match.pendingRestart, kPhaseFreeKick);
            EXPECT_EQ(w->match.foulKind, kFoulOffside);
            EXPECT_EQ(w->match.foulOffender, kReceiver);
            EXPECT_EQ(w->match.foulVictim, -1);
            // The foul is placed at the receiver's position, and the restart is a free kick with
            // no victim.
            EXPECT_EQ(w->match.foulPlace, (Vec3{0, 0, 1500}));
        } else {
            EXPECT_TRUE(dispatched(*w).empty());
        }
    }
}

TEST(Offside, PassesThatAreNeverJudged)
{
    struct Case { const char* what; void (*setup)(World&); int kick[3]; };
    const Case cases[] = {
        {"backward pass", [](World&) {}, {1400, 0, -1400}},
        {"offside rule off", [](World& w) { w.options.rules = 0x1; }, {1400, 0, 1400}},
        {"practice", [](World& w) { w.options.mode = 1; }, {1400, 0, 1400}},
        {"grace after a throw-in", [](World& w) { w.timing.offsideGrace = 5; }, {1400, 0, 1400}},
        {"receiver in his own half", [](World& w) { w.players[kReceiver].pos.z = -10; }, {1400, 0, 1400}},
        {"receiver took the restart", [](World& w) { w.ball.expectedKicker = kReceiver; }, {1400, 0, 1400}},
        {"receiver ignored by the check", [](World& w) { w.players[kReceiver].animFlags = 0x4; }, {1400, 0, 1400}},
        {"pass from a throw-in state", [](World& w) { w.players[kReceiver].stateId = 0x182; }, {1400, 0, 1400}},
        {"long square pass to the own touch line",
         [](World& w) { w.players[kKicker].pos.x = 300; }, {1500, 1500, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At 100 units past the line every one of these passes would be called, so an empty result
        // shows each rule exempts it.
        auto w = offsideWorld(100);
        c.setup(*w);
        Rules_checkOffside(*w, kKicker, c.kick);
        EXPECT_TRUE(dispatched(*w).empty());
        EXPECT_EQ(w->match.foulKind, kFoulNone);
    }
}

TEST(Offside, CalledDuringABookingOnlyRaisesTheEvent)
{
    auto w = offsideWorld(100);
    w->match.sequence = 5;
    Rules_checkOffside(*w, kKicker, kForward);
    // The record names no offender, so the restart stays with the side the
    // event was raised for.
    EXPECT_THAT(dispatched(*w), ::testing::ElementsAre(std::vector<int>{8, 1}));
    EXPECT_EQ(w->match.foulKind, kFoulNone);
    EXPECT_EQ(w->match.foulOffender, -1);
}

TEST(Offside, WithoutAReceiverToJudgeAttackersAreMarked)
{
    // The line is at 1400, so the receiver at 1500 gets a margin of 100 and player 10 at 1450 gets
    // 50. Player 8 at 1300 is onside and keeps its old 7. Team flag 0x80 is set and no event is
    // raised, whether or not a designated receiver is named.
    for (int receiver : {kReceiver, -1}) {
        SCOPED_TRACE(receiver);
        auto w = offsideWorld(100);
        w->teams[0].passTarget = -1;
        w->teams[0].designatedReceiver = receiver;
        w->players[kReceiver].pos.x = 3000; // far from where the pass goes
        w->players[10].pos = {0, 0, 1450};
        w->players[10].offsideMargin = 7;
        w->players[8].pos = {0, 0, 1300}; // onside, keeps its old value
        w->players[8].offsideMargin = 7;
        const int kick[3] = {400, 0, 400};
        Rules_checkOffside(*w, kKicker, kick);
        EXPECT_TRUE(dispatched(*w).empty());
        EXPECT_EQ(w->players[kReceiver].offsideMargin, 100);
        EXPECT_EQ(w->players[10].offsideMargin, 50);
        EXPECT_EQ(w->players[8].offsideMargin, 7);
        EXPECT_EQ(w->teams[0].teamFlags & 0x80, 0x80u);
    }
}

TEST(Offside, NearestTeamMateToThePassIsJudged)
{
    auto w = offsideWorld(100);
    w->teams[0].passTarget = -1;
    w->players[10].pos = {200, 0, 1400}; // onside, nearest to the pass
    const int kick[3] = {1300, 200, 1300};
    // The first check raises nothing, so the single entry after the second call comes from that
    // call alone.
    Rules_checkOffside(*w, kKicker, kick);
    EXPECT_TRUE(dispatched(*w).empty());
    w->players[10].pos.z = 1500; // now beyond the line
    Rules_checkOffside(*w, kKicker, kick);
    EXPECT_THAT(dispatched(*w), ::testing::ElementsAre(std::vector<int>{8, 1}));
    EXPECT_EQ(w->match.foulOffender, kReceiver) << "the designated receiver is penalised";
}
