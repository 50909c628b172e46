// Scoring the passes to every team-mate and the shots at five points of the
// goal mouth, and the kick class a requested kick takes. The scores are small
// integers of time margins, angles and per-team tables; the draws made on the
// way belong to the replay.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "sim/ai/team_ai_ball.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

// Four rows of 20, each column picked by an attribute already clamped to 0..19. Rows 0 and 1 give
// the turn factors for an off-facing pass or shot, row 2 the longest length a shot is measured at,
// and row 3 the base of the shot's sideways spread.
const int32_t kRateTab[4][20] = {
    {20, 25, 30, 35, 40, 45, 50, 55, 60, 70, 80, 90, 95, 98, 100, 100, 105, 110, 115, 120},
    {3, 5, 8, 10, 12, 15, 20, 25, 30, 35, 50, 60, 70, 85, 90, 100, 105, 110, 115, 120},
    {672, 816, 816, 1008, 1056, 1248, 1344, 1344, 1392, 1536, 1728, 1920, 2208, 2352, 2640, 3120, 3168, 3408, 3648,
     3888},
    {54, 51, 48, 46, 43, 40, 37, 34, 31, 28, 26, 23, 20, 17, 14, 11, 9, 6, 3, 0},
};

namespace {

// The AI's u8 tables, by mentality 0..4 where they have a row.
constexpr int kForwardBonus[5] = {100, 100, 80, 50, 40};
// Added to a pass whose kind is 1; column by mentality.
constexpr int kWideBonus[5] = {0, 10, 30, 30, 40};
// Added to a pass whose kind is 2, unless the receiver is in his own half and the passer is in the
// attacking third.
constexpr int kBackBonus[5] = {0, 5, 10, 10, 10};
// Place bonuses by pass length: short passes under 192 get kShortBand, passes under F get the
// middle band (doubled toward the own third), and the long and very long bands serve as bx and by
// when the receiver is in the opponents' half.
constexpr int kShortBand = 0;
constexpr int kMiddleBand = 20;
constexpr int kLongBand = 40;
constexpr int kVeryLongBand = 20;
// [wide][opponents' half][deep]: deep means not near the halfway line.
constexpr int kZoneBonus[2][2][2] = {{{20, 0}, {20, 50}}, {{20, 40}, {30, 30}}};
// Indexed [distance band from bandOf][mentality]; nearer bands score higher.
constexpr int kShotDistanceBonus[5][5] = {
    {200, 200, 200, 200, 200}, {150, 150, 150, 150, 150}, {80, 60, 50, 0, 0}, {20, 10, 5, 0, 0}, {10, 5, 0, 0, 0},
};
// Indexed [band of the angle the goal mouth fills][mentality]; a wider opening scores higher.
constexpr int kShotOpeningBonus[5][5] = {
    {40, 20, 5, 0, 0}, {50, 35, 20, 20, 20}, {100, 90, 60, 60, 60}, {100, 100, 95, 95, 95}, {100, 100, 100, 100, 100},
};

// Half-width and depth of the box, used by passKind and by the byline bonus in evalPasses_54628C.
constexpr int kBoxHalfWidth = 1056;
constexpr int kBoxDepth = 864;
// A runner without movement words never arrives.
constexpr int64_t kNever = int64_t{1} << 40;

// Clamped so the mentality can index the five-column tables.
int mentalityOf(World const& w, int team)
{
    return std::clamp(w.teams[team].mentality, 0, 4);
}

// Clamped so the value can index the 20 columns of kRateTab.
int attr(World const& w, int row, int id)
{
    return std::clamp(Player_attr(w, row, id), 0, 19);
}

// (z >= 0) equals ownEnd: the half the team defends.
bool inOwnHalf(World const& w, int team, int z)
{
    // Example: with direction 1, z = 300 is in the own half; with direction 0 it is in the
    // opponents' half.
    return (z >= 0) == (w.teams[team].direction == 1);
}

// z turned so that the team attacks toward smaller values.
int normZ(World const& w, int team, int z)
{
    return w.teams[team].direction == 0 ? -z : z;
}

// Uses (speed + 2 × runSpeed) / 2 as the pace, then distance × 65536 / pace. Example: distance
// 1000 at pace 65536 gives 1000. A pace of zero or less returns kNever instead of dividing.
int64_t timeTo(World const& w, int row, Vec3 const& t)
{
    const PlayerState& p = w.players[row];
    const int64_t speed = (int64_t{p.velocity.speed} + 2 * int64_t{p.runSpeed}) >> 1;
    if (speed <= 0)
        return kNever;
    return int64_t{geom::octDist(p.pos, t)} * 65536 / speed;
}

// Percent used by scoreOf: 100 when the direction is within 255 of the facing, b up to 341, and c
// beyond that.
int turnFactor(int a, int facing, int b, int c)
{
    const int off = geom::fold(a, facing);
    return off <= 255 ? 100 : off <= 341 ? b : c;
}

// reach × tf × 655 / 65536 is close to reach × tf / 100. Round is then added and the low two bits
// cleared. Example: reach 100, tf 100 gives 100, plus 2 is 102, masked to 100. Reach 50, tf 60
// gives 30, plus 2 is 32.
int scoreOf(int reach, int tf, int round)
{
    return (((reach * tf * 655 + 32768) >> 16) + round) & ~3;
}

bool injured(World const& w, int row)
{
    const int a = w.players[row].attrIndex;
    return a >= 0 && a < kAttrCount && (w.attrs[a].attrFlags & 1) != 0;
}

// Classes a pass as 0, 1 or 2. It uses the normalised z of passer and target, whether the target x
// is between the box sides, the pass length, and g, which is how far the pass turns from the
// attack direction.
int passKind(World const& w, int team, Vec3 const& p, Vec3 const& t, int dist, int g)
{
    const int L = w.pitch.halfLength;
    const int sixth = w.pitch.length / 6;
    const int quarter = w.pitch.length / 4;
    const int pz = normZ(w, team, p.z);
    const int tz = normZ(w, team, t.z);
    const bool insideBox = -kBoxHalfWidth < t.x && t.x < kBoxHalfWidth;
    const int boxLine = -(L - kBoxDepth);
    // Passer in his attacking third. Kind 2 when the target lies more than 384 behind him and
    // behind the box line.
    if (pz < -sixth) {
        if (tz > std::max(pz + 384, boxLine))
            return 2;
        if (!insideBox || (tz >= boxLine && g > 170))
            return 1;
        return 0;
    }
    // Target short of the quarter line toward the own goal. Kind 0 when the pass turns 170 or less
    // from the attack direction.
    if (tz < quarter) {
        if (g <= 170)
            return 0;
        if (g <= 283) {
            if (tz >= -quarter || !insideBox)
                return dist <= 1920 ? 1 : 2;
            return 0;
        }
        // A turn over 340, or a length over 623, gives kind 2.
        if (g > 340 || dist > 623)
            return 2;
        return (tz >= -quarter || !insideBox) ? 1 : 0;
    }
    // The target is deep in the own quarter. Kind 0 only for a forward, wide, small-turn pass.
    return (tz >= pz || insideBox || g > 284) ? 2 : 0;
}

// Returns a 0..100 chance that the receiver wins the ball at t. It also sets rec.loft: 0 for a
// ground pass, K for a long pass, and at least 228 when a pass must go over an opponent. Example:
// dist 1920 gives K = 30 + 240 = 270.
int reachOf(World& w, int passer, int receiver, Vec3 const& t, DistAng const& da, PassRec& rec)
{
    const int team = w.players[passer].team & 1;
    const TeamState& own = w.teams[team];
    const int oppTeam = own.opponent & 1;
    const TeamState& opp = w.teams[oppTeam];
    const PlayerState& r = w.players[receiver];
    const int dist = da.dist;
    rec.loft = 0;
    const int K = dist / 64 + dist / 8;
    bool longPass = dist >= 1920;
    if (longPass)
        rec.loft = K;
    const int chip = std::max(K, 228);
    // A return of 0 rejects the pass outright: receiver flag bit 0, under 192 long, the receiver's
    // flag bit set, a high ball over 2880, or a throw-in over 1200.
    if ((r.flags & 1) || dist < 192 || injured(w, receiver) || (w.ball.pos.y > 114 && dist > 2880) ||
        (w.match.phase == kPhaseThrowIn && dist > 1200))
        return 0;
    const bool safe = inOwnHalf(w, team, t.z) || !Pitch_inPenaltyArea(w, t);
    const int oppCount = std::clamp(opp.playersOnPitch, 0, kTeamPlayers);
    // Checks each opponent no further than the pass plus 240. The cone's half-width is s/8 held to
    // 48..112, turned into an angle held to 43..128. Only passes of at least 1200 to a point
    // beyond the opponent are lifted; the first such opponent decides.
    for (int i = 0; i < oppCount; ++i) {
        const int o = opp.onPitch[i];
        if (o < 0 || o >= kRefereeRow)
            continue;
        const int s = Player_cachedDistance(w, passer, o);
        if (s > dist + 240)
            continue;
        const int b = Player_cachedAngle(w, passer, o);
        const int hw = std::clamp(s / 8, 48, 112);
        const int cone = std::clamp(Math_asinRatio(hw, s / 2), 43, 128);
        if (geom::fold(b, da.angle) < cone && s <= dist && dist >= 1200) {
            // A marker within 240 of the passer, or within 240 of a target outside the opponents'
            // box, cannot be chipped over.
            if (s < 240 || (dist - s < 240 && safe))
                return 0;
            rec.loft = chip;
            longPass = true;
            break;
        }
    }
    const int64_t tr = timeTo(w, receiver, t);
    const int nearest = Team_nearestPlayer_4523E4(w, t, oppTeam, 255, nullptr);
    // With no opponent found, the opponent time is four times the receiver's, so the receiver
    // wins.
    const int64_t to = nearest >= 0 ? timeTo(w, nearest, t) : 4 * tr;
    // Ball flight time is dist/32, doubled for lofted or long passes.
    const int64_t tb = longPass ? (dist / 32) * 2 : dist / 32;
    // Low pass. m is how much earlier the ball-or-receiver arrival beats the opponent. h is 90 for
    // a receiver deep in his own sixth, else 40. Example: h 40, m 20 gives 75. m −75 gives 50 − 22
    // = 28. m at −150 or below gives 5.
    if (rec.loft < 115) {
        const int64_t m = std::max(to, tb) - std::max(tb, tr);
        const int64_t h = normZ(w, team, r.pos.z) > w.pitch.length / 6 ? 90 : 40;
        if (m >= h)
            return 100;
        if (m > 0)
            return static_cast<int>(m * 50 / h + 50);
        if (m > -150)
            return static_cast<int>(50 - (-45 * m) / 150);
        return 5;
    }
    // Lofted pass. It compares the opponent's time with the receiver's; within 60 either way is an
    // even 50.
    const int64_t z = to - tr;
    if (z > -60 && z < 60)
        return 50;
    if (z <= -60) {
        if (tb < to)
            return z < -300 ? 0 : static_cast<int>((-z) * 40 / 300);
        return tb >= tr ? 40 : static_cast<int>(-((tb - to) * 40 / 300));
    }
    // The receiver is earlier; the lead counted is capped by when the ball lands, and a lead over
    // 300 gives 100.
    const int64_t v = tb < tr ? z : (tb < to ? to - tb : 0);
    return v > 300 ? 100 : static_cast<int>(v * 40 / 300 + 60);
}

bool inOpponentsBox(World const& w, int team, Vec3 const& p)
{
    return !inOwnHalf(w, team, p.z) && Pitch_inPenaltyArea(w, p);
}

} // namespace

