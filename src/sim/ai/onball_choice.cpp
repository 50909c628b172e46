// The computer holder's choice of what to do with the ball: shoot, pass,
// cross, clear, flick, try a skill move or dribble on; with the dribble
// direction past a challenger and the request-to-kick step they share. The
// tests run in a fixed order with their draws where they stand: the order is
// part of the replay.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/ball/ball.hpp"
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

// One skill-move candidate. When it is picked, its id goes into the low half of dribbleWord. The
// chaser distance must lie in cMin..cMax, the direction offset in the d window and the
// chaser-facing offset in the f window, and every set bit must pass skillBitsPass.
struct SkillPick {
    int id;
    int dLo, dHi;
    int cMin, cMax;
    int fLo, fHi;
    int bits;
};

constexpr SkillPick kSkillPick[17] = {
    {109, -128, -57, 64, 240, 128, 384, 0x2D},  {110, 57, 128, 64, 240, -384, -128, 0x2B},
    {112, -128, -57, 64, 240, 128, 384, 0x2B},  {111, 57, 128, 64, 240, -384, -128, 0x2D},
    {107, -43, 43, 64, 176, 469, -469, 0},      {106, -43, 43, 64, 176, 469, -469, 0},
    {117, -100, 100, 80, 288, -512, -398, 0x08}, {116, -100, 100, 80, 288, 398, 512, 0x08},
    {125, -57, 57, 128, 240, 469, -469, 0x08},  {124, -57, 57, 128, 240, 469, -469, 0x08},
    {119, 0, 85, 96, 240, -512, -370, 0x20},    {118, -85, 0, 96, 240, 370, 512, 0x20},
    {126, -128, -14, 48, 192, 341, 512, 0x68},  {127, 14, 128, 48, 192, -512, -341, 0x68},
    {437, -256, -128, 32, 160, -512, 512, 0x10}, {436, 128, 256, 32, 160, -512, 512, 0x10},
    {115, -384, 384, 32, 288, -512, 512, 0x30},
};

// A window whose low end is above its high end wraps round: lo 469 with hi -469 takes 500 and
// rejects 0. When lo equals hi, every value except lo passes.
bool inWindow(int v, int lo, int hi)
{
    return lo < hi ? (lo <= v && v <= hi) : (v > lo || v < hi);
}

bool ownHalfOf(World const& w, int team, int z)
{
    // With direction 1 the own half is z >= 0, otherwise it is z < 0, so z = 0 belongs to the
    // direction-1 team.
    return (z >= 0) == (w.teams[team].direction == 1);
}

