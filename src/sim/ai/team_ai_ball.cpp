// The smaller on-ball decisions of a computer player: releasing a ball won
// at once (goalkeeper distribution, throw-ins, first-time balls), playing a
// ball that drops from the air, a header or volley at a fixed contact
// height, and the re-aim of a lofted pass at the moment of contact.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Indexed by the team's aiLevel clamped to 0..2: levels 0 and 1 add 30, level 2 adds nothing.
constexpr int kDiffAdj[3] = {30, 30, 0};
constexpr int kShotThr[5] = {120, 130, 145, 155, 160};
constexpr int kStateKeeperHolds = 0x201;

struct Thresholds {
    int high;
    int mid;
    int low;
};

Thresholds thresholdsOf(TeamState const& t)
{
    const int adj = kDiffAdj[std::clamp(t.aiLevel, 0, 2)];
    // Example: aiLevel 0 gives 115, 100 and 90.
    return {85 + adj, 70 + adj, 60 + adj};
}

// A candidate pass: the records, the best indices and the team.
struct Passes {
    PassRec recs[kTeamPlayers];
    // ps.score maps any index outside 0..kTeamPlayers-1, such as -1, to a score of 0.
    int best[3][2] = {};
    int bestAll[2] = {};

    int score(int i) const { return i >= 0 && i < kTeamPlayers ? recs[i].score : 0; }
};

struct Aim {
    // The three values become the first words of the four-word record that Kick_planToPoint takes,
    // with the fourth word 0.
    int len = 0;
    int dx = 0;
    int dz = 0;
};

Aim aimFrom(Vec3 const& from, Vec3 const& to)
{
    const int dx = to.x - from.x;
    const int dz = to.z - from.z;
    return {geom::octLen(dx, dz), dx, dz};
}

void planToPoint(World& w, int row, Aim const& a, Vec3 const* point, int power, int height, int kickClass,
                 int animKind, int flag, int mode)
{
    int rec[4] = {a.len, a.dx, a.dz, 0};
    Kick_planToPoint(w, row, rec, point, power, height, 0, kickClass, animKind, flag, mode);
}

// A goalkeeper distributing from his hands: power at least 114, the
// animation by the length (and at least 142 for the middle one).
int keeperAnim(int length, int& power)
{
    power = std::max(power, 114);
    // Example: length 1000 and power 50 give anim 9 with power 142. Length 2000 gives anim 8 with
    // at least 114.
    if (length > 1920)
        return 8;
    if (length <= 720)
        return 10;
    power = std::max(power, 142);
    return 9;
}

// Like keeperAnim, but without the long-range animation.
int keeperAnimShort(int length, int& power)
{
    power = std::max(power, 114);
    if (length <= 720)
        return 10;
    power = std::max(power, 142);
    return 9;
}

} // namespace