// Picks a KickChoice from the kick request. "Behind" means the kick direction is more than 384 off
// the facing; a zero vector is never behind. Group 2 comes from flag 0x40, group 0 from 0x10 (when
// 0x40 is clear), and group 1 otherwise. A non-zero player height takes priority over the keeper
// and ball-height cases.
KickChoice kickList_4D175C(int facing, int playerHeight, int ballHeight, bool keeper, int flags, int dx, int dz)
{
    const bool behind = (dx != 0 || dz != 0) && geom::fold(geom::vecAngle(dx, dz), facing) > 384;
    const int group = (flags & 0x40) ? 2 : (flags & 0x10) ? 0 : 1;
    if (playerHeight != 0)
        return behind ? KickChoice{5, 5} : KickChoice{4, 6};
    if (keeper) {
        if (group == 0)
            return {1, 1};
        if (group == 2 && !behind)
            return {3, 1};
        return {2, 0};
    }
    if (ballHeight >= 114)
        return behind ? KickChoice{5, 5} : KickChoice{4, 6};
    if (ballHeight > 56)
        return {6, 4};
    // Ground ball below 57: one choice per group.
    static constexpr KickChoice kLow[3] = {{1, 1}, {2, 0}, {3, 2}};
    return kLow[group];
}

// Fills da and rec for one pass. It takes length and angle, class from passKind, reach from
// reachOf, and the turn factor. The score is scoreOf with round 2. It ends early with score 0 for
// kind 2 longer than a quarter pitch; reach and turn factor are then left unset.
void evalPass_5460CC(World& w, int passer, int receiver, Vec3 const& target, int turnB, int turnC, int attackAngle,
                     PassRec& rec, DistAng& da)
{
    const PlayerState& p = w.players[passer];
    const int team = p.team & 1;
    const int dx = target.x - p.pos.x;
    const int dz = target.z - p.pos.z;
    da = {geom::octLen(dx, dz), dx, dz, geom::vecAngle(dx, dz)};
    rec.target = target;
    const int g = geom::fold(da.angle, attackAngle);
    rec.kind = passKind(w, team, p.pos, target, da.dist, g);
    if (rec.kind == 2 && da.dist > w.pitch.length / 4) {
        rec.score = 0;
        return;
    }
    // A team with fewer than two players on the pitch gets reach 0, so the score is 0.
    rec.reach = w.teams[team].playersOnPitch >= 2 ? reachOf(w, passer, receiver, target, da, rec) : 0;
    const PlayerState& r = w.players[receiver];
    // A receiver in the opponents' box gets reach at least 50, unless reachOf rejected the pass
    // with 0.
    if (rec.reach >= 1 && rec.reach <= 49 && inOpponentsBox(w, team, r.pos))
        rec.reach = 50;
    rec.turnFactor = turnFactor(da.angle, p.facing, turnB, turnC);
    rec.score = scoreOf(rec.reach, rec.turnFactor, 2);
}