// Bits from 0 upward; the first failing bit stops the test (and so the
// draw of bit 7).
bool skillBitsPass(World& w, int q, int k, int bits)
{
    const PlayerState& p = w.players[q];
    const int team = p.team & 1;
    const bool S = w.teams[team].direction == 1;
    const int W = w.pitch.halfWidth;
    const int L = w.pitch.halfLength;
    const int x = p.pos.x;
    // Bit 0 needs the player outside the own half or at least two thirds of halfLength deep. Bits
    // 1 and 2 match the side of x against direction, and bit 3 matches |signed10(facing)| above
    // 256 against it. Bit 4 needs the chaser in state kind 1. Bit 5 needs |x| within three
    // quarters of halfWidth, bit 6 at least half of it. Bit 7 is a 5-in-100 draw. For 0x2D, bits
    // 0, 2, 3 and 5 are tested.
    for (int b = 0; b < 8; ++b) {
        if ((bits & (1 << b)) == 0)
            continue;
        bool ok = false;
        switch (b) {
        case 0: ok = !ownHalfOf(w, team, p.pos.z) || 3 * std::abs(p.pos.z) >= 2 * L; break;
        case 1: ok = (x < 0) == S; break;
        case 2: ok = (x > 0) == S; break;
        case 3: ok = (std::abs(geom::signed10(p.facing)) > 256) == S; break;
        case 4: ok = k >= 0 && Player_isState100Kind1(w, k); break;
        case 5: ok = 4 * std::abs(x) <= 3 * W; break;
        case 6: ok = 2 * std::abs(x) >= W; break;
        default: ok = Rng_step(w.rng) % 100 < 5; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

void polar(int length, int angle, int out[4])
{
    // Fills out in the length, x, z, angle order that dv_ and the aim arrays are read in.
    Math_polarRecord(length, angle, out);
}

} // namespace

namespace action {

bool inOwnHalf(World const& w, int team, int z)
{
    return ownHalfOf(w, team, z);
}

bool inOwnThird(World const& w, int team, int z)
{
    // z is flipped when direction bit 0 is clear, so a larger zn lies toward the own goal. On a
    // pitch 6000 long, the own third starts past zn 1000.
    const int zn = (w.teams[team].direction & 1) == 0 ? -z : z;
    return zn > w.pitch.length / 6;
}

bool inAttackingThird(World const& w, int team, int z)
{
    const int zn = (w.teams[team].direction & 1) == 0 ? -z : z;
    return zn < -(w.pitch.length / 6);
}

bool outnumbered(World& w, int team, bool inOppHalf)
{
    const TeamState& t = w.teams[team];
    // The one draw is always taken before any test. diff is opponents behind the ball minus own
    // players ahead. With at most one ahead: diff 2 gives a 3-in-4 chance, diff 3 gives 15 in 16,
    // and 4 or more gives 127 in 128. With two ahead, a diff of 5 or more gives 1 in 2.
    const uint32_t r1 = Rng_step(w.rng);
    const int diff = ai::behindBallCount(w.teams[t.opponent & 1]) - ai::aheadOfBallCount(w.teams[team]);
    const int a = ai::aheadOfBallCount(w.teams[team]);
    bool set = false;
    if (a <= 1 && diff == 2)
        set = (r1 & 3) != 0;
    else if (a <= 1 && diff == 3)
        set = (r1 & 15) != 0;
    else if (a <= 1 && diff >= 4)
        set = (r1 & 127) != 0;
    else if (a == 2 && diff >= 5)
        set = (r1 & 1) != 0;
    if (!set)
        set = !inOppHalf && a < (t.playersOnPitch >> 1) && (r1 & 15) != 0;
    return set;
}

} // namespace action

// Turns the frame's request into a planned kick. kickList picks the class and animation from
// facing, heights and flags. Kick_planToPoint plans the kick, and the player enters state 0x300. A
// reqClass of 3 on entry means a kick to reqTarget, and a requested animation 7 is kept over the
// list's choice.
void frameKick_4DD070(World& w, int row, ActFrame& f)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[p.team & 1];
    int flags = 64;
    if (f.reqClass != 3) {
        // Power is held to 0..1600. Class 1 gives flags 16, other classes 32, and a point kick 64.
        f.reqPower = std::clamp(f.reqPower, 0, 1600);
        flags = f.reqClass == 1 ? 16 : 32;
    }
    // Twenty ticks of the forecast as it stands: no extension.
    Vec3 ahead = w.ball.pos;
    Ball_predictPos(w, 20, false, &ahead);
    const KickChoice e =
        kickList_4D175C(p.facing, p.pos.y, ahead.y, p.slot == 0, flags, f.reqAim.x, f.reqAim.z);
    const bool toPoint = f.reqClass == 3;
    f.reqClass = e.kickClass;
    if (f.reqAnim != 7)
        f.reqAnim = e.animKind;
    Vec3 const* point = nullptr;
    int height = -1;
    int airborne = p.pos.y > 0 ? 1 : 0;
    if (toPoint && f.reqTarget != nullptr) {
        point = f.reqTarget;
        height = point->y;
        airborne = 0;
        // A point kick with no power becomes a class-2 ground kick. Power at or below target
        // height plus 15 is raised to height plus 16: a target at y 40 with power 50 becomes 56.
        if (f.reqPower == 0) {
            f.reqClass = 2;
            f.reqAnim = 0;
        } else if (f.reqPower > 0 && f.reqPower <= height + 15) {
            f.reqPower = height + 16;
        }
    }
    int aim[4] = {f.reqAim.length, f.reqAim.x, f.reqAim.z, f.reqAim.heading};
    Kick_planToPoint(w, row, aim, point, f.reqPower, height, 0, f.reqClass, f.reqAnim, airborne, toPoint ? 3 : 2);
    Player_setState(w, row, 0x300, 0, 0, false, false);
    // The aim is made absolute only after the plan has taken the signed copy.
    f.reqAim.x = std::abs(f.reqAim.x);
    f.reqAim.z = std::abs(f.reqAim.z);
    // A computer team keeps the kicker as receiver after a short ground pass in the opponents'
    // half from run kind 6; hold then waits for the return.
    if (t.humanControllers == 0 && f.inOppHalf && f.reqClass == 2 && f.reqAim.length <= 239 && p.runKind == 6)
        t.receiver = row;
}

// Writes a dribble step into out and may record a skill move. k is the chaser, c its distance and
// d its angle. o starts at the goal, or at the wing on the third line when the player is deep in
// the own half, pressed and not wide.
void dribbleDir_4DC0D8(World& w, int row, int k, int c, int d, bool evade, int out[4])
{
    PlayerState& q = w.players[row];
    const int team = q.team & 1;
    const TeamState& t = w.teams[team];
    const int W = w.pitch.halfWidth;
    const int L = w.pitch.halfLength;
    const int end = t.direction & 1;
    const int sideSign = q.pos.x < 0 ? -1 : 1;
    const int deep = end == 0 ? -q.pos.z : q.pos.z;
    int o;
    if (ownHalfOf(w, team, q.pos.z) && deep > w.pitch.length / 4 && c < 320 && std::abs(q.pos.x) < 1056) {
        o = geom::vecAngle(int64_t{sideSign} * (W - 192), int64_t{w.pitch.thirdLine[end]} - q.pos.z);
    } else {
        const int gx = (t.teamFlags & ai::kAttackingSituation) ? sideSign * (W - 192) : 0;
        o = geom::vecAngle(int64_t{gx} - q.pos.x, int64_t{w.pitch.goalLineZ[1 - end]} - q.pos.z);
    }

    // K is the half-width of the chaser's cone: 228 inside 160, otherwise from Math_asinRatio,
    // never below 85. M caps the bend at 100.
    int K = c < 160 ? 228 : Math_asinRatio(128, c / 2);
    K = std::max(K, 85);
    const int M = std::min(K, 100);
    // l is the goal direction relative to the chaser on a 1024 circle. When evading, a chaser
    // across the path sends the step half a turn from d, offset by K. Otherwise o bends round the
    // cone: with K 85 and l 100, o becomes d + 85.
    const int l = (o - d) & 1023;
    if (l > 512) {
        if (evade && l < 839) {
            polar(24, d + K - 512, out);
            return;
        }
        o = l < 853 ? o - M : d - K;
    } else {
        if (evade && l > 185) {
            polar(24, d - K - 512, out);
            return;
        }
        if (l > 171)
            o += M;
        else if (l > 0)
            o = d + K;
        else
            o = d - K;
    }

    // Reservoir pick: each candidate that passes takes a draw and replaces the pick with chance 1
    // in n, so each of the n passing skills is equally likely. Level 0 skips this and draws
    // nothing.
    int picked = 0xFFFF;
    if (t.aiLevel != 0) {
        const int dOff = d - q.facing;
        const int kFacing = k >= 0 ? w.players[k].facing : 0;
        const int fOff = kFacing - q.heading;
        int n = 0;
        for (const SkillPick& s : kSkillPick) {
            if (c < s.cMin || c > s.cMax || !inWindow(dOff, s.dLo, s.dHi) || !inWindow(fOff, s.fLo, s.fHi) ||
                !skillBitsPass(w, row, k, s.bits))
                continue;
            const uint32_t r = Rng_step(w.rng);
            ++n;
            if (r % static_cast<uint32_t>(n) == 0)
                picked = s.id;
        }
    }
    // The chaser angle goes in the high half, and the skill id (0xFFFF for none) in the low half.
    q.dribbleWord = static_cast<int32_t>((static_cast<uint32_t>(d) << 16) | static_cast<uint32_t>(picked));
    if (picked != 0xFFFF) {
        polar(24, o, out);
        return;
    }

    const int bx = w.ball.pos.x;
    const int bz = w.ball.pos.z;
    // Near the touchline the direction is snapped to 0 or 512 within the half circle tested for
    // the ball's side. Near the goal line it is snapped to 0 or ±256, but only in the own half or
    // when |bx| < 228. In a corner o is kept.
    const bool nearGoalLine = std::abs(bz) >= L - 128;
    const bool nearTouch = std::abs(bx) >= W - 128;
    int B = o;
    if (nearGoalLine && nearTouch) {
        B = o;
    } else if (nearTouch) {
        const int o1 = o & 1023;
        if (bx > 0 && o1 <= 512)
            B = o1 < 256 ? 0 : 512;
        else if (bx < 0 && o1 > 512)
            B = o1 < 769 ? 0 : 512;
        else
            B = geom::signed10(o1);
    } else if (nearGoalLine && (ownHalfOf(w, team, q.pos.z) || std::abs(bx) < 228)) {
        const int u = (o + 256) & 1023;
        if (bz > 0 && u <= 512)
            B = u == 0 ? 0 : u < 256 ? -256 : 256;
        else if (bz < 0 && u > 512)
            B = u < 769 ? -256 : 256;
        else
            B = geom::signed10(u);
    }

    const int attack = end == 1 ? 512 : 0;
    // A sprint is asked for only above level 0. It needs B more than 171 from d by geom::fold
    // while heading lies within 84 of B. The player must also be in the own half, not deep, or
    // wide with B more than 170 off the attack direction.
    if (geom::fold(d, B) > 171 && geom::fold(q.heading, B) <= 84 && t.aiLevel != 0 &&
        (ownHalfOf(w, team, q.pos.z) || std::abs(q.pos.z) <= L - 864 ||
         (std::abs(q.pos.x) >= 1056 && geom::fold(B, attack) > 170)))
        Player_requestSprint(w, row);
    polar(24, B, out);
}

} // namespace vd26::sim