void TeamAI_onBallWon_4DC614(World& w, int row, int animKind)
{
    PlayerState& p = w.players[row];
    const int team = p.team & 1;
    TeamState& T = w.teams[team];
    T.designatedReceiver = -1;
    const bool ownThird = action::inOwnThird(w, team, p.pos.z);
    const bool attThird = action::inAttackingThird(w, team, p.pos.z);
    const bool keeperHolds = p.stateId == kStateKeeperHolds;
    // The pass bar depends on the third: 85 in the own third, 70 in the attacking third and 60
    // between, or 70 whenever the keeper holds the ball. The difficulty adjustment is then added.
    int h = ownThird ? 85 : attThird ? 70 : 60;
    if (keeperHolds)
        h = 70;
    h += kDiffAdj[std::clamp(T.aiLevel, 0, 2)];
    if (T.humanControllers == 0 && T.receiver == row)
        T.receiver = -1;

    Passes ps;
    evalPasses_54628C(w, row, ps.recs, ps.best, ps.bestAll, ownThird ? 2 : -1);
    // best[0][1] is preferred and best[0][0] is the fallback. An invalid index scores 0, which
    // never reaches h (at least 60), so the clamp only guards the read.
    int cand = ps.best[0][1];
    if (ps.score(cand) < h)
        cand = ps.best[0][0];
    const PassRec& rec = ps.recs[std::clamp(cand, 0, kTeamPlayers - 1)];
    Aim aim = aimFrom(p.pos, rec.target);
    const bool throwIn = w.match.phase == kPhaseThrowIn;
    int power = 0;
    int kickClass = 1;
    int anim = animKind;

    if (ps.score(cand) >= h && aim.len > 47) {
        T.designatedReceiver = T.onPitch[cand];
        if (throwIn) {
            // A throw-in power is 3/64 of the length plus 171. Example: 640 gives 30 and then 201.
            // If the keeper holds the ball, keeperAnim first raises it to 114, giving 285.
            power = aim.len / 32 + aim.len / 64;
            if (keeperHolds)
                anim = keeperAnim(aim.len, power);
            Motion_faceVector(w, row, aim.dx, aim.dz);
            power += 171;
            kickClass = 9;
        } else {
            power = rec.loft;
            if (keeperHolds) {
                anim = keeperAnim(aim.len, power);
            } else if (rec.loft == 0) {
                kickClass = 2;
                power = aim.len / 8;
            }
        }
    } else if (throwIn) {
        // Bit 0x2 is raised only for the duration of the search.
        p.flags |= 2;
        const int q = Team_nearestToBall_4522FC(w, team, 0);
        p.flags &= ~2;
        const int toGoal = (T.direction & 1) == 1 ? -1200 : 1200;
        if (q < 0) {
            // With no team-mate found, he throws 1200 toward the attacked goal and 600 toward his
            // own touchline side.
            aim = {1200, p.pos.x < 1 ? -600 : 600, toGoal};
            T.designatedReceiver = -1;
            if (keeperHolds) {
                power = 142;
                anim = 9;
            } else {
                power = 55;
            }
        } else {
            const int len = std::min(Player_cachedDistance(w, row, q), 1200);
            int v[4];
            const Vec3& qp = w.players[q].pos;
            Math_polarRecord(len, atan2i(qp.x - p.pos.x, qp.z - p.pos.z), v);
            aim = {len, v[1], v[2]};
            T.designatedReceiver = q;
            power = len / 32 + len / 64;
            // Very short throws, under 32, fall back to an eighth of the length. Example: 20 gives
            // 2 before the 171 is added.
            if (power == 0)
                power = len / 8;
            if (keeperHolds)
                anim = keeperAnimShort(len, power);
        }
        Motion_faceVector(w, row, aim.dx, aim.dz);
        power += 171;
        kickClass = 9;
    } else {
        const uint32_t r = Rng_step(w.rng);
        // Random angle: up to 127 below 576 or 64, depending on direction. The point lies
        // halfLength from the ball on that heading.
        const int a = (T.direction & 1) == 1 ? 576 - static_cast<int>(r & 127) : 64 - static_cast<int>(r & 127);
        const Vec3& b = w.ball.pos;
        const int L = w.pitch.halfLength;
        const Vec3 P{b.x + geom::mulRound(L, geom::sin10(a)), b.y, b.z + geom::mulRound(L, geom::cos10(a))};
        const int q = Team_nearestPlayer_4523E4(w, P, team, p.slotKey, nullptr);
        if (q < 0) {
            aim = aimFrom(b, P);
        } else {
            aim = aimFrom(b, w.players[q].pos);
            // The aim at the team-mate is lengthened by 1/16 of its length along +z, and the
            // length is recomputed.
            aim.dz += aim.len / 16;
            aim.len = geom::octLen(aim.dx, aim.dz);
        }
        T.designatedReceiver = q;
        // Power is 3/16 of the length with a floor of 114.
        power = std::max(aim.len / 8 + aim.len / 16, 114);
        kickClass = 1;
        if (keeperHolds)
            anim = keeperAnim(aim.len, power);
    }
    // The last-but-one flag is 1 when the player is off the ground.
    planToPoint(w, row, aim, nullptr, power, -1, kickClass, anim, p.pos.y > 0 ? 1 : 0, 2);
    Player_setState(w, row, 0x300, 0, 0, false, false);
}

