// The team brain run on the AI tick: the possession decision, marking pairs,
// the four attack-shape passes, man-marking, the human tactics and the base
// state after a hold.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/formation.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ai;

namespace {


// Indexed by the team's mentality clamped to 0..4: the cap on how many players
// Team_attackAi_4D2644 numbers as supporting runners (runKind 6). Role-4 players before them in
// supportOrder count toward it, so with mentality 3 only three runPoints are handed out in all.
constexpr std::array<int, 5> kSupportLimit = {5, 4, 4, 3, 2};
// Indexed by activeRole 0..4: how far, as |dx| / 2 + |dz|, a player may be from his attack target
// before Team_attackAi_4D2F24 can take him out of his line. Only roles 2 and 3 can be taken out,
// beyond 288 and 576.
constexpr std::array<int, 5> kPushDist = {9600, 9600, 288, 576, 9600};
// Row q - 1 holds the q home slots given to a line of q players, in slot-key order; midfield adds
// 5. A back quota of 3 gives slots 3, 4, 5; a midfield quota of 2 gives 8 and 10.
constexpr int kLineRows[5][5] = {{4}, {3, 5}, {3, 4, 5}, {2, 3, 5, 6}, {2, 3, 4, 5, 6}};
// Slot 17 is never occupied: the presence table has an always-empty entry
// for it.
constexpr std::array<int, 17> kMarkSlot1 = {17, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
// Second-choice table, tried after kMarkSlot1: own home slot to opponent home slot. A player with
// home slot 2 first tries the opponent in slot 16, then the one in slot 15.
constexpr std::array<int, 17> kMarkSlot2 = {17, 14, 15, 14, 14, 14, 13, 10, 9, 9, 9, 8, 5, 4, 4, 4, 3};
// Indexed by mentality 0..4 and passed to deepFor as depth. A larger value moves the "deep" line
// out from the box line, so more opponents count as deep and get marked.
constexpr std::array<int, 5> kBoxDepth = {144, 144, 192, 240, 240};
// kGaps[0] is a sentinel: no pass ever runs with it.
constexpr std::array<int, 12> kGaps = {0, 1, 4, 13, 40, 121, 364, 1093, 3280, 9841, 29524, 88573};

// Distance standing in for "nobody": farther than any pitch distance.
constexpr int kFar = 0x3FFFFFFF;

// -1 when the possessor field is not a player row, so callers test holder >= 0 before indexing
// players.
int holderRow(World const& w)
{
    const int h = w.ball.possessor;
    return rules::isPlayerRow(h) ? h : -1;
}

// Bit 0 of attribute 64 is read as the injured mark. Every selection loop below skips such
// players.
bool injured(World const& w, int row)
{
    return (Player_attr(w, row, 64) & 1) != 0;
}

// Forward z: toward the goal the team attacks.
int forwardZ(TeamState const& t, int z)
{
    // Direction 1 attacks toward negative z, so its z is negated. With direction 1, z = -500 gives
    // 500, i.e. 500 forward.
    return t.direction == 1 ? -z : z;
}

// At z == 0 the result depends on direction. Direction 1 counts the halfway line as its own half,
// and the other direction does not.
bool inOwnHalf(TeamState const& t, int z)
{
    return t.direction == 1 ? z >= 0 : z < 0;
}

// kFar for a non-player row, so a missing player loses every distance comparison. The difference
// of two kFar values is 0.
int distTo(World const& w, int row, Vec3 const& p)
{
    return rules::isPlayerRow(row) ? octDist(w.players[row].pos, p) : kFar;
}

// Calls f(on-pitch index, row) for each list entry that is a player row. The index is the position
// in onPitch, which coverTarget lookups later read back.
template <typename F>
void forOnPitch(World const& w, int team, F&& f)
{
    const TeamState& t = w.teams[team];
    for (int i = 0; i < rules::onPitchCount(t); ++i)
        if (rules::isPlayerRow(t.onPitch[i]))
            f(i, t.onPitch[i]);
}

// Keeps a player already in the wanted state from having it restarted every tick.
void setStateIfNew(World& w, int row, int state)
{
    if (w.players[row].stateId != state)
        Player_setState(w, row, state, 0, 0, false, false);
}

// Dissolves the pair of the player this marker marks.
void unmarkTargetOf(World& w, int marker)
{
    // markTarget, markedBy and coverTarget store row + 1, so 0 means none and decodes to -1 here.
    const int target = w.players[marker].markTarget - 1;
    if (rules::isPlayerRow(target))
        Team_unmark(w, target);
}

// Starts from the player's own position and lets Formation_attackParticipation adjust it in place.
Vec3 attackTarget(World& w, int row)
{
    Vec3 out = w.players[row].pos;
    Formation_attackParticipation(w, w.players[row].positionRoutine, row, out, -1, true);
    return out;
}

// Opponent "deep" toward the box he attacks, by the mentality depth.
bool deepFor(World const& w, TeamState const& opp, int z, int depth)
{
    // With depth 240 the edge is 240 short of the box line. A z past it, on the side the opponent
    // attacks, counts as deep.
    const int edge = w.pitch.boxLine - depth;
    return opp.direction == 1 ? z < -edge : z > edge;
}

} // namespace

// Links both ways with the row + 1 encoding, and gives the marker a 120-tick hold that
// Team_defendAi_4D39E4 counts down. The marker's team count goes up. Nothing here dissolves an
// earlier pair, so callers call unmarkTargetOf on the marker first.
void Team_mark(World& w, int marker, int target)
{
    if (!rules::isPlayerRow(marker) || !rules::isPlayerRow(target))
        return;
    w.players[marker].markTimer = 120;
    w.players[marker].markTarget = target + 1;
    w.players[target].markedBy = marker + 1;
    ++w.teams[marker / kTeamPlayers].markingPairs;
}

// Takes the marked player, not the marker. Both link fields and the timer are cleared only when
// the markedBy link decodes to a real row.
void Team_unmark(World& w, int marked)
{
    if (!rules::isPlayerRow(marked))
        return;
    PlayerState& b = w.players[marked];
    const int m = b.markedBy - 1;
    if (rules::isPlayerRow(m)) {
        b.markTimer = 0;
        w.players[m].markTarget = 0;
        b.markedBy = 0;
    }
    // Decremented with or without a pair, on the marked player's team.
    int& count = w.teams[marked / kTeamPlayers].markingPairs;
    if (count != 0)
        --count;
}

// Clears only this team's marker-side links, plus the markedBy field of each player they marked.
// Their markTimer values stay as they are. Any team index other than 0 or 1 is ignored.
void Team_onPossessionChange(World& w, int team)
{
    if (team != 0 && team != 1)
        return;
    forOnPitch(w, team, [&](int, int row) {
        PlayerState& p = w.players[row];
        const int o = p.markTarget - 1;
        if (rules::isPlayerRow(o)) {
            w.players[o].markedBy = 0;
            p.markTarget = 0;
        }
    });
    w.teams[team].markingPairs = 0;
}

// Sorts v into descending order and moves each entry of c with its v, so c ends up as v's
// permutation. Callers pass negated distances, so the nearest row comes first. Equal keys may
// change order. With n = 10 the gaps are 4 then 1; with n = 40 they are 13, 4, 1.
void Sort_shellDesc(int n, int* v, int* c)
{
    if (n <= 1)
        return;
    // The largest gap below n, with the table's own boundaries.
    int k = 1;
    if (n >= 29525)
        k = 10;
    else if (n >= 9842)
        k = 9;
    else if (n > 3280)
        k = 8;
    else if (n >= 1094)
        k = 7;
    else if (n >= 365)
        k = 6;
    else if (n >= 122)
        k = 5;
    else if (n > 40)
        k = 4;
    else if (n >= 14)
        k = 3;
    else if (n >= 5)
        k = 2;
    // The final pass with gap 1 is a plain insertion sort, so the result is fully ordered
    // whichever gap it starts from.
    for (; k >= 1; --k) {
        const int h = kGaps[k];
        for (int i = h; i < n; ++i) {
            const int tv = v[i];
            const int tc = c[i];
            int j = i;
            while (j >= h && v[j - h] < tv) {
                v[j] = v[j - h];
                c[j] = c[j - h];
                j -= h;
            }
            v[j] = tv;
            c[j] = tc;
        }
    }
}

// Picks the nearest player to point, skipping those with flag bits 0 or 1 set and the one whose
// slotKey equals key. A player on the wrong side of the ball from his own goal is taken only
// within 96. Returns -1 when none qualifies.
int Team_nearestPlayer_452650(World const& w, Vec3 const& point, int team, int key)
{
    const int ownEnd = w.teams[team].direction;
    const int ballZ = w.ball.pos.z;
    // Distances at or beyond this start value are never picked.
    uint32_t best = 0x7FFF8000u;
    int found = -1;
    forOnPitch(w, team, [&](int, int row) {
        const PlayerState& p = w.players[row];
        // Team_defendAi_4D39E4 sets bit 1 on players it has already used or must keep, so they are
        // never offered as a new marker here.
        if ((p.flags & 0x3) != 0 || p.slotKey == key)
            return;
        const uint32_t d = rules::octagonalDistance(p.pos, point);
        // Direction 1 defends the positive-z goal, so goal side means z at or beyond the ball's z
        // there.
        const bool goalSide = ownEnd == 1 ? p.pos.z >= ballZ : p.pos.z < ballZ;
        if (!goalSide && d > 96)
            return;
        if (d < best) {
            best = d;
            found = row;
        }
    });
    return found;
}

bool Team_beatsDefender_4DBA34(World& w, int row, int* outVec)
{
    if (!rules::isPlayerRow(row))
        return false;
    const int holder = holderRow(w);
    // Any other holder, of either team, rules the row out. So does a loose ball that this row does
    // not hold only when someone else has it.
    if (holder >= 0 && holder != row)
        return false;
    const PlayerState& p = w.players[row];
    const TeamState& t = w.teams[row / kTeamPlayers];
    if (inOwnHalf(t, p.pos.z))
        return false;
    const Vec3 goal{0, 0, t.direction == 1 ? -w.pitch.halfLength : w.pitch.halfLength};
    // Fills only entries 1 and 2, with x and z toward the centre of the attacked goal. Entry 0 is
    // left as the caller had it.
    if (outVec != nullptr) {
        outVec[1] = -p.pos.x;
        outVec[2] = goal.z - p.pos.z;
    }
    int oppDist = 0;
    Team_nearestPlayer_4523E4(w, goal, t.opponent & 1, 0, &oppDist);
    // Compared unsigned, and a tie counts as beating: the row only needs to be no farther from
    // goal than the nearest opponent.
    return static_cast<uint32_t>(oppDist) >= static_cast<uint32_t>(octDist(p.pos, goal));
}

// Gives the team a 1 or 0 verdict. Along the way it sets or clears kBallGoesBack and
// kAttackingSituation on both teams and sets or resets both breakaway runners. Play outside open
// play with no holder goes to the loose-ball block, while a holder always ends in the tail check
// of pressure on him.
int Team_decidePossession(World& w, int team)
{
    TeamState& T = w.teams[team];
    TeamState& O = w.teams[T.opponent & 1];
    // Thirds are split at ±length / 6 from the centre. On a 6000-long pitch the attacking third
    // starts 1000 past halfway.
    const int sixth = w.pitch.length / 6;
    const Vec3& ball = w.ball.pos;
    const Vec3& land = w.ball.landingPoint;

    // Cleared on every call, so the flag only stands for the tick in which a long backward ball
    // was seen.
    T.teamFlags &= ~kBallGoesBack;
    // Without a ball chaser on both sides there is nothing to decide.
    if (!rules::isPlayerRow(ballChaser(T)) || !rules::isPlayerRow(ballChaser(O)))
        return 0;

    const bool landsBack = T.direction == 1 ? land.z > ball.z : land.z < ball.z;
    // The ball lands behind itself relative to the attack and travels over a quarter of the pitch
    // length. With halfLength 3000, a landing 1600 away gives 3200 > 3000.
    if (landsBack && 2 * octDist(ball, land) > w.pitch.halfLength) {
        T.teamFlags |= kBallGoesBack;
        return 0;
    }

    // Used to clear both flags in the not-open and loose-ball cases, where the attacking flag is
    // rebuilt from the landing point.
    const uint32_t working = T.teamFlags & ~(kBallGoesBack | kAttackingSituation);
    const int holder = holderRow(w);
    const bool open = w.match.phase == kPhaseOpenPlay;
    auto attackingThird = [&](TeamState const& s, int z) { return s.direction == 1 ? z < -sixth : z >= sixth; };
    auto defensiveThird = [&](TeamState const& s, int z) { return s.direction == 1 ? z >= sixth : z < -sixth; };
    // The stored word, not the working copy: it still holds 0x200 from
    // earlier ticks.
    auto flagTest = [&]() { return (T.teamFlags & kAttackingSituation) != 0; };

    // Loose runs the landing-point block. Tail runs the pressure check on the holder.
    enum class Next { Loose, Tail };
    Next next = Next::Tail;

    if (!open) {
        breakawayRunner(T) = -1;
        T.teamFlags = working;
        next = holder < 0 ? Next::Loose : Next::Tail;
    } else if (holder >= 0 && holder / kTeamPlayers == team) {
        O.teamFlags &= ~kAttackingSituation;
        breakawayRunner(O) = -1;
        const PlayerState& h = w.players[holder];
        bool tryBreakaway = false;
        // A holder with controller 0 goes straight to the flag test.
        bool toFlagTest = h.controller == 0;
        if (!toFlagTest) {
            const int J = lastDefender(O);
            const bool jSet = rules::isPlayerRow(J);
            if (!attackingThird(T, h.pos.z)) {
                if (!jSet)
                    return 1;
                if (inOwnHalf(T, h.pos.z))
                    toFlagTest = true;
                else
                    tryBreakaway = true;
            } else {
                // A holder wide (|x| > 1056) in the attacking third marks the attack and wins at
                // once.
                if (std::abs(h.pos.x) > 1056) {
                    T.teamFlags |= kAttackingSituation;
                    return 1;
                }
                if (!jSet)
                    return 1;
                tryBreakaway = true;
            }
            if (tryBreakaway) {
                // The holder's |z| must exceed the last defender's by more than 96. Here the
                // holder is in the opponent's half, so that means he is nearer the goal line.
                if (std::abs(h.pos.z) - std::abs(w.players[J].pos.z) > 96 &&
                    Team_beatsDefender_4DBA34(w, holder, nullptr)) {
                    breakawayRunner(T) = holder;
                    return 1;
                }
                if (breakawayRunner(O) >= 0)
                    return 0;
                toFlagTest = true;
            }
        }
        if (flagTest())
            return 1;
    } else if (holder >= 0) {
        if (breakawayRunner(O) >= 0)
            return 0;
        if (flagTest())
            return 1;
    } else {
        next = Next::Loose;
        T.teamFlags = working;
    }

    if (next == Next::Loose) {
        const int wKey = keyPlayer(O);
        breakawayRunner(O) = -1;
        // Positive K means our key player is nearer the landing point. A missing key player counts
        // as kFar. With ours at 300 and theirs at 500, K = 200.
        const int K = distTo(w, wKey, land) - distTo(w, keyPlayer(T), land);
        // A wide landing gives a 159 allowance either way: the defending side is flagged under
        // attack unless it is clearly nearer, and the attacking side is flagged unless clearly
        // farther.
        if (std::abs(land.x) > 1056) {
            if (defensiveThird(T, land.z) && K >= -159)
                O.teamFlags |= kAttackingSituation;
            else if (attackingThird(T, land.z) && K <= 159)
                T.teamFlags |= kAttackingSituation;
        } else if (std::max(ball.y, w.ball.nextApexHeight) > 114 && Pitch_inPenaltyArea(w, land) &&
                   std::abs(w.ball.velocity.z) < std::abs(w.ball.velocity.x) / 2) {
            (inOwnHalf(T, land.z) ? O : T).teamFlags |= kAttackingSituation;
        }
        // A designated receiver of the last possessor's team settles it. For our own receiver the
        // answer is 1, except when he stands in our own box and the opponent's most advanced
        // player is in his attacking third.
        const int last = w.ball.lastPossessor;
        if (rules::isPlayerRow(last)) {
            const int lastTeam = last / kTeamPlayers;
            const int R = w.teams[lastTeam].designatedReceiver;
            if (rules::isPlayerRow(R)) {
                if (lastTeam == team) {
                    const Vec3& rp = w.players[R].pos;
                    if (inOwnHalf(T, rp.z) && Pitch_inPenaltyArea(w, rp)) {
                        const int M = mostAdvanced(O);
                        return !rules::isPlayerRow(M) || !attackingThird(O, w.players[M].pos.z) ? 1 : 0;
                    }
                    return 1;
                }
                return 0;
            }
        }
        // With K <= 95 the opponent's key player may break away: he must be their most advanced
        // and beat our defender in open play.
        if (K <= 95 && open && rules::isPlayerRow(wKey) && wKey == mostAdvanced(O) &&
            Team_beatsDefender_4DBA34(w, wKey, nullptr)) {
            breakawayRunner(O) = wKey;
            return 0;
        }
        // The margin needed by where the ball lands: more than 96 in our defensive third, 0 or
        // more in the middle third, and nothing in the attacking third.
        if (defensiveThird(T, land.z))
            return K > 96 ? 1 : 0;
        if (!attackingThird(T, land.z))
            return K >= 0 ? 1 : 0;
        return 1;
    }

    // Reached only with a holder, of either team. A holder under close challenge in his own box
    // (within 191) or his defensive third (under 96) gives 0.
    breakawayRunner(T) = -1;
    const int chaser = ballChaser(O);
    const int G = rules::isPlayerRow(chaser) ? w.players[chaser].ballDist : kFar;
    const PlayerState& h = w.players[holder];
    const TeamState& H = w.teams[holder / kTeamPlayers];
    if (inOwnHalf(H, h.pos.z) && G <= 191 && Pitch_inPenaltyArea(w, h.pos))
        return 0;
    if (defensiveThird(H, h.pos.z) && G < 96)
        return 0;
    return holder / kTeamPlayers == team ? 1 : 0;
}

void Team_attackAi_4D2644(World& w, int team)
{
    TeamState& t = w.teams[team];
    const int holder = holderRow(w);
    // The runs are organised around b: the holder, else the team's designated receiver, else
    // nobody.
    const int b = holder >= 0 ? holder : (rules::isPlayerRow(t.designatedReceiver) ? t.designatedReceiver : -1);

    int count = 0;
    int back = backQuota(t);
    int middle = middleQuota(t);
    const int limit = kSupportLimit[std::clamp(t.mentality, 0, 4)];
    // Each player in supportOrder gets runKind 4 or 6. Role 4 players and, within the cap, role 1
    // and 2 players take 6 while backQuota lasts. Role 3 players do the same while middleQuota
    // lasts. runPoint numbers them 1, 2, 3… in order.
    for (int i = 0; i < rules::onPitchCount(t); ++i) {
        const int row = t.supportOrder[i];
        if (!rules::isPlayerRow(row))
            continue;
        PlayerState& p = w.players[row];
        if (row == b) {
            p.runKind = 6;
        } else if (p.activeRole == 4) {
            p.runKind = 6;
            p.runPoint = ++count;
        } else {
            p.runKind = 4;
            if (count < limit) {
                if ((p.activeRole == 1 || p.activeRole == 2) && back > 0) {
                    p.runKind = 6;
                    p.runPoint = ++count;
                    --back;
                } else if (p.activeRole == 3 && middle > 0) {
                    p.runKind = 6;
                    p.runPoint = ++count;
                    --middle;
                }
            }
        }
    }
    if (b < 0)
        return;

    const PlayerState& bp = w.players[b];
    const int X = bp.pos.x;
    const int m = w.pitch.halfWidth - 240;
    const int s = (w.pitch.width / 3) / 2;
    const int step = (w.pitch.width / 3) / 8;
    const int L6 = w.pitch.length / 6;
    const int bl = w.pitch.halfLength - 864;
    // How far a wide spot at x + s overshoots the touchline margin m, scaled by 21/8 and capped at
    // s. With s = 500, m = 1000 and X = 600 the overshoot is 100, giving E = 262. The spot is then
    // put at x = m and 262 forward, or 262 back once zf is past bl.
    const int E = std::min(s, ((X + s - m) * 21) >> 3);
    const int F = std::min(s, ((s - X - m) * 21) >> 3);
    const int zf = forwardZ(t, bp.pos.z);
    // The lateral spots step forward only while that keeps them short of the attacking third line.
    const int z1 = zf + step < L6 ? zf + step : zf;
    auto toward = [&](int fz, int d) {
        const Vec3 goal{0, 0, t.direction == 1 ? -fz : fz};
        int32_t sn;
        int32_t cs;
        unitOf(goal.x - bp.pos.x, goal.z - bp.pos.z, sn, cs);
        // The unit vector is applied to d with 16-bit fixed-point rounding to the nearest unit.
        return Vec3{bp.pos.x + static_cast<int32_t>((int64_t{d} * sn + 0x8000) >> 16), bp.pos.y,
                    bp.pos.z + static_cast<int32_t>((int64_t{d} * cs + 0x8000) >> 16)};
    };
    int fwd = w.pitch.length / 8;
    // A wide holder in the attacking third gets the forward spot pushed a further quarter-width
    // ahead.
    if (std::abs(X) > 1056 && zf >= L6)
        fwd += w.pitch.width / 4;
    const Vec3 spot0 = toward(w.pitch.halfLength - 336, fwd);
    const Vec3 spot3 = toward(-(w.pitch.halfLength - 336), w.pitch.length / 8);
    auto lateral = [&](int x, bool clamped, int shift) {
        int f = z1;
        if (clamped)
            f = zf > bl ? zf - shift : zf + shift;
        return Vec3{x, bp.pos.y, t.direction == 1 ? -f : f};
    };
    const Vec3 minus = X - s < -m ? lateral(-m, true, F) : lateral(X - s, false, 0);
    const Vec3 plus = X + s > m ? lateral(m, true, E) : lateral(X + s, false, 0);
    setSupportSpot(t, 0, spot0);
    // Spots 1 and 2 are swapped by direction, so each index keeps the same side relative to the
    // attack.
    setSupportSpot(t, 1, t.direction == 1 ? plus : minus);
    setSupportSpot(t, 2, t.direction == 1 ? minus : plus);
    setSupportSpot(t, 3, spot3);

    const int key = bp.slotKey;
    if (key < 0 || key >= kFormationSlots)
        return;
    // Each of the four players linked to the holder's slot gets runKind 0..3, the index of his
    // support spot, overriding the 4 or 6 above. The holder's own entry goes to the slot swap
    // partner instead. Indexes of kTeamPlayers or more mark empty links.
    for (int k = 0; k < 4; ++k) {
        const int index = t.supportLinks[key][k];
        if (index >= kTeamPlayers)
            continue;
        int row = t.onPitch[index];
        if (index == bp.teamIndex)
            row = slotSwapPartner(t);
        if (rules::isPlayerRow(row))
            w.players[row].runKind = k;
    }
}

void Team_attackAi_4D2F24(World& w, int team)
{
    TeamState& t = w.teams[team];
    slotSwapPartner(t) = -1;
    const FormationDescriptor& d = t.descriptors[std::min<int>(t.formationIndex, 2)];
    int back = d.sweepers + d.defenders;
    int middle = d.midfielders;
    const bool open = w.match.phase == kPhaseOpenPlay;

    // Every tick starts from the formation slots, and the swap and lowering flags (0x6800) are
    // cleared before they are rebuilt.
    forOnPitch(w, team, [&](int, int row) {
        PlayerState& p = w.players[row];
        p.slotKey = p.homeSlot = p.slot;
        p.activeRole = p.slotRole;
        p.flags &= ~0x6800;
    });

    const int K = keyPlayer(t);
    if (rules::isPlayerRow(K) && w.ball.possessor == K) {
        PlayerState& k = w.players[K];
        int o = -1;
        int l = 0;
        const int rear = rearLineZ(t);
        const int goal = t.direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
        const int mid = (rear + goal) / 2;
        const bool behindMid = t.direction == 1 ? k.pos.z > mid : k.pos.z < mid;
        // A keeper holding the ball as keeper ball, or nearer his own goal than the midpoint of
        // rear line and goal, swaps with nobody.
        const bool keeperOut = k.slot == 0 && (keeperBall(t) == K || behindMid);
        if (!keeperOut && !(k.slotRole == 4 && t.mentality >= 3)) {
            // At or ahead of the rear line the key player swaps into the midfield line (role 3),
            // otherwise into the back line (role 2).
            o = (t.direction == 1 ? k.pos.z <= rear : k.pos.z >= rear) ? 3 : 2;
            l = octDist(k.pos, attackTarget(w, K));
        }
        if (o >= 0 && open) {
            int partner = -1;
            // A partner must be nearer the key player than the key player's own attack target is.
            // At l = 0 nobody qualifies.
            int best = l;
            forOnPitch(w, team, [&](int, int row) {
                if (row == K || w.players[row].slotRole != o)
                    return;
                const int dist = octDist(attackTarget(w, row), k.pos);
                if (dist < best) {
                    best = dist;
                    partner = row;
                }
            });
            if (partner >= 0) {
                PlayerState& p = w.players[partner];
                const int kSlot = k.slot;
                const int kRole = k.slotRole;
                // The two players exchange slot key, home slot and active role. The partner is
                // flagged 0x6000 so later passes can tell him apart.
                p.slotKey = p.homeSlot = kSlot;
                p.activeRole = kRole;
                k.slotKey = k.homeSlot = p.slot;
                k.activeRole = p.slotRole;
                p.flags |= 0x6000;
                slotSwapPartner(t) = partner;
            }
        }
    }

    bool lowered = false;
    if (open) {
        forOnPitch(w, team, [&](int, int row) {
            PlayerState& p = w.players[row];
            if (p.activeRole == 4)
                return;
            // Players with a nonzero controller skip these exclusions and are always measured.
            if (p.controller == 0) {
                const int s = p.stateId;
                if (row == K || (p.flags & 1) != 0 || injured(w, row) || s == 0x309 || s == 0x280 || s == 0x081 ||
                    s == 0x100 || p.markTarget != 0 || (p.flags & 0x2000) == 0 || p.runKind < 4)
                    return;
            }
            const Vec3 at = attackTarget(w, row);
            // x counts half. A player 400 across and 200 along from his target measures 400, which
            // is over the role-2 limit of 288.
            const int dist = std::abs(at.x - p.pos.x) / 2 + std::abs(at.z - p.pos.z);
            if (p.activeRole < 0 || p.activeRole > 4 || dist <= kPushDist[p.activeRole])
                return;
            // A line is never lowered below one player. Each lowered player reduces the quota kept
            // for the next tick.
            if (p.activeRole == 2 && back > 1) {
                p.flags |= 0x800;
                --back;
                lowered = true;
            } else if (p.activeRole == 3 && middle > 1) {
                p.flags |= 0x800;
                --middle;
                lowered = true;
            }
        });
    }

    if (lowered) {
        std::array<int, kFormationSlots> byKey;
        byKey.fill(-1);
        forOnPitch(w, team, [&](int, int row) {
            const PlayerState& p = w.players[row];
            if ((p.flags & 0x800) != 0 || p.slotKey < 0 || p.slotKey >= kFormationSlots)
                return;
            if (p.slotKey == 1 || p.activeRole == 2 || p.activeRole == 3)
                byKey[p.slotKey] = row;
        });
        // A quota outside the table's five rows hands out nothing; at most
        // q entries of row q - 1 exist.
        auto handOut = [&](int q, int first, int last, int offset) {
            if (q < 1 || q > 5)
                return;
            int next = 0;
            for (int key = first; key <= last && next < q; ++key)
                if (byKey[key] >= 0)
                    w.players[byKey[key]].homeSlot = kLineRows[q - 1][next++] + offset;
        };
        handOut(back, 1, 6, 0);
        handOut(middle, 7, 11, 5);
    }
    backQuota(t) = back;
    middleQuota(t) = middle;
}

void Team_attackAi_4D35AC(World& w, int team)
{
    TeamState& t = w.teams[team];
    freeDefenderCount(t) = behindBallCount(t) = aheadOfBallCount(t) = 0;
    const int bz = w.ball.pos.z;
    forOnPitch(w, team, [&](int, int row) {
        const PlayerState& p = w.players[row];
        if (p.slot == 0 || (p.flags & 1) != 0 || injured(w, row))
            return;
        // Behind means on or behind the ball's line with 48 allowed, and ahead means within 96. A
        // player near the ball's z can therefore count in both.
        const bool behind = t.direction == 1 ? p.pos.z > bz - 48 : p.pos.z < bz + 48;
        if (behind) {
            ++behindBallCount(t);
            // Free defenders are back-line players behind the ball who mark nobody and are not the
            // key player.
            if ((p.activeRole == 2 || p.slotKey == 1) && p.markTarget == 0 && row != keyPlayer(t))
                ++freeDefenderCount(t);
        }
        const bool ahead = t.direction == 1 ? p.pos.z < bz + 96 : p.pos.z > bz - 96;
        if (ahead)
            ++aheadOfBallCount(t);
    });
}

void Team_attackAi_4D2A44(World& w, int team)
{
    TeamState& t = w.teams[team];
    const int opp = t.opponent & 1;
    int midSum = 0;
    int midN = 0;
    int backSum = 0;
    int backN = 0;
    forOnPitch(w, team, [&](int, int row) {
        const PlayerState& p = w.players[row];
        // Only players in base state 0x004 who are not in a slot swap are averaged, at most two
        // midfielders and two backs.
        if (p.stateId != 0x004 || injured(w, row) || (p.flags & 0x6000) != 0)
            return;
        if (p.activeRole == 3 && midN < 2) {
            midSum += p.pos.z;
            ++midN;
        } else if ((p.activeRole == 2 || p.slotKey == 1) && backN < 2) {
            backSum += p.pos.z;
            ++backN;
        }
    });
    const int goal = t.direction == 1 ? -w.pitch.halfLength : w.pitch.halfLength;
    // With no one counted, a line falls back to the z of the attacked goal.
    const int middle = midN == 0 ? goal : midSum / midN;
    const int back = backN == 0 ? goal : backSum / backN;
    if (t.direction == 1) {
        rearLineZ(t) = std::max(back, middle) - 480;
        frontLineZ(t) = middle - 720;
    } else {
        rearLineZ(t) = std::min(back, middle) + 480;
        frontLineZ(t) = middle + 720;
    }
    const int rear = rearLineZ(t);
    const int front = frontLineZ(t);

    // Opponents by home slot, entry 17 never filled.
    std::array<int, kFormationSlots + 1> present;
    present.fill(-1);
    int deep = 0;
    int between = 0;
    const int holder = holderRow(w);
    // Opponents are listed only when the team is not in possession. Otherwise present stays empty
    // and no cover targets are given.
    if ((t.teamFlags & kInPossession) == 0) {
        forOnPitch(w, opp, [&](int index, int row) {
            const PlayerState& p = w.players[row];
            if (injured(w, row) || (p.flags & 1) != 0 || row == holder)
                return;
            // Stores the on-pitch index by home slot. Lowered or swapped opponents (0x2800) are
            // left out, but they still count toward deep and between.
            if ((p.flags & 0x2800) == 0 && p.homeSlot >= 0 && p.homeSlot < kFormationSlots)
                present[p.homeSlot] = index;
            const int z = Motion_targetVec(w, row).z;
            // deep counts opponents heading behind the rear line, and between those heading
            // between the two lines.
            const bool behindRear = t.direction == 1 ? z > rear : z < rear;
            const bool inFront = t.direction == 1 ? z > front : z < front;
            if (behindRear)
                ++deep;
            else if (inFront)
                ++between;
        });
    }

    auto assign = [&](std::array<int, kFormationSlots> const& table) {
        forOnPitch(w, team, [&](int, int row) {
            PlayerState& p = w.players[row];
            if (p.coverTarget != 0 || p.stateId != 0x004 || p.homeSlot < 0 || p.homeSlot >= kFormationSlots)
                return;
            // A unit takes cover targets only if its quota is at least the number of opponents in
            // its zone.
            const bool backUnit = (p.activeRole == 2 || p.slotKey == 1) && backQuota(t) >= deep;
            const bool midUnit = p.activeRole == 3 && middleQuota(t) >= between;
            if (!backUnit && !midUnit)
                return;
            // Each opponent entry is consumed once it is taken, so the second table only fills
            // players the first left without a target.
            int& entry = present[table[p.homeSlot]];
            if (entry < 0)
                return;
            p.coverTarget = w.teams[opp].onPitch[entry] + 1;
            entry = -1;
        });
    };
    // Cover targets are rebuilt from nothing on every call.
    forOnPitch(w, team, [&](int, int row) { w.players[row].coverTarget = 0; });
    assign(kMarkSlot1);
    assign(kMarkSlot2);
}

void Team_defendAi_4D39E4(World& w, int team)
{
    TeamState& t = w.teams[team];
    TeamState& O = w.teams[t.opponent & 1];
    const int ticks = w.timing.ticksThisFrame;
    int n = 0;
    forOnPitch(w, team, [&](int, int row) {
        PlayerState& p = w.players[row];
        // Bit 1 marks players that must not be chosen as a new marker in this pass, and it is
        // cleared at the end.
        if (p.markTimer > 0)
            p.markTimer -= ticks;
        p.flags &= ~0x2;
        const int o = p.markTarget - 1;
        if (!rules::isPlayerRow(o))
            return;
        // At AI level 0 every pair this team forms is dissolved and no marking is planned.
        if (t.aiLevel == 0) {
            Team_unmark(w, o);
            return;
        }
        if (p.activeRole == 2 || p.slotKey == 1)
            ++n;
        // A marker stays out of reselection while his hold timer runs, while he is not lowered
        // (0x800), while he marks the most advanced opponent, or while he is in a state other than
        // 0x000 or 0x004.
        if (p.markTimer > 0 || (p.flags & 0x800) == 0 || o == mostAdvanced(O) ||
            (p.stateId != 0x000 && p.stateId != 0x004))
            p.flags |= 0x2;
    });
    if (t.aiLevel == 0)
        return;

    const FormationDescriptor& d = t.descriptors[std::min<int>(t.formationIndex, 2)];
    // When the whole back line is marking, the player nearest a spot 576 in front of our goal
    // gives up his target if he is more than 240 from that spot.
    if (n == d.sweepers + d.defenders) {
        const Vec3 spot{0, 0, t.direction == 1 ? w.pitch.halfLength - 576 : 576 - w.pitch.halfLength};
        const int r = Team_nearestPlayer_4523E4(w, spot, team, 0, nullptr);
        if (r >= 0 && octDist(w.players[r].pos, spot) > 240) {
            unmarkTargetOf(w, r);
            w.players[r].flags |= 0x2;
        }
    }
    // Our key player never marks, and the opponent's key player is never marked.
    const int K = keyPlayer(t);
    if (rules::isPlayerRow(K)) {
        w.players[K].flags |= 0x2;
        unmarkTargetOf(w, K);
    }
    if (rules::isPlayerRow(keyPlayer(O)))
        Team_unmark(w, keyPlayer(O));

    int dist[kTeamPlayers];
    int rows[kTeamPlayers];
    int count = 0;
    // Distances are negated so the descending sort orders opponents by distance to the ball,
    // nearest first, and the nearest get markers first.
    forOnPitch(w, t.opponent & 1, [&](int, int row) {
        dist[count] = -w.players[row].ballDist;
        rows[count++] = row;
    });
    Sort_shellDesc(count, dist, rows);

    const int depth = kBoxDepth[std::clamp(t.mentality, 0, 4)];
    const int quarter = w.pitch.length / 4;
    const int sixth = w.pitch.length / 6;
    const int holder = holderRow(w);
    for (int i = 0; i < count; ++i) {
        const int r = rows[i];
        const PlayerState& q = w.players[r];
        if (q.slot == 0 || (q.flags & 1) != 0 || injured(w, r) || r == keyPlayer(O) || r == holder ||
            q.stateId == 0x309 || q.stateId == 0x183)
            continue;
        const Vec3 target = Motion_targetVec(w, r);
        if (q.markedBy == 0) {
            // An unmarked opponent is left alone when he or his target is wide (beyond 1200) or
            // when either is not deep. Mentality 0 replaces the not-deep exit with its own
            // position test.
            bool leave = std::abs(q.pos.x) > 1200 || std::abs(target.x) > 1200;
            if (!leave && (!deepFor(w, O, q.pos.z, depth + 240) || !deepFor(w, O, target.z, depth + 240))) {
                leave = true;
                if (t.mentality == 0) {
                    const bool upfield = O.direction == 1
                                             ? q.pos.z <= quarter - 48 || target.z <= w.pitch.boxLine
                                             : q.pos.z >= 48 - quarter || target.z >= -w.pitch.boxLine;
                    leave = upfield;
                }
            }
            if (leave)
                continue;
            // The marker is the nearest free player on the goal side of the opponent's target,
            // with the general nearest-player search as fallback. His old pair is dissolved before
            // the new one is made.
            int marker = Team_nearestPlayer_452650(w, target, team, 0);
            if (marker < 0)
                marker = Team_nearestPlayer_4523E4(w, target, team, 0, nullptr);
            if (marker < 0)
                continue;
            unmarkTargetOf(w, marker);
            w.players[marker].flags |= 0x2;
            Team_mark(w, marker, r);
        } else {
            // Thresholds 48 wider than those for starting a mark (1248 against 1200, +288 against
            // +240), so a pair does not flip on and off at the edge.
            const bool wide = std::abs(q.pos.x) > 1248;
            const bool notDeep = !deepFor(w, O, q.pos.z, depth + 288) || !deepFor(w, O, target.z, depth + 288);
            const bool outOfThird = O.direction == 1 ? q.pos.z < sixth - 48 : q.pos.z >= 48 - sixth;
            // With mentality 0 a pair is also kept while the opponent is still inside the third
            // named by this test.
            if ((wide || notDeep) && (t.mentality != 0 || outOfThird))
                Team_unmark(w, r);
        }
    }
    forOnPitch(w, team, [&](int, int row) { w.players[row].flags &= ~0x2; });
}

void Team_clearPressFlags(World& w, int team)
{
    forOnPitch(w, team, [&](int, int row) { w.players[row].flags &= ~0x200000; });
}

namespace {

void cancelTactic(World& w, int team)
{
    Team_clearPressFlags(w, team);
    w.teams[team].activeTactic = 0;
}

// Resets the press and sends up to two players at target, nearest first. They must be non-keeper
// computer players of role 3 or 4, and either already in a 0x380..0x3FF state or flagged 0x200. A
// second presser is skipped unless his angle to the target differs from the first's by at least
// 114.
void pressTargetOn(World& w, int team, int target)
{
    TeamState& t = w.teams[team];
    pressersSent(t) = 0;
    Team_clearPressFlags(w, team);
    pressTarget(t) = target;
    pressFollower(t) = -1;
    if (!rules::isPlayerRow(target))
        return;
    int dist[kTeamPlayers];
    int rows[kTeamPlayers];
    int count = 0;
    forOnPitch(w, team, [&](int, int row) {
        // Negated so the descending sort puts the player nearest the target first.
        dist[count] = -Player_cachedDistance(w, row, target);
        rows[count++] = row;
    });
    Sort_shellDesc(count, dist, rows);
    int firstAngle = 0;
    for (int i = 0; i < count && pressersSent(t) < 2; ++i) {
        PlayerState& p = w.players[rows[i]];
        if (p.slot == 0 || (p.activeRole != 3 && p.activeRole != 4) || p.controller != 0)
            continue;
        if ((p.stateId >> 7) != 7 && (p.flags & 0x200) == 0)
            continue;
        const int a = Player_cachedAngle(w, rows[i], target);
        if (pressersSent(t) > 0 && foldedDiff(a, firstAngle) < 114)
            continue;
        if (pressersSent(t) == 0)
            firstAngle = a;
        p.flags |= 0x200000;
        Player_setState(w, rows[i], 0x383, 0, 0, false, false);
        ++pressersSent(t);
    }
}

} // namespace

void Team_ai_4DA3C4(World& w, int team)
{
    TeamState& t = w.teams[team];
    TeamState& O = w.teams[t.opponent & 1];
    // Counts ticks since the tactic started. The offside trap gives up after 360.
    tacticTimer(t) += w.timing.ticksThisFrame;
    const bool open = w.match.phase == kPhaseOpenPlay;
    const int holder = holderRow(w);
    switch (t.activeTactic) {
    case 1: {
        if (!open || (holder >= 0 && holder / kTeamPlayers == team) || tacticTimer(t) > 360) {
            cancelTactic(w, team);
            return;
        }
        const int M = mostAdvanced(O);
        if (!rules::isPlayerRow(M))
            return;
        const int D = w.players[M].pos.z;
        const int bz = w.ball.pos.z;
        const int lz = w.ball.landingPoint.z;
        const bool landNearer = t.direction == 1 ? lz > bz : lz < bz;
        // B is whichever of ball and landing point lies nearer our own goal, and the trap line is
        // measured from the most advanced opponent's z.
        const int B = landNearer ? lz : bz;
        const int gap = std::abs(B - D);
        // Within 240 of that opponent there is no room for a line, and tactic flag bit 0 reports
        // it.
        if (gap < 240) {
            tacticFlags(t) |= 1;
            return;
        }
        const int shift = std::min(gap - 240, 240);
        // The line is set in front of the opponent by the gap beyond 240, at most 240, and never
        // past halfway. A gap of 400 sets it 160 in front.
        int line = t.direction == 1 ? D - shift : D + shift;
        line = t.direction == 1 ? std::max(line, 0) : std::min(line, 0);
        trapLineZ(t) = line;
        // Starts from the stored count, so the cap of 6 covers the whole trap and not each tick.
        int sent = trapPlayersSent(t);
        forOnPitch(w, team, [&](int, int row) {
            PlayerState& p = w.players[row];
            if (sent >= 6 || p.slot == 0 || p.controller != 0 || (p.flags & 0x200000) != 0)
                return;
            const bool beyond = t.direction == 1 ? p.pos.z < line : p.pos.z > line;
            if (beyond)
                return;
            Player_setState(w, row, 0x380, 0, 0, false, false);
            ++sent;
        });
        tacticFlags(t) &= 0xFFFE;
        trapPlayersSent(t) = sent;
        return;
    }
    case 2:
    case 3:
        if (!open)
            cancelTactic(w, team);
        return;
    case 4: {
        int target;
        // The press follows the opponent holder, or the opponent's key player while the ball is
        // loose. Our own team gaining the ball ends it.
        if (holder >= 0) {
            if (holder / kTeamPlayers == team) {
                cancelTactic(w, team);
                return;
            }
            target = holder;
        } else {
            target = rules::isPlayerRow(keyPlayer(O)) ? keyPlayer(O) : -1;
        }
        if (target != pressTarget(t))
            pressTargetOn(w, team, target);
        if (!open) {
            cancelTactic(w, team);
            return;
        }
        // While fewer than two pressers went out, the selection is retried on the opponent's key
        // player every tick.
        if (pressersSent(t) < 2 && rules::onPitchCount(t) > 2)
            pressTargetOn(w, team, rules::isPlayerRow(keyPlayer(O)) ? keyPlayer(O) : -1);
        const int f = pressFollower(t);
        if (rules::isPlayerRow(f) && f != keyPlayer(t))
            Player_setState(w, f, 0x383, 0, 0, false, false);
        // Bit 0 reports a press with no one to press.
        if (target < 0)
            tacticFlags(t) |= 1;
        else
            tacticFlags(t) &= 0xFFFE;
        return;
    }
    default:
        return;
    }
}

void Team_armOffsideTrap(World& w, int team)
{
    TeamState& t = w.teams[team];
    // The trap needs at least five of our players and two opponents on the pitch. The press below
    // needs at least three and two.
    if (rules::onPitchCount(t) < 5 || rules::onPitchCount(w.teams[t.opponent & 1]) < 2)
        return;
    t.activeTactic = 1;
    tacticTimer(t) = trapPlayersSent(t) = tacticFlags(t) = 0;
}

void Team_startPress(World& w, int team)
{
    TeamState& t = w.teams[team];
    TeamState& O = w.teams[t.opponent & 1];
    if (rules::onPitchCount(t) <= 2 || rules::onPitchCount(O) <= 1)
        return;
    t.activeTactic = 4;
    tacticTimer(t) = pressersSent(t) = tacticFlags(t) = 0;
    pressTargetOn(w, team, rules::isPlayerRow(keyPlayer(O)) ? keyPlayer(O) : -1);
}

// Chooses a player's base state from who holds the ball, the match phase and the player's job. It
// only changes a state that differs from the current one.
void Player_resetIdle_4BD308(World& w, int row)
{
    if (!rules::isPlayerRow(row))
        return;
    const int team = row / kTeamPlayers;
    TeamState& t = w.teams[team];
    PlayerState& p = w.players[row];
    const int phase = w.match.phase;
    const bool open = phase == kPhaseOpenPlay;
    const int holder = holderRow(w);

    if (holder < 0) {
        if (open) {
            const int runner = oneTouchPlayer(t);
            if (rules::isPlayerRow(runner) && runner / kTeamPlayers == team) {
                // The team's one-touch player takes 0x309 and everyone else drops to 0x004. The
                // ball chaser takes 0x309 unless he was in 0x303.
                setStateIfNew(w, row, row == runner ? 0x309 : 0x004);
            } else if (row == ballChaser(t)) {
                setStateIfNew(w, row, p.stateId == 0x303 ? 0x004 : 0x309);
            } else {
                setStateIfNew(w, row, 0x004);
            }
        } else if (p.controller == 0 || phase == kPhaseKickOff) {
            setStateIfNew(w, row, 0x004);
        }
        return;
    }
    if (holder / kTeamPlayers == team) {
        // The holder keeps his state and only becomes the key player. The designated receiver goes
        // to 0x30B, or to 0x004 at kick-off.
        if (row == holder)
            keyPlayer(t) = holder;
        else if (row == t.designatedReceiver)
            setStateIfNew(w, row, phase == kPhaseKickOff ? 0x004 : 0x30B);
        else
            setStateIfNew(w, row, 0x004);
        return;
    }
    if (!open) {
        if (phase == kPhaseKickOff)
            setStateIfNew(w, row, 0x004);
        return;
    }
    // When an opponent keeper holds the ball with ball flag 0x20, nobody holds the goal-side state
    // 0x280: those in it go to 0x001 and the rest to 0x004.
    if ((w.ball.ballFlags & 0x20) != 0 && w.players[holder].slot == 0) {
        setStateIfNew(w, row, p.stateId == 0x280 ? 0x001 : 0x004);
        return;
    }
    const int G = goalSidePlayer(t);
    // The goal-side player takes 0x280 and is released from being marked. Anyone else still in
    // 0x280 leaves it only when more than 64 farther from the ball than the goal-side player.
    if (row == G) {
        Team_unmark(w, row);
        setStateIfNew(w, row, 0x280);
    } else if (p.stateId == 0x280) {
        if (rules::isPlayerRow(G) && p.ballDist > w.players[G].ballDist + 64)
            setStateIfNew(w, row, 0x001);
        else
            Team_unmark(w, row);
    }
}

} // namespace vd26::sim