namespace vd26::sim {

namespace {

// Touches allowed before release, indexed by attribute 50 clamped to 0..19.
constexpr int kDribbleBudget[20] = {1, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 11, 13, 15, 18, 19, 20, 21, 22};
// Indexed by the chaser's sector around the heading, from 0 straight ahead to 4 behind. hold
// scales the reach into its chase threshold; holdOrRelease uses the close distance.
constexpr int kSectorReach[8] = {384, 336, 288, 288, 192, 288, 288, 336};
constexpr int kSectorClose[8] = {288, 288, 240, 240, 192, 240, 240, 288};
// setUp adds 44 and 8 per level, so mentality 2 at level 1 needs a shot score of 197.
constexpr int kShotThr[5] = {120, 130, 145, 155, 160};
// Levels 0 and 1 raise every pass threshold by 30, giving 115, 100 and 90.
constexpr int kDiffAdj[3] = {30, 30, 0};
constexpr int kPassThrHigh = 85;
constexpr int kPassThrMid = 70;
constexpr int kPassThrLow = 60;

// One call of the holder's choice: the frame and its working values.
class OnBall {
public:
    OnBall(World& w, int row)
        : w_(w), row_(row), p_(w.players[row]), team_(p_.team & 1), T_(w.teams[team_]),
          O_(w.teams[T_.opponent & 1]), oppTeam_(T_.opponent & 1)
    {
    }

    int run();

private:
    enum class Next { Step7, Step8, Step8_2, Hold, Dribble, Step10, Step11 };

    World& w_;
    int row_;
    PlayerState& p_;
    int team_;
    TeamState& T_;
    TeamState& O_;
    int oppTeam_;

    ActFrame f_;
    // Pass records indexed by on-pitch position; best_ and bestAll_ hold indices into it.
    PassRec recs_[kTeamPlayers];
    PassRec shots_[5];
    int best_[3][2] = {};
    int bestAll_[2] = {};
    // Lets passes be scored once per call, so the excluded index of the first evaluate is the one
    // that holds.
    bool evaluated_ = false;
    int choice_ = 0;
    // Length, x, z, angle. setUp presets it toward goal, and later steps overwrite it before it is
    // read.
    int dv_[4] = {};

    bool humanReceiver_ = false;
    int thrHigh_ = 0, thrMid_ = 0, thrLow_ = 0;
    int keeperNear_ = 336, keeperDist_ = 2400;
    int chaser_ = -1, chaserAngle_ = 0, chaserDist_ = 2400;
    bool ownThird_ = false, attThird_ = false, oppHalf_ = false, inOppBox_ = false, ballInOwnBox_ = false;
    int nAhead_ = 0, nPress_ = 0;
    int bestShot_ = -1, shotThr_ = 0;
    bool outnumbered_ = false;
    int level_ = 0, ment_ = 0;
    int attack_ = 0, ownGoal_ = 512, goalZ_ = 0;
    int budget_ = 0, sector_ = 0;
    Vec3 fallbackShot_{};

    uint32_t draw() { return Rng_step(w_.rng); }
    bool humans() const { return T_.humanControllers != 0; }
    int possTime() const { return words::possessionTime(w_); }
    // An index out of range, such as -1, reads as 0 and fails every positive threshold.
    int score(int i) const { return i >= 0 && i < kTeamPlayers ? recs_[i].score : 0; }
    bool hasShot() const { return bestShot_ >= 0; }
    int shotScore() const { return hasShot() ? shots_[bestShot_].score : 0; }
    // A lofted pass from list position 0 does not count.
    bool passOk(int i, int thr) const { return score(i) >= thr && (recs_[i].loft == 0 || i != 0); }