void TeamAI_planAirKick_4DCAC8(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = p.team & 1;
    TeamState& T = w.teams[team];
    const Thresholds thr = thresholdsOf(T);
    T.designatedReceiver = -1;
    Passes ps;
    evalPasses_54628C(w, row, ps.recs, ps.best, ps.bestAll, 2);
    PassRec shots[5];
    const int bestShot = evalShots_546B2C(w, row, shots);
    // The fallback is bestAll[1] when it reaches the middle bar, otherwise bestAll[0].
    const int fallback = ps.score(ps.bestAll[1]) >= thr.mid ? ps.bestAll[1] : ps.bestAll[0];
    const BallState& b = w.ball;
    // 1 while the ball still has more than 25 ticks to go before its descent stamp.
    const int airborne = b.pathAge + 25 < b.descent142Stamp ? 1 : 0;

    const bool inOppBox = !action::inOwnHalf(w, team, p.pos.z) && Pitch_inPenaltyArea(w, p.pos);
    // The one-touch player, or anyone in the opponents' box, shoots at the best shot target. The
    // aim runs from the descent point and the power is capped at 1600, or -1 for a negative loft.
    if (ai::oneTouchPlayer(T) == row || inOppBox) {
        const PassRec& s = shots[bestShot];
        const Vec3 target = s.target;
        const int power = s.loft < 0 ? -1 : std::min(s.loft, 1600);
        const Aim aim{0, target.x - b.descent142Pos.x, target.z - b.descent142Pos.z};
        planToPoint(w, row, aim, &target, power, target.y, 4, 6, airborne, 2);
        return;
    }
    // A pass needs the low bar. best[0][1] is used if it reaches the middle bar, else the
    // fallback. Lofted power is an eighth of the length plus 142, capped at 1600; a ground pass
    // gets 0.
    const int choice = ps.score(ps.best[0][1]) >= thr.mid ? ps.best[0][1] : fallback;
    if (ps.score(choice) >= thr.low) {
        const PassRec& r = ps.recs[choice];
        const Aim aim = aimFrom(p.pos, r.target);
        T.designatedReceiver = T.onPitch[choice];
        const int power = r.loft != 0 ? std::min(aim.len / 8 + 142, 1600) : 0;
        planToPoint(w, row, aim, nullptr, power, -1, 4, 6, airborne, 2);
        return;
    }
    // Clearance: 2880 toward the centre of the opponents' goal line from the
    // descent point.
    const int goalZ = w.pitch.goalLineZ[1 - (T.direction & 1)];
    int u[4];
    // u[1] and u[2] are the x and z parts of the 2880 vector.
    Math_polarRecord(2880, atan2i(-p.pos.x, goalZ - p.pos.z), u);
    const Vec3& d = b.descent142Pos;
    const Vec3 P{d.x + u[1], d.y, d.z + u[2]};
    const int q = Team_nearestPlayer_4523E4(w, P, team, p.slotKey, nullptr);
    Aim aim;
    if (q < 0) {
        aim = {geom::octLen(u[1], u[2]), u[1], u[2]};
    } else {
        // With a team-mate near the point, the aim goes to x = 0 on the goal line. It is pushed on
        // by 1/16 of that team-mate's distance from the descent point.
        const int dz = goalZ - p.pos.z + geom::octDist(w.players[q].pos, d) / 16;
        aim = {geom::octLen(-p.pos.x, dz), -p.pos.x, dz};
    }
    T.designatedReceiver = q;
    planToPoint(w, row, aim, nullptr, std::min(aim.len / 8 + 142, 1600), -1, 4, 6, airborne, 2);
}