// Scores a pass to every on-pitch team-mate into recs[i], indexed by on-pitch slot. best[kind][0]
// takes the top score per kind and best[kind][1] the top among bonuses over 140. bestAll holds the
// same for all kinds. Ties go to the later slot. Each scored receiver consumes one draw, in slot
// order.
void evalPasses_54628C(World& w, int passer, PassRec* recs, int best[3][2], int bestAll[2], int excludedKind)
{
    const PlayerState& p = w.players[passer];
    const int team = p.team & 1;
    const TeamState& t = w.teams[team];
    const int f = attr(w, passer, 49);
    const int b = kRateTab[0][f];
    const int c = kRateTab[1][f];
    int bestScore[3][2];
    // Starts at −1, so a zero score can still be chosen.
    int bestAllScore[2] = {-1, -1};
    for (int k = 0; k < 3; ++k) {
        best[k][0] = best[k][1] = 0;
        bestScore[k][0] = bestScore[k][1] = -1;
    }
    bestAll[0] = bestAll[1] = 0;
    // Flips every call: one call aims at support points, the next at runners' positions.
    w.match.passEvalToggle = (w.match.passEvalToggle ^ 1) & 1;
    const bool toSupport = w.match.passEvalToggle == 1;
    const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
    // With no players on the pitch, every best index stays 0.
    if (count == 0)
        return;

    const int L = w.pitch.halfLength;
    const int ment = mentalityOf(w, team);
    const int attackAngle = t.direction == 0 ? 0 : 512;
    const int forward = t.direction == 0 ? 1 : -1;
    const int sixth = w.pitch.length / 6;
    const int quarter = w.pitch.length / 4;
    const bool passerAttackingThird = normZ(w, team, p.pos.z) < -sixth;
    const bool passerOppHalf = !inOwnHalf(w, team, p.pos.z);
    // Example: a pitch length of 6000 gives F = 960 (1200 capped) and J = 1680 (2000 capped).
    const int F = std::min(w.pitch.length / 5, 960);
    const int J = std::min(w.pitch.length / 3, 1680);
    for (int i = 0; i < count; ++i) {
        // Cleared first, so a skipped slot keeps score 0.
        recs[i] = PassRec{};
        const int ri = t.onPitch[i];
        if (ri < 0 || ri >= kRefereeRow)
            continue;
        const PlayerState& r = w.players[ri];
        if (r.slot == 0 || ri == passer || std::abs(r.pos.x) > w.pitch.halfWidth || std::abs(r.pos.z) > L)
            continue;
        Vec3 target = r.supportPoint;
        // The runner's spot, pushed a quarter of his ball distance toward the attacked end.
        if (!toSupport)
            target = {r.pos.x, 0, r.pos.z + forward * (r.ballDist / 4)};
        target.y = 0;
        PassRec& rec = recs[i];
        DistAng da;
        evalPass_5460CC(w, passer, ri, target, b, c, attackAngle, rec, da);
        // e stays 0 for a zero score, so that pass cannot enter column 1.
        int e = 0;
        if (rec.score != 0) {
            const int v = da.dist;
            const bool ownHalf = inOwnHalf(w, team, r.pos.z);
            const bool ownThird = normZ(w, team, r.pos.z) > sixth;
            int band = 0;
            bool useBands = true;
            int bx = 15;
            int by = 5;
            int P = kMiddleBand;
            // The receiver in his own third uses bx 10, by 0 and a doubled middle band. A receiver
            // in the opponents' half, with the passer not yet in the attacking third, uses the
            // long bands. Passes longer than J otherwise get no band.
            if (ownThird) {
                bx = 10;
                by = 0;
                P = 2 * kMiddleBand;
            } else if (!ownHalf && !passerAttackingThird) {
                bx = kLongBand;
                by = kVeryLongBand;
            } else if (v > J) {
                useBands = false;
            }
            // Example: v 1200 with F 960 and J 1680 takes bx, halved when lofted 115 or more.
            // Passes beyond min(L, 2640) score 0.
            if (useBands) {
                if (v < 192)
                    band = kShortBand;
                else if (v < F)
                    band = P;
                else if (v < J)
                    band = rec.loft >= 115 ? bx / 2 : bx;
                else if (v < std::min(L, 2640))
                    band = by;
            }
            const bool wide = std::abs(r.pos.x) >= w.pitch.widthQuarter;
            const int az = std::abs(r.pos.z);
            // On the quarter line itself, a receiver in his own half counts as deep, one in the
            // other half as near.
            const bool near = ownHalf ? az < quarter : az <= quarter;
            rec.placeBonus = band + kZoneBonus[wide][!ownHalf][!near];

            int kindBonus[3] = {kForwardBonus[ment], kWideBonus[ment], kBackBonus[ment]};
            if (inOpponentsBox(w, team, r.pos))
                kindBonus[0] += std::abs(r.pos.x) < 3 * 228 ? 50 : 20;
            if (ownHalf && passerAttackingThird)
                kindBonus[2] = 0;
            // Drawn for every scored receiver, whether or not it is used, so the replay stays in
            // step.
            const uint32_t draw = Rng_step(w.rng);
            // Passer in the opponents' half, beyond the box line plus a random 0..416, and wide of
            // the box: +80 to kind 0.
            if (passerOppHalf && std::abs(p.pos.z) > static_cast<int>(draw % 27) * 16 + L - kBoxDepth &&
                std::abs(p.pos.x) > w.pitch.halfWidth - kBoxHalfWidth)
                kindBonus[0] += 80;
            rec.kindBonus = kindBonus[rec.kind];
            e = rec.placeBonus + rec.kindBonus;
            // Example: e 160 adds 20.
            rec.score += e >> 3;
        }
        // The record stays filled, but an excluded kind is never chosen.
        if (rec.kind == excludedKind)
            continue;
        if (rec.score >= bestScore[rec.kind][0]) {
            bestScore[rec.kind][0] = rec.score;
            best[rec.kind][0] = i;
            if (rec.score >= bestAllScore[0]) {
                bestAllScore[0] = rec.score;
                bestAll[0] = i;
            }
        }
        // Only passes whose bonus e tops 140 compete here.
        if (e > 140 && rec.score >= bestScore[rec.kind][1]) {
            bestScore[rec.kind][1] = rec.score;
            best[rec.kind][1] = i;
            if (rec.score >= bestAllScore[1]) {
                bestAllScore[1] = rec.score;
                bestAll[1] = i;
            }
        }
    }
}