    void setUp();
    void evaluate(int excluded);
    void evaluateDefault() { evaluate(ownThird_ ? 2 : -1); }
    int shoot(int k);
    int passExec(int chosen);
    int pass(int chosen);
    int hoof();
    int kick();
    void aimAt(Vec3 const& t);
    int hold();
    int pressing();
    int wideRun();
    int holdOrRelease();
    int nearChaserPass();
    int finish(Next n);
    int skillOrVector();
    int dribbleVector();
    void polarTo(int len, int angle) { Math_polarRecord(len, angle, dv_); }
};

void OnBall::setUp()
{
    // Clears the skill id to 0xFFFF but keeps the chaser angle.
    p_.dribbleWord = static_cast<int32_t>((static_cast<uint32_t>(p_.dribbleWord) & 0xFFFF0000u) | 0xFFFFu);
    T_.designatedReceiver = -1;
    T_.breakthroughRunner = -1;
    humanReceiver_ = words::validPlayer(T_.receiver) && w_.players[T_.receiver].controller != 0;
    level_ = std::clamp(T_.aiLevel, 0, 2);
    ment_ = std::clamp(T_.mentality, 0, 4);
    const int adj = kDiffAdj[level_];
    thrHigh_ = kPassThrHigh + adj;
    thrMid_ = kPassThrMid + adj;
    thrLow_ = kPassThrLow + adj;
    keeperNear_ = (O_.teamFlags & 1) ? 480 : 336;
    const int kb = ai::keeperBall(O_);
    keeperDist_ = words::validPlayer(kb) ? Player_cachedDistance(w_, row_, kb) : 2400;
    const int e = T_.direction & 1;
    attack_ = e == 1 ? 512 : 0;
    ownGoal_ = e == 1 ? 0 : 512;
    goalZ_ = w_.pitch.goalLineZ[1 - e];
    chaser_ = ai::ballChaser(O_);
    if (words::validPlayer(chaser_)) {
        chaserAngle_ = Player_cachedAngle(w_, row_, chaser_);
        chaserDist_ = Player_cachedDistance(w_, row_, chaser_);
    } else {
        chaser_ = -1;
        chaserAngle_ = ownGoal_;
        chaserDist_ = 2400;
    }
    ownThird_ = action::inOwnThird(w_, team_, p_.pos.z);
    attThird_ = action::inAttackingThird(w_, team_, p_.pos.z);
    oppHalf_ = !ownHalfOf(w_, team_, p_.pos.z);
    f_.inOppHalf = oppHalf_ ? 1 : 0;
    inOppBox_ = oppHalf_ && Pitch_inPenaltyArea(w_, p_.pos);
    ballInOwnBox_ = ownHalfOf(w_, team_, w_.ball.pos.z) && Pitch_inPenaltyArea(w_, w_.ball.pos);

    const int gdx = -p_.pos.x;
    const int gdz = goalZ_ - p_.pos.z;
    const int g = geom::vecAngle(gdx, gdz);
    dv_[0] = geom::octLen(gdx, gdz);
    dv_[1] = gdx;
    dv_[2] = gdz;
    dv_[3] = g;
    const int count = std::clamp(O_.playersOnPitch, 0, kTeamPlayers);
    // Opponents other than slot 0 and those with animation flag 4 are counted. Within 85 of the
    // goal direction counts as ahead; within 144, or within 288 and a gap under 199, counts as
    // pressing. Ahead players are then added to the pressing count.
    for (int i = 0; i < count; ++i) {
        const int o = O_.onPitch[i];
        if (!words::validPlayer(o) || w_.players[o].slot == 0 || (w_.players[o].animFlags & 0x4))
            continue;
        const int gap = geom::fold(Player_cachedAngle(w_, row_, o), g);
        const int dist = Player_cachedDistance(w_, row_, o);
        if (gap <= 85)
            ++nAhead_;
        else if (dist < 144 || (dist < 288 && gap < 199))
            ++nPress_;
    }
    nPress_ += nAhead_;
    if (attThird_) {
        bestShot_ = evalShots_546B2C(w_, row_, shots_);
        // Shots are weighed only in the attacking third; elsewhere bestShot_ stays -1.
        shotThr_ = kShotThr[ment_] + 44 + 8 * level_;
    }
    if (!humans() && T_.receiver == row_)
        T_.receiver = -1;
}

void OnBall::evaluate(int excluded)
{
    if (evaluated_)
        return;
    evaluated_ = true;
    evalPasses_54628C(w_, row_, recs_, best_, bestAll_, excluded);
    // The second overall pick wins when it reaches the high threshold, otherwise the first.
    choice_ = score(bestAll_[1]) >= thrHigh_ ? bestAll_[1] : bestAll_[0];
}

void OnBall::aimAt(Vec3 const& t)
{
    const int dx = t.x - p_.pos.x;
    const int dz = t.z - p_.pos.z;
    f_.reqAim = {geom::octLen(dx, dz), dx, dz, geom::vecAngle(dx, dz)};
}

int OnBall::kick()
{
    frameKick_4DD070(w_, row_, f_);
    return 1;
}

int OnBall::shoot(int k)
{
    // No shot was weighed (outside the attacking third): the centre of the
    // goal line, on the ground.
    Vec3 const* target = &fallbackShot_;
    int loft = 0;
    fallbackShot_ = {0, 0, goalZ_};
    if (k >= 0) {
        target = &shots_[k].target;
        loft = shots_[k].loft;
    }
    f_.reqTarget = target;
    f_.reqPower = loft;
    // Class 3 sends frameKick to its point-kick path, where power 0 becomes a ground shot.
    f_.reqClass = 3;
    f_.reqAnim = 2;
    aimAt(*target);
    return kick();
}

int OnBall::pass(int chosen)
{
    const PassRec& r = recs_[chosen];
    aimAt(r.target);
    f_.reqPower = r.loft;
    // No loft gives a class-2 ground pass, any loft a class-1 lofted pass. The receiver is taken
    // by the same on-pitch index.
    f_.reqClass = r.loft == 0 ? 2 : 1;
    T_.designatedReceiver = T_.onPitch[chosen];
    return kick();
}

int OnBall::hoof()
{
    const BallState& b = w_.ball;
    // With fewer than two opponents behind the ball, or outside the own third with the ball below
    // 58, the player dribbles instead of clearing.
    if (ai::behindBallCount(O_) < 2 || (!ownThird_ && b.pos.y < 58)) {
        dribbleDir_4DC0D8(w_, row_, chaser_, chaserDist_, chaserAngle_, outnumbered_, dv_);
        return skillOrVector();
    }
    int aim[4];
    // A low ball goes halfWidth long in the attack direction, turned out of the cone of a chaser
    // within 239. An odd draw narrows the cone to the asin of 64, capped at 171. A higher ball
    // goes 2880 with animation 6.
    if (b.pos.y < 114) {
        int h = attack_;
        chaserDist_ = Player_cachedDistance(w_, row_, chaser_);
        if (chaserDist_ <= 239) {
            const uint32_t r = draw();
            const int cone = (r & 1) ? std::min(Math_asinRatio(64, chaserDist_ / 2), 171)
                                     : Math_asinRatio(128, chaserDist_ / 2);
            if (cone >= geom::fold(h, chaserAngle_))
                h = ((h - chaserAngle_) & 1023) > 512 ? chaserAngle_ - cone : chaserAngle_ + cone;
        }
        Math_polarRecord(w_.pitch.halfWidth, h, aim);
    } else {
        Math_polarRecord(2880, attack_, aim);
        f_.reqAnim = 6;
    }
    f_.reqAim = {aim[0], aim[1], aim[2], aim[3]};
    f_.reqPower = 342;
    f_.reqClass = 1;
    const Vec3 to{p_.pos.x + aim[1], 0, p_.pos.z + aim[2]};
    T_.designatedReceiver = Team_nearestPlayer_4523E4(w_, to, team_, p_.slotKey, nullptr);
    return kick();
}

int OnBall::passExec(int chosen)
{
    // A computer team with a receiver set passes to it when its reach is at least 51.
    if (!humans() && words::validPlayer(T_.receiver)) {
        const int idx = w_.players[T_.receiver].teamIndex;
        if (idx >= 0 && idx < kTeamPlayers && recs_[idx].reach >= 51)
            chosen = idx;
    }
    chosen = std::clamp(chosen, 0, kTeamPlayers - 1);
    f_.reqAnim = 0;
    const int s = recs_[chosen].score;
    // With no chaser the pass always goes. A score under 1 is cleared. A score below the low
    // threshold is cleared 1 time in 16, the only branch that draws.
    if (chaser_ < 0)
        return pass(chosen);
    if (s < 1)
        return hoof();
    if (s < thrLow_ && (draw() & 15) == 0)
        return hoof();
    return pass(chosen);
}

int OnBall::skillOrVector()
{
    // Each skill move counts a touch. Move 115 plans a kick of power 64 along the heading and
    // marks the holder as pending kicker; the others enter state 0x30D.
    if ((p_.dribbleWord & 0xFFFF) == 0xFFFF)
        return dribbleVector();
    w_.shared.dribbleWords[0] += 1;
    if ((p_.dribbleWord & 0xFFFF) == 115) {
        int aim[4];
        Math_polarRecord(384, p_.heading, aim);
        Kick_planToPoint(w_, row_, aim, nullptr, 64, -1, 0, 12, 14, 0, 0);
        if (w_.ball.possessor == row_)
            w_.ball.pendingKicker = row_;
        Player_setState(w_, row_, 0x300, 0, 0, false, true);
    } else {
        Player_setState(w_, row_, 0x30D, 0, 0, false, true);
    }
    return 1;
}

int OnBall::dribbleVector()
{
    const int L = w_.pitch.halfLength;
    const int W = w_.pitch.halfWidth;
    int v[4];
    Player_dribbleVector(w_, row_, dv_[0], dv_[3], v);
    const int len = v[0];
    const int zp = p_.pos.z + v[2];
    // A step ending within 288 of a goal line may become a shot at the threshold. A team with no
    // human receiver may instead pass above the low threshold, 3 times in 4 in the opponents'
    // half. Failing both, an outward step there is turned sideways.
    if (std::abs(zp) > L - 288) {
        if (hasShot() && shotScore() >= shotThr_)
            return shoot(bestShot_);
        if (!humanReceiver_) {
            const uint32_t r = draw();
            if ((r & 3) != 0 && oppHalf_) {
                evaluateDefault();
                if (score(choice_) > thrLow_)
                    return pass(choice_);
            }
        }
        if (oppHalf_ && zp != 0 && v[2] != 0 && ((v[2] > 0) == (zp > 0))) {
            v[2] = 0;
            if (p_.pos.z < 1) {
                v[1] = len;
                v[3] = 256;
            } else {
                v[1] = -len;
                v[3] = -256;
            }
        }
    } else {
        const int xp = p_.pos.x + v[1];
        // A step ending within 288 of a touchline and moving outward is turned along z at full
        // length, with the sign set by direction.
        if (std::abs(xp) > W - 288 && xp != 0 && v[1] != 0 && ((v[1] > 0) == (xp > 0))) {
            v[1] = 0;
            const bool up = (T_.direction & 1) == 1;
            v[2] = up ? -len : len;
            v[3] = up ? 512 : 0;
        }
    }
    T_.designatedReceiver = -1;
    w_.shared.dribbleSteer = {len, v[1], v[2], v[3]};
    w_.shared.dribbleWords[0] += 1;
    // Returns 0 when only a steer was stored; paths that kick or set a state return 1.
    return 0;
}

int OnBall::finish(Next n)
{
    switch (n) {
    case Next::Dribble:
        dribbleDir_4DC0D8(w_, row_, chaser_, chaserDist_, chaserAngle_, outnumbered_, dv_);
        return skillOrVector();
    case Next::Step11:
        return dribbleVector();
    default:
        return skillOrVector();
    }
}

int OnBall::nearChaserPass()
{
    if (level_ == 0 && (draw() & 1))
        return finish(Next::Dribble);
    if (w_.players[chaser_].ballDist > 287)
        return finish(Next::Dribble);
    evaluate(-1);
    int c = best_[0][0];
    // The fallback pick is not tested against any threshold.
    if (score(c) < thrLow_)
        c = best_[1][0];
    return passExec(c);
}

int OnBall::holdOrRelease()
{
    const PlayerState& ch = w_.players[chaser_];
    // With the ball in the own box, or in the own third or as last defender with the chaser within
    // 575, the ball is passed at once.
    if (ballInOwnBox_ || ((ownThird_ || ai::lastDefender(T_) == row_) && ch.ballDist <= 575)) {
        evaluateDefault();
        return passExec(choice_);
    }
    const int t = possTime();
    // Thirty ticks past the budget, facing within 84 of the own goal forces a pass. A chaser
    // behind and closing forces one with chance 1 in 2^(6 - 4 * level): 1 in 64 at level 0, 1 in 4
    // at level 1, always at level 2. After 90 ticks a pass is tried anyway.
    if (budget_ + 30 < t) {
        if (geom::fold(p_.facing, ownGoal_) <= 84) {
            evaluateDefault();
            return passExec(choice_);
        }
        if (geom::fold(chaserAngle_, p_.heading + 512) <= 113 && ch.prevBallDist >= ch.ballDist) {
            const uint32_t r = draw();
            const int bits = std::max(0, 6 - 4 * level_);
            const bool forced = (r & ((1u << bits) - 1u)) == 0;
            if (forced || t > 90) {
                evaluateDefault();
                if (passOk(best_[0][0], thrMid_)) {
                    choice_ = best_[0][0];
                    return passExec(choice_);
                }
                if (passOk(best_[1][0], thrMid_) || forced) {
                    choice_ = best_[1][0];
                    return passExec(choice_);
                }
            }
        }
    }
    bool release = false;
    // A chaser within the sector's close distance triggers a release 1 time in 16. Otherwise,
    // touches under budget keep dribbling.
    if (kSectorClose[sector_] >= ch.ballDist) {
        release = (draw() & 15) == 0;
    }
    if (!release && w_.shared.dribbleWords[0] < budget_)
        return finish(Next::Dribble);
    const uint32_t r = draw();
    // gp runs from 384 to 624 in steps of 16. In the box with a shot, a 1-in-32 draw or |z| beyond
    // gp shoots.
    const int gp = 384 + 16 * static_cast<int>(r & 15);
    if (inOppBox_ && hasShot()) {
        const uint32_t r2 = draw();
        if ((r2 & 31) == 0 || std::abs(p_.pos.z) > gp)
            return shoot(bestShot_);
        return finish(Next::Dribble);
    }
    evaluateDefault();
    if (score(best_[1][1]) >= thrMid_) {
        choice_ = best_[1][1];
        return passExec(choice_);
    }
    if (score(best_[1][0]) >= thrMid_) {
        choice_ = best_[1][0];
        return passExec(choice_);
    }
    if (budget_ < w_.shared.dribbleWords[0] && score(best_[2][0]) >= thrHigh_) {
        choice_ = best_[2][0];
        return passExec(choice_);
    }
    return finish(Next::Dribble);
}

int OnBall::run()
{
    setUp();
    // One-touch: the ball goes at goal whatever else.
    if (ai::oneTouchPlayer(T_) == row_)
        return shoot(bestShot_);

    // The outnumbered test draws only when the ball is outside the own box.
    if (!ballInOwnBox_)
        outnumbered_ = action::outnumbered(w_, team_, oppHalf_);
    const int L = w_.pitch.halfLength;
    const int W = w_.pitch.halfWidth;

    Next next = Next::Hold;
    if (!humanReceiver_) {
        // depth lies from L - 992 to L - 144, in 16-unit steps.
        const int depth = L - 144 - 16 * static_cast<int>(draw() % 54);
        // A wide holder under pressure in the attacking third flags an attacking situation and
        // crosses to the best short pick when it lands in the penalty area.
        if (attThird_ && std::abs(p_.pos.x) > (W + 1056) / 2 && nPress_ > 0) {
            T_.teamFlags |= ai::kAttackingSituation;
            evaluateDefault();
            const int u = best_[0][0];
            PassRec& ur = recs_[u];
            if (ur.score > 0 && std::abs(p_.pos.z) > depth && std::abs(p_.pos.x) > 1056 &&
                Pitch_inPenaltyArea(w_, ur.target)) {
                aimAt(ur.target);
                if (ur.score > thrMid_) {
                    // A strong cross is lofted to at least 228. A weaker one spends two draws and
                    // uses power length/16 + 142, so an aim of 800 gives 192.
                    if (ur.loft >= 1 && ur.loft <= 227)
                        ur.loft = 228;
                    f_.reqClass = ur.loft ? 1 : 2;
                    f_.reqAnim = ur.loft ? 7 : 0;
                    f_.reqPower = ur.loft;
                } else {
                    draw();
                    draw();
                    f_.reqPower = f_.reqAim.length / 16 + 142;
                    f_.reqClass = 1;
                    f_.reqAnim = 7;
                }
                return kick();
            }
        }
        next = Next::Step8;
        // After beating a defender, the holder runs on while the keeper is beyond keeperNear_: a
        // step of 6 inside a penalty area, 24 outside. The exception is a 1-in-8 draw in the box
        // that found a shot worth taking.
        if (Team_beatsDefender_4DBA34(w_, row_, dv_)) {
            T_.teamFlags &= ~ai::kAttackingSituation;
            T_.breakthroughRunner = row_;
            bool toShotTest = false;
            if (inOppBox_) {
                const uint32_t r5 = draw();
                if ((r5 & 7) == 0 && bestShot_ > 0) {
                    if (!(shotScore() < shotThr_ && keeperDist_ > keeperNear_))
                        toShotTest = true;
                }
            }
            if (!toShotTest && keeperDist_ > keeperNear_) {
                polarTo(Pitch_inPenaltyArea(w_, p_.pos) ? 6 : 24, dv_[3]);
                if (!attThird_ && level_ != 0)
                    Player_requestSprint(w_, row_);
                return skillOrVector();
            }
            if (!toShotTest && bestShot_ == -1) {
                next = Next::Step8;
            } else {
                // Closer than 432 to the goal centre, the shot goes 31 times in 32. Failing that,
                // a second draw shoots 15 times in 16.
                const int dg = geom::octLen(p_.pos.x, int64_t{goalZ_} - p_.pos.z);
                if (dg < 432 && (draw() & 31) != 0)
                    return shoot(bestShot_);
                if ((draw() & 15) != 0)
                    return shoot(bestShot_);
                next = Next::Step7;
            }
        } else if (hasShot()) {
            next = Next::Step7;
        }
        if (next == Next::Step7) {
            // A keeper within range forces the shot. A computer team still waiting on its receiver
            // inside 30 ticks holds instead.
            if (keeperDist_ < keeperNear_)
                return shoot(bestShot_);
            if (!humans() && T_.receiver >= 0 && possTime() < 30)
                next = Next::Hold;
            else if (shotScore() < shotThr_)
                next = Next::Step8_2;
            else
                return shoot(bestShot_);
        } else if (next == Next::Step8) {
            next = (!humans() && T_.receiver >= 0 && possTime() < 30) ? Next::Hold : Next::Step8_2;
        }
        if (next == Next::Step8_2) {
            evaluateDefault();
            if (score(best_[0][1]) >= thrHigh_)
                choice_ = best_[0][1];
            else if (score(best_[0][0]) >= thrHigh_)
                choice_ = best_[0][0];
            else if (w_.ball.pos.y < 114)
                next = Next::Hold;
            if (next == Next::Step8_2)
                return passExec(choice_);
        }
    }
    return hold();
}

int OnBall::hold()
{
    // Attribute 10 gives 8, doubled to 16 below level 2. Up to 31 is added in the attacking third,
    // or up to 15 in the opponents' half.
    budget_ = kDribbleBudget[std::clamp(Player_attr(w_, row_, 50), 0, 19)];
    if (level_ != 2)
        budget_ *= 2;
    if (attThird_)
        budget_ += static_cast<int>(draw() & 31);
    else if (oppHalf_)
        budget_ += static_cast<int>(draw() & 15);
    const int k = geom::signed10(chaserAngle_ - p_.heading);
    // Sectors are 128 units centred on the heading: an offset of 200 gives sector 2 and reach 288.
    sector_ = ((k + 64) >> 7) & 7;
    const int R = kSectorReach[sector_];
    // S is the chaser distance at which the holder keeps running. It drops a quarter at level 0
    // and rises by half in the own box. Attribute 47 is added, and so is a speed term while the
    // ball draws away.
    int S = R;
    if (level_ == 0)
        S -= R >> 2;
    if (ballInOwnBox_)
        S += R >> 1;
    S += Player_attr(w_, row_, 47);
    if (p_.prevBallDist < p_.ballDist)
        S += ((w_.ball.groundSpeed - p_.runSpeed) << 6) >> 16;

    // A give-and-go: wait for the return ball.
    if (!humans() && words::validPlayer(T_.receiver)) {
        const int q = T_.receiver;
        // Inside 30 ticks the holder waits for the return: it turns toward a receiver more than
        // 128 off angle 0, otherwise it stands at angle 128. After 180 ticks the wait is dropped.
        if (possTime() < 30) {
            const int ang = Player_cachedAngle(w_, row_, q);
            if (geom::fold(ang, 0) > 128) {
                polarTo(24, ang);
                return skillOrVector();
            }
            dv_[0] = dv_[1] = dv_[2] = 0;
            dv_[3] = 128;
            return dribbleVector();
        }
        if (possTime() > 180)
            T_.receiver = -1;
    }
    if (chaser_ < 0) {
        dv_[0] = 24;
        dv_[1] = 0;
        dv_[2] = (T_.direction & 1) == 1 ? -24 : 24;
        dv_[3] = attack_;
        return skillOrVector();
    }
    const PlayerState& ch = w_.players[chaser_];
    if (ch.ballDist >= S || humanReceiver_) {
        Motion_setTarget(w_, row_, w_.ball.pos);
        const int cd = ch.ballDist;
        if (cd < 336 || (cd <= 431 && sector_ == 0))
            return finish(Next::Dribble);
        draw();
        // The step is 24 unless the chaser is in sector 0, 1 or 7 and beyond 1535. Then it is
        // cd/64, up to 48: a distance of 2000 gives 31.
        const int len = ((sector_ > 1 && sector_ != 7) || cd <= 1535) ? 24 : std::min(cd >> 6, 48);
        polarTo(len, attThird_ ? dv_[3] : attack_);
        if (cd >= S + 192 && !outnumbered_)
            Player_requestSprint(w_, row_);
        // skillOrVector adds a touch back, so this step leaves the count unchanged.
        w_.shared.dribbleWords[0] -= 1;
        return skillOrVector();
    }
    return pressing();
}

int OnBall::pressing()
{
    const PlayerState& ch = w_.players[chaser_];
    const int L = w_.pitch.halfLength;
    if (!humans() && ch.ballDist <= 576)
        T_.receiver = -1;
    // Facing near the own goal with the chaser in sectors 3 to 5, a pass turns the play: always at
    // level 2, 1 time in 4 at level 1. An outnumbered holder outside the own third swaps the two
    // picks.
    if (geom::fold(p_.heading, ownGoal_) <= 113 && sector_ >= 3 && sector_ <= 5) {
        const bool turn = level_ == 2 || (level_ == 1 && (draw() & 3) == 0);
        if (turn) {
            evaluateDefault();
            int first = best_[1][0];
            int second = best_[2][0];
            if (outnumbered_ && !ownThird_)
                std::swap(first, second);
            if (score(first) >= thrMid_)
                choice_ = first;
            else if (score(second) >= thrMid_)
                choice_ = second;
            return passExec(choice_);
        }
    }
    const bool tackling = Player_isState100Kind1(w_, chaser_) || Player_isState100Kind0(w_, chaser_);
    if (tackling) {
        if (hasShot()) {
            // A shot from the box needs twice the distance to the goal line to cover |x| - 228. At
            // halfLength 3000, z 2800 and x 500, that is 400 against 272.
            const int bx = std::abs(p_.pos.x) - 228;
            if (inOppBox_ && (2 * (L - std::abs(p_.pos.z)) >= bx || bx < 0))
                return shoot(bestShot_);
        }
        if (ai::lastDefender(T_) >= 0) {
            evaluateDefault();
            if (score(best_[1][0]) > thrLow_) {
                choice_ = best_[1][0];
                return passExec(choice_);
            }
        }
        if (ballInOwnBox_) {
            evaluateDefault();
            return passExec(choice_);
        }
        // With humans or no receiver, the nearest-chaser pass is tried outside the own third.
        // Inside it, passes leave out index 2 unless they were already scored this call.
        if (humans() || !words::validPlayer(T_.receiver)) {
            if (!ownThird_)
                return nearChaserPass();
            evaluate(2);
            return passExec(choice_);
        }
        evaluateDefault();
        return passExec(choice_);
    }
    if (hasShot() && inOppBox_)
        return nPress_ > 1 ? shoot(bestShot_) : holdOrRelease();
    if (!attThird_)
        return holdOrRelease();
    if (nPress_ < 3 || std::abs(p_.pos.z) < L - 1007 || std::abs(p_.pos.x) > 1199)
        return wideRun();
    const uint32_t r = draw();
    // The hit chance is 1 in 2 * level + 3: 1 in 3 at level 0, 1 in 7 at level 2.
    const bool hit = r % static_cast<uint32_t>(2 * level_ + 3) == 0;
    if ((hit && !hasShot()) || (!hit && (!hasShot() || kShotThr[ment_] >= shotScore()))) {
        evaluateDefault();
        if (passOk(best_[0][0], thrMid_)) {
            choice_ = best_[0][0];
            return passExec(choice_);
        }
        if (passOk(best_[1][0], thrMid_)) {
            choice_ = best_[1][0];
            return passExec(choice_);
        }
    }
    const bool e1 = (T_.direction & 1) == 1;
    // The chaser is at least 128 nearer the attacked goal than the holder.
    const bool ahead = e1 ? ch.pos.z <= p_.pos.z - 128 : ch.pos.z > p_.pos.z + 128;
    if (hasShot() && chaserDist_ <= 287 && ahead)
        return shoot(bestShot_);
    return wideRun();
}

int OnBall::wideRun()
{
    const int W = w_.pitch.halfWidth;
    // A wide run needs the holder outside the box, at least two pressing and |x| of at least
    // widthQuarter.
    if (inOppBox_ || nPress_ <= 1 || std::abs(p_.pos.x) < w_.pitch.widthQuarter)
        return holdOrRelease();
    // The run aims 192 inside the near touchline on the attacked goal line. Any opponent counted
    // as in setUp, and without attribute flag 1, blocks it when nearer than half the run and
    // within 43 of its angle.
    const int rx = (p_.pos.x < 0 ? -(W - 192) : W - 192) - p_.pos.x;
    const int rz = goalZ_ - p_.pos.z;
    const int runAngle = atan2i(rx, rz);
    const int half = geom::octLen(rx, rz) / 2;
    const int count = std::clamp(O_.playersOnPitch, 0, kTeamPlayers);
    for (int i = 0; i < count; ++i) {
        const int o = O_.onPitch[i];
        if (!words::validPlayer(o) || w_.players[o].slot == 0 || (w_.players[o].animFlags & 0x4))
            continue;
        const int a = w_.players[o].attrIndex;
        if (a >= 0 && a < kAttrCount && (w_.attrs[a].attrFlags & 1))
            continue;
        if (Player_cachedDistance(w_, row_, o) < half && geom::fold(Player_cachedAngle(w_, row_, o), runAngle) < 43)
            return holdOrRelease();
    }
    T_.teamFlags |= ai::kAttackingSituation;
    T_.breakthroughRunner = -1;
    // A chaser within 239 of the ball forces a pass at the mid threshold, or else a dribble.
    // Otherwise the run goes on, with a sprint outside the attacking third.
    if (w_.players[chaser_].ballDist <= 239) {
        evaluateDefault();
        if (score(best_[0][1]) >= thrMid_)
            return passExec(best_[0][1]);
        if (score(best_[0][0]) >= thrMid_)
            return passExec(best_[0][0]);
        return finish(Next::Dribble);
    }
    polarTo(24, runAngle);
    if (!attThird_)
        Player_requestSprint(w_, row_);
    return skillOrVector();
}

} // namespace

int TeamAI_onBallAct_4DD324(World& w, int row)
{
    // An invalid row does nothing and returns 0.
    if (!words::validPlayer(row))
        return 0;
    OnBall call(w, row);
    return call.run();
}

} // namespace vd26::sim