// Returns 1 once a kick is planned and 0 when nothing is planned. The order is: one-touch shot,
// then a cross from the attacking third outside the box, then a shot, then the pass ladder.
int TeamAI_tryHeaderPass_4DF2CC(World& w, int row, int contactHeight)
{
    PlayerState& p = w.players[row];
    const int team = p.team & 1;
    TeamState& T = w.teams[team];
    TeamState& O = w.teams[T.opponent & 1];
    const Thresholds thr = thresholdsOf(T);
    const int level = std::clamp(T.aiLevel, 0, 2);
    const int L = w.pitch.halfLength;
    T.designatedReceiver = -1;
    const bool humanReceiver = words::validPlayer(T.receiver) && w.players[T.receiver].controller != 0;
    const bool ownThird = action::inOwnThird(w, team, p.pos.z);
    const bool attThird = action::inAttackingThird(w, team, p.pos.z);
    const bool oppHalf = !action::inOwnHalf(w, team, p.pos.z);
    const bool inOppBox = oppHalf && Pitch_inPenaltyArea(w, p.pos);
    const bool ballInOwnBox = action::inOwnHalf(w, team, w.ball.pos.z) && Pitch_inPenaltyArea(w, w.ball.pos);
    const int chaser = ai::ballChaser(O);
    // With no opposing chaser the distance reads 2400, so the pressure test below fails.
    const int chaserDist = words::validPlayer(chaser) ? Player_cachedDistance(w, row, chaser) : 2400;

    Passes ps;
    evalPasses_54628C(w, row, ps.recs, ps.best, ps.bestAll, ownThird ? 2 : -1);
    PassRec shots[5];
    const int bestShot = evalShots_546B2C(w, row, shots);
    if (T.humanControllers == 0 && T.receiver == row)
        T.receiver = -1;

    const int goalZ = w.pitch.goalLineZ[1 - (T.direction & 1)];
    const int toGoal = goalZ > 0 ? 1 : -1;
    Vec3 target{};
    Vec3 const* point = nullptr;
    int power = 0;
    int flags = 64;
    bool shoot = ai::oneTouchPlayer(T) == row;
    if (!shoot) {
        const bool outnumbered = !ballInOwnBox && action::outnumbered(w, team, oppHalf);
        const uint32_t r = Rng_step(w.rng);
        bool crossed = false;
        const int c0 = ps.best[0][0];
        // The random reach runs from L - 240 down to L - 1088. Example: r % 54 = 10 gives L - 400.
        // Anyone beyond L - 432 always qualifies.
        if (attThird && !inOppBox && ps.score(c0) > 0 &&
            (std::abs(p.pos.z) > L - 16 * static_cast<int>(r % 54) - 240 || std::abs(p.pos.z) > L - 432)) {
            PassRec& rec = ps.recs[c0];
            crossed = true;
            // When the target is outside the penalty area, the cross is dropped half the time.
            if (!Pitch_inPenaltyArea(w, rec.target) && (Rng_step(w.rng) & 1) == 0)
                crossed = false;
            if (crossed) {
                rec.target.z += 192 * toGoal;
                const Aim a = aimFrom(p.pos, rec.target);
                target = rec.target;
                // Crosses of 720 or more keep the record's loft. Shorter ones go to the team-mate
                // nearest the penalty spot, 192 beyond him. With none within 960, nothing is
                // planned.
                if (a.len >= 720) {
                    power = rec.loft;
                    T.designatedReceiver = T.onPitch[c0];
                } else {
                    const Vec3 spot{0, 0, w.pitch.spotZ[1 - (T.direction & 1)]};
                    int dist = 0;
                    const int q = Team_nearestPlayer_4523E4(w, spot, team, 255, &dist);
                    if (q < 0 || geom::octDist(w.players[q].pos, spot) > 960)
                        return 0;
                    T.designatedReceiver = q;
                    target = w.players[q].pos;
                    target.z += 192 * toGoal;
                    rec.loft = aimFrom(p.pos, target).len / 8 + 114;
                    power = rec.loft;
                }
                // The cross power is clamped to 228..1600, and a low loft is raised in the record
                // as well.
                if (power < 228)
                    power = rec.loft = 228;
                else if (power > 1600)
                    power = 1600;
                flags = 32;
            }
        }
        if (!crossed) {
            // The header is passed up while a receiver is already waiting: a human one, or any
            // receiver on an all-computer team.
            if (humanReceiver || (T.humanControllers == 0 && T.receiver >= 0))
                return 0;
            // Example: mentality 2 gives 145 / 2 = 72, plus 8 for level 1 and 14, making 94.
            const int shotThr = kShotThr[std::clamp(T.mentality, 0, 4)] / 2 + 8 * level + 14;
            if (inOppBox || shots[bestShot].score >= shotThr) {
                shoot = true;
            } else {
                int choice = -1;
                // The first index to reach its bar wins. The mid-bar tries at best[0] happen only
                // when the chaser is within 287 and the team is outnumbered.
                auto pick = [&](int i, int t) {
                    if (choice < 0 && ps.score(i) >= t)
                        choice = i;
                };
                pick(ps.best[0][1], thr.high);
                pick(ps.best[0][0], thr.high);
                if (chaserDist <= 287 && outnumbered) {
                    pick(ps.best[0][1], thr.mid);
                    pick(ps.best[0][0], thr.mid);
                }
                pick(ps.best[1][1], thr.mid);
                pick(ps.best[1][0], thr.mid);
                if (choice < 0)
                    return 0;
                const PassRec& rec = ps.recs[choice];
                target = rec.target;
                T.designatedReceiver = T.onPitch[choice];
                const int len = aimFrom(p.pos, target).len;
                if (rec.loft == 0) {
                    // Ground power is 5/128 of the length. Example: 1280 gives 10 + 40 = 50.
                    power = len / 128 + len / 32;
                    flags = 32;
                } else {
                    power = std::min(rec.loft, 1600);
                    flags = 16;
                }
            }
        }
    }
    if (shoot) {
        const PassRec& s = shots[bestShot];
        target = s.target;
        point = &target;
        const int len = aimFrom(p.pos, target).len;
        // A shot passes its target point, so the target height and mode 3 are used.
        power = s.loft != 0 ? s.loft : len / 128 + len / 32;
        flags = 64;
    }
    const Aim aim = aimFrom(p.pos, target);
    const KickChoice k = kickList_4D175C(p.facing, p.pos.y, contactHeight, p.slot == 0, flags, aim.dx, aim.dz);
    planToPoint(w, row, aim, point, power, point ? target.y : -1, k.kickClass, k.animKind, p.pos.y > 0 ? 1 : 0,
                point ? 3 : 2);
    if (T.humanControllers != 0)
        return 1;
    // On an all-computer team, a short class-2 header in the opponents' half by a player with
    // runKind 6 makes him his own receiver.
    if (k.kickClass == 2 && oppHalf && aim.len <= 239 && p.runKind == 6)
        T.receiver = row;
    return 1;
}