namespace {

// The opponent beside a shot more than 384 off the shooter's facing: true
// when he is close enough to block the turn.
bool blocksTurnedShot(World& w, int s, int a, int oppTeam)
{
    const PlayerState& p = w.players[s];
    const int n = Team_nearestPlayer_4523E4(w, p.pos, oppTeam, 0, nullptr);
    // With no opponent found, the turned shot counts as blocked.
    if (n < 0)
        return true;
    const PlayerState& o = w.players[n];
    const int t = geom::fold(a, p.facing);
    const int toN = Player_cachedAngle(w, s, n);
    const int u = geom::fold(toN, o.heading);
    const int sp = o.speedCap;
    // At sprint speeds the products leave 32 bits; they wrap as the integer
    // unit does instead of overflowing a signed type.
    const uint32_t lead = (static_cast<uint32_t>(u) << ((sp >> 17) & 31)) << 16;
    const int32_t leadShift = static_cast<int32_t>(lead) >> 6;
    const uint32_t prod =
        (static_cast<uint32_t>(sp) - static_cast<uint32_t>(leadShift)) * static_cast<uint32_t>(t) + 32768u;
    const int y = (static_cast<int32_t>(prod) >> 16) >> 5;
    const bool ownBox = inOwnHalf(w, p.team & 1, p.pos.z) && Pitch_inPenaltyArea(w, p.pos);
    // Reach grows by 176 instead of 128 inside the shooter's own box. Blocking needs the opponent
    // within reach and within 170 of the shot line.
    const int radius = y + (ownBox ? 176 : 128);
    return Player_cachedDistance(w, s, n) < radius && geom::fold(toN, a) <= 170;
}

// Counts how many ascending bounds v exceeds. Example: 600 against {287, 575, 959, 1343} gives 2.
int bandOf(int v, std::initializer_list<int> bounds)
{
    int band = 0;
    for (int bound : bounds) {
        if (v <= bound)
            return band;
        ++band;
    }
    return band;
}

} // namespace

// Scores shots at five goal-mouth points into recs and returns the index of the best (ties go to
// the later point). It returns 0 when every point is rejected. Draws, in order: jitter, aim
// height, side, then per surviving point a chip height and per near opponent up to two more.
int evalShots_546B2C(World& w, int shooter, PassRec recs[5])
{
    const PlayerState& p = w.players[shooter];
    const int team = p.team & 1;
    const TeamState& own = w.teams[team];
    const int oppTeam = own.opponent & 1;
    const TeamState& opp = w.teams[oppTeam];
    const int level = std::clamp(own.aiLevel, 0, 2);
    const int L = w.pitch.halfLength;
    const int a49 = attr(w, shooter, 49);
    // Role 4 shoots with no turn penalty.
    const int tb = p.activeRole == 4 ? 100 : kRateTab[0][a49];
    const int tc = p.activeRole == 4 ? 100 : kRateTab[1][a49];
    // Example: attribute 55 at 0 and level 0 give 124, so the jitter is −62..61; each level halves
    // the doubled part.
    const int spread = ((kRateTab[3][attr(w, shooter, 55)] * 2) >> level) + 16;
    const int jitter = static_cast<int>(Rng_step(w.rng) % static_cast<uint32_t>(spread)) - spread / 2;
    const int longest = kRateTab[2][attr(w, shooter, 56)];

    // Half the distance to the goal-line centre, capped at 216, 184 or 152 by level.
    const int limit = std::min(geom::octLen(std::abs(p.pos.x), L - std::abs(p.pos.z)) >> 1, (2 - level) * 32 + 152);
    const uint32_t r2 = Rng_step(w.rng);
    // On the centre of a goal line the height has no range: the draw is made
    // all the same and the shot stays on the ground.
    const int aimHeight = limit > 0 ? static_cast<int>(r2 % static_cast<uint32_t>(limit)) : 0;
    const int G = w.pitch.goalHalfWidth;
    const bool odd = (Rng_step(w.rng) & 1) != 0;
    const int s0 = odd ? G : -G;
    const int h = odd ? -(G >> 1) : (G >> 1);
    // Example: G 400 on an odd draw gives 376, 200, −384, −200, 0; otherwise the second and fourth
    // points swap sign.
    const int xs[5] = {G - 24, s0 + h, 16 - G, s0 + 3 * h, s0 + 2 * h};
    const int goalZ = w.pitch.goalLineZ[1 - (own.direction & 1)];
    const int ment = mentalityOf(w, team);
    const int oppCount = std::clamp(opp.playersOnPitch, 0, kTeamPlayers);
    const bool inTheirBox = inOpponentsBox(w, team, p.pos);

    int bestIndex = 0;
    int bestScore = -1;
    for (int k = 0; k < 5; ++k) {
        PassRec& rec = recs[k];
        rec.score = 0;
        const Vec3 point{xs[k], aimHeight, goalZ};
        rec.target = point;
        const int a = geom::vecAngle(int64_t{point.x} - p.pos.x, int64_t{point.z} - p.pos.z);
        rec.loft = -1;
        // Capped at the attribute's longest, so for attribute 56 at 10 or below the 1728 rejection
        // never triggers.
        const int length = std::min(geom::octDist(p.pos, point), longest);
        // The jitter comes after the angle, so the aim uses the unjittered point.
        rec.target.x += jitter;
        if (length > 1728) {
            rec.reach = 0;
            continue;
        }
        if (geom::fold(a, p.facing) > 384 && blocksTurnedShot(w, shooter, a, oppTeam)) {
            rec.reach = 0;
            continue;
        }
        const int chipHeight = std::min(length / 2, 88 + static_cast<int>(Rng_step(w.rng) & 15));
        int height = aimHeight;
        int q = 100;
        bool blocked = false;
        // Stops at the first blocking outfield opponent. For opponents in slot 0, each later one
        // overwrites q.
        for (int i = 0; i < oppCount && !blocked; ++i) {
            const int o = opp.onPitch[i];
            if (o < 0 || o >= kRefereeRow)
                continue;
            const int e = Player_cachedDistance(w, shooter, o);
            const int g = geom::fold(Player_cachedAngle(w, shooter, o), a);
            if (w.players[o].slot != 0) {
                blocked = g < std::min(Math_asinRatio(48, e / 2), 85);
                continue;
            }
            const int c48 = Math_asinRatio(48, e / 2);
            const int c80 = Math_asinRatio(80, e / 2);
            // Bit 0 of the opposing team's flags widens the near range from 335 to 431.
            const bool far = e > ((opp.teamFlags & 1) ? 431 : 335);
            bool draw = !far;
            bool chip = false;
            if (g >= c80) {
                q = 100;
            } else if (g > c48) {
                const int quarter = (c80 - c48) >> 2;
                q = g >= c48 + 3 * quarter ? 80 : g < c48 + 2 * quarter ? 40 : 60;
            } else if (far) {
                chip = true;
            } else {
                q = 20;
            }
            // A near opponent draws again: three times in four, a coin picks ground (loft 0) or
            // chip height. Otherwise a poor line (q under 31) forces a chip.
            if (draw) {
                if ((Rng_step(w.rng) & 3) != 0) {
                    if (Rng_step(w.rng) & 1) {
                        rec.loft = 0;
                        height = 0;
                    } else {
                        height = chipHeight;
                    }
                } else if (q < 31) {
                    chip = true;
                }
            }
            // Chip over a near opponent: shots over 768 with him in their nearer half get loft
            // length/16 + 205 (1024 gives 269) and q 40; others get q 20.
            if (chip) {
                height = chipHeight;
                if (length > 768 && e < length / 2) {
                    rec.loft = length / 16 + 205;
                    q = 40;
                } else {
                    q = 20;
                }
            }
        }
        if (blocked) {
            rec.reach = 0;
            continue;
        }
        rec.target.y = height;
        if (oppCount == 0) {
            q = length <= 864 ? 100 : 75;
        } else if (length > 864) {
            // Example: q 80 beyond 864 becomes 60.
            q -= q / 4;
        }
        rec.reach = q;
        if (q == 0)
            continue;
        rec.turnFactor = turnFactor(a, p.facing, tb, tc);
        // Example: length 1000 with attribute 56 at 10 gives 968, band 3.
        const int band = bandOf(length - attr(w, shooter, 56) * 16 + 128, {287, 575, 959, 1343});
        rec.placeBonus = kShotDistanceBonus[band][ment] + (band == 3 && rec.loft >= 205 ? 50 : 0) + (inTheirBox ? 100 : 0);
        const int post = own.direction == 0 ? G : -G;
        const int toPost = geom::vecAngle(int64_t{post} - p.pos.x, int64_t{goalZ} - p.pos.z);
        const int toOther = geom::vecAngle(int64_t{-post} - p.pos.x, int64_t{goalZ} - p.pos.z);
        // Masking keeps the angle between the posts positive across the wrap.
        const int opening = (toPost - toOther) & 1023;
        rec.kindBonus = kShotOpeningBonus[bandOf(opening, {13, 42, 113, 170})][ment];
        const int base = scoreOf(rec.reach, rec.turnFactor, 3);
        // A zero base gives 0, so bonuses never rescue a shot with no turn or reach.
        rec.score = base == 0 ? 0 : ((rec.placeBonus + rec.kindBonus) >> 1) + base;
        if (rec.score >= bestScore) {
            bestScore = rec.score;
            bestIndex = k;
        }
    }
    return bestIndex;
}

} // namespace vd26::sim