// Always returns 0. It re-aims only a kick with launch kind 4 or 6 while a valid designated
// receiver exists. The reachable heading window comes from the foot tables and is mirrored for a
// left-foot kick.
int TeamAI_replanShot_4DCE94(World& w, int row)
{
    if (!words::validPlayer(row))
        return 0;
    PlayerState& p = w.players[row];
    const TeamState& T = w.teams[p.team & 1];
    const int d = T.designatedReceiver;
    KickBlock& k = p.kick;
    if (!words::validPlayer(d) || (k.launchKind != 4 && k.launchKind != 6))
        return 0;
    static constexpr int kLow[4] = {-82, 85, 199, 381};
    static constexpr int kHigh[4] = {82, 196, 381, -381};
    int a = k.kickFoot < 4 ? kLow[k.kickFoot] : 0;
    int b = k.kickFoot < 4 ? kHigh[k.kickFoot] : 0;
    if (k.kickFlags & kKickLeft) {
        a = -a;
        b = -b;
    }
    const int e1 = geom::signed10(k.kickHeading + a);
    const int e2 = geom::signed10(k.kickHeading + b);
    const int lo = std::min(e1, e2);
    const int hi = std::max(e1, e2);

    Vec3 target = w.players[d].pos;
    // The target is the receiver pushed 1/16 of his distance along +z.
    target.z += Player_cachedDistance(w, row, d) / 16;
    int dx = target.x - p.pos.x;
    int dz = target.z - p.pos.z;
    int O = geom::octLen(dx, dz);
    const int R = std::clamp(O, 80, 800);
    const int u = atan2i(dx, dz);
    const bool powered = k.kickPower != 0;
    int angle = u;
    bool atAngle = true;
    // A heading outside the window is clamped to its nearer edge. A powered kick is then replanned
    // at once at that edge, or straight when inside, with power O / 4.
    if (u < lo || u > hi) {
        angle = u < lo ? lo : hi;
        if (powered) {
            int v[4];
            Math_polarRecord(O, angle, v);
            Kick_planToPoint(w, row, v, nullptr, O / 4, -1, 0, 4, 6, 1, 2);
            return 0;
        }
    } else {
        if (powered) {
            int v[4] = {O, dx, dz, u};
            Kick_planToPoint(w, row, v, nullptr, O / 4, -1, 0, 4, 6, 1, 2);
            return 0;
        }
        // An unpowered kick inside the window is moved only when its length falls outside 80..800.
        // It is then put at the clamped length R on the same heading.
        atAngle = O < 80 || O > 800;
    }
    if (atAngle) {
        target = {p.pos.x + geom::mulRound(R, geom::sin10(angle)), target.y,
                  p.pos.z + geom::mulRound(R, geom::cos10(angle))};
        dx = target.x - p.pos.x;
        dz = target.z - p.pos.z;
        O = geom::octLen(dx, dz);
    }
    target.y = -192;
    int rec[4] = {O, dx, dz, 0};
    // Example: O = 2560 passes 20 << 16; anything under 1920 passes 15 << 16.
    Kick_plan(w, row, rec, 5, 1, &target, (O < 1920 ? 15 : O / 128) << 16, 0, 0, 4, 6, 1, 3);
    return 0;
}

} // namespace vd26::sim
