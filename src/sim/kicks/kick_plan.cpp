// Kick planning: the kick block, the turn to the aim, the choice of the kick
// clip by animation kind, arming and cancelling.
#include <algorithm>
#include <array>

#include "sim/anim/anim.hpp"
#include "sim/kicks/kick_detail.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim {

namespace {

using Clips = std::array<uint16_t, 20>;
// Two halves of four turn classes by two sides, then two unread entries:
// entry (half h, turn class u, side s) is 10h + 2u + s.
constexpr Clips kAnim1A8 = {271, 272, 289, 288, 291, 290, 287, 286, 0, 0,
                            274, 275, 258, 257, 260, 259, 256, 255, 0, 0};
constexpr Clips kAnim180 = {269, 270, 283, 282, 285, 284, 287, 286, 0, 0,
                            253, 254, 253, 254, 252, 251, 256, 255, 0, 0};
constexpr Clips kAnim158 = {276, 277, 297, 296, 299, 298, 287, 286, 0, 0,
                            265, 266, 262, 261, 264, 263, 256, 255, 0, 0};
// By the surface option.
constexpr std::array<int, 5> kVolleyMask = {7, 7, 3, 3, 1};

// Looks up entry 10h + 2u + s with no range check. Callers pass h of 0 or 1, turn class u of 0 to
// 3 and side s of 0 or 1, so the highest index reached is 17. For example, h = 1, u = 2, s = 1
// gives index 15, which is 259 in kAnim1A8.
int clipOf(Clips const& t, int h, int u, int s)
{
    return t[static_cast<size_t>(10 * h + 2 * u + s)];
}

// The plan result that chooseClip fills in. Kick_plan seeds all four fields before the call: clip
// 280 - s, heading e from the aim vector, foot set to the turn class u, and the caller's kick
// class. Each case overwrites only the fields it names; the rest keep those seeds.
struct Choice {
    int clip;
    int e;
    int foot;
    int kickClass;
};

// Step 8 of planning: the clip family of the animation kind. Draws only on
// the paths of kinds 4, 5 and 7 that name them.
void chooseClip(World& w, int row, int animKind, int u, int s, int L, KickVec const& aim, int flag, Choice& c)
{
    PlayerState const& p = w.players[row];
    const int team = words::teamOf(row);
    TeamState const& t = w.teams[team];
    const int sd = p.skillDir;
    // h selects the second half of each clip table when skillDir is 2, 3 or 4.
    const int h = (sd == 2 || sd == 3 || sd == 4) ? 1 : 0;
    const bool open = w.match.phase == kPhaseOpenPlay;
    const bool oneTouch = words::oneTouchPlayer(w, team) == row;
    switch (animKind) {
    case 0:
        c.e = p.facing;
        // Outside open play the player's skill direction is ignored. Kick-off reads the first half
        // of the table and every other phase reads the second half.
        if (!open) {
            c.clip = clipOf(kAnim1A8, w.match.phase == kPhaseKickOff ? 0 : 1, u, s);
        } else if (h == 0 || u != 2) {
            // In open play, a short aim (length up to 479) with the widest turn class takes fixed
            // clip 239, foot 3 and kick class 14, in place of the table entry.
            if (L <= 479 && u == 3) {
                c.clip = 239;
                c.foot = 3;
                c.kickClass = 14;
            } else {
                c.clip = clipOf(kAnim1A8, h, u, s);
            }
        } else if (L > 479) {
            c.clip = clipOf(kAnim1A8, 1, 2, s);
        } else {
            // Reached only in open play with h = 1, turn class 2 and a short aim; the side picks
            // between the two fixed clips.
            c.clip = s == 1 ? 245 : 247;
            c.foot = 2;
        }
        break;
    case 1:
        c.e = p.facing;
        // Outside open play, a player in slot 0 takes 249 + s; other players read the second half
        // of kAnim180.
        c.clip = open ? clipOf(kAnim180, h, u, s) : p.slot == 0 ? 249 + s : clipOf(kAnim180, 1, u, s);
        break;
    case 2: {
        c.e = p.facing;
        if (u == 3) {
            c.clip = clipOf(kAnim158, open ? h : 1, 3, s);
            if (open && L <= 479)
                c.kickClass = 14;
        } else if (oneTouch) {
            Vec3 const& land = w.ball.landingPoint;
            const int wd = geom::octDist(p.pos, land);
            const int key = w.teams[t.opponent & 1].controlledPlayer;
            const int v = words::validPlayer(key) ? geom::octDist(land, w.players[key].pos) : 16000;
            if (!Pitch_inPenaltyBox(w, w.teams[t.opponent & 1].direction, land) || wd <= 128 || wd + 159 < v)
                c.clip = clipOf(kAnim158, (h == 0 && open) ? 0 : 1, u, s);
        } else {
            c.clip = clipOf(kAnim158, open ? h : 1, u, s);
        }
        break;
    }
    case 3:
        c.clip = 273;
        c.foot = 4;
        break;
    case 4:
        // Aims of length up to 720 return at once, before any draw, so the random draw below is
        // made only for longer aims.
        if (L <= 720) {
            c.clip = s == 1 ? 246 : 248;
            break;
        }
        // The && short-circuits, so a number is drawn only for turn class 0. Then one draw in four
        // where both low bits are set picks clip 293 with the facing heading.
        if (u == 0 && (Rng_step(w.rng) & 3) == 3) {
            c.clip = 293;
            c.e = p.facing;
            c.foot = 0;
            break;
        }
        {
            const int E = t.direction;
            const int T = words::thirdLine(w, E);
            // own compares the side of the player's z plus the third line with the team's
            // direction. across is true when |aim.z| exceeds half the aim length and aim.z lies on
            // the side opposite the direction.
            const bool own = (p.pos.z + T >= 0 ? 1 : 0) == E;
            const bool across = L / 2 < geom::sgnAbs(aim.z) && (aim.z >= 0 ? 1 : 0) != E;
            if (s == 1) {
                // Clip 20 or 21 is taken only when the player is not on the own side and the aim
                // is across; both other outcomes give 294 or 295. The heading turns a quarter of
                // the 1024-unit circle, +256 on side 1 and -255 on side 0, and signed10 wraps it.
                c.clip = own ? 294 : across ? 20 : 294;
                c.e += 256;
            } else {
                c.clip = own ? 295 : across ? 21 : 295;
                c.e -= 255;
            }
            c.e = geom::signed10(c.e);
            c.foot = 2;
        }
        break;
    case 5:
        // One draw in four with both low bits clear picks clip 2, otherwise 240. The heading is
        // turned by half a circle (512) from the aim heading.
        c.clip = (Rng_step(w.rng) & 3) == 0 ? 2 : 240;
        c.e = geom::signed10(c.e + 512);
        c.foot = 0;
        break;
    case 6:
        c.e = p.ballAngle;
        // Uses the ball angle as the heading. With flag set and a non-zero turn class, class 3
        // gives clip 34 and the others 268 - s. Otherwise flag alone decides between 35 and 281.
        if (flag != 0 && u != 0)
            c.clip = u == 3 ? 34 : 268 - s;
        else
            c.clip = flag != 0 ? 35 : 281;
        break;
    case 7: {
        // For the one-touch player outside turn class 3, one draw in four keeps the seeded clip
        // 280 - s and only sets the facing heading. The draw is made only when the first two tests
        // pass.
        if (oneTouch && u != 3 && (Rng_step(w.rng) & 3) == 0) {
            c.e = p.facing;
            break;
        }
        int o = clipOf(kAnim180, h, u, s);
        if (u == 2 || u == 3) {
            if (h == 1) {
                // Applies only to turn classes 2 and 3 in the second half. The mask comes from
                // kVolleyMask with the surface option clamped to 0..4, and kick class 4 shifts it
                // right by one. The draw's bits under the mask must all be zero: three bits for
                // mask 7, one bit for mask 1, and none when the shift leaves 0, in which case the
                // swap is certain. This case can draw up to two numbers.
                int m = kVolleyMask[static_cast<size_t>(std::clamp(w.options.surfaceIndex, 0, 4))];
                if (c.kickClass == 4)
                    m >>= 1;
                if ((static_cast<uint32_t>(m) & Rng_step(w.rng)) == 0)
                    o = 242 - s;
            }
            // A second, separate draw also swaps to 242 - s when its low three bits are zero,
            // whatever happened above.
            if ((Rng_step(w.rng) & 7) == 0)
                o = 242 - s;
        }
        c.clip = o;
        c.e = p.facing;
        break;
    }
    case 8:
        c.clip = L > w.pitch.halfLength && Anim_clipUnavailable(w, 185) ? 185 : 183;
        c.foot = 0;
        break;
    case 9:
        c.clip = 184;
        c.foot = 0;
        break;
    case 10:
        // Aims longer than 287 take clip 187, shorter ones 186.
        c.clip = L > 287 ? 187 : 186;
        c.foot = 0;
        break;
    case 11:
        c.clip = 292;
        c.foot = 0;
        break;
    case 12:
        c.clip = 36;
        c.e = p.facing;
        c.foot = 4;
        break;
    case 13:
        c.clip = 128;
        c.e = p.facing;
        c.foot = 4;
        break;
    case 14:
        c.clip = 115;
        c.foot = 4;
        break;
    case 15:
        c.clip = 278;
        c.foot = 4;
        break;
    // Unknown kinds leave no clip. Kick_plan still resolves and stores whatever Anim_resolveId
    // returns for kKickNoClip.
    default:
        c.clip = kKickNoClip;
        break;
    }
}

} // namespace

// Fills the kicker's kick block, sets kKickPending and returns 1 on every path. aim must hold four
// ints: aim[0] is overwritten with the length of (aim[1], aim[2]) and the record is copied into
// kickAim. kind 16 arms at once with no sequence, so a later Kick_arm returns before starting an
// animation. Every other kind chooses a turn class and clip and stores the clip's contact data for
// the kick code that follows.
int Kick_plan(World& w, int row, int* aim, int launchKind, int targetIsPoint, Vec3 const* target, int power,
              int param, int curve, int kickClass, int animKind, int flag, int extra)
{
    PlayerState& p = w.players[row];
    KickBlock& k = p.kick;
    k.kickFlags |= kKickPending;
    k.followUpType = -1;
    // Without a target point, the aim's x and z become the target with a height of 0.
    k.kickTarget = target != nullptr ? *target : Vec3{aim[1], 0, aim[2]};
    k.kickPower = power;
    k.launchKind = launchKind;
    k.kickParam = param;
    k.targetIsPoint = targetIsPoint;
    k.kickCurve = curve;
    k.kicker = row;
    // The receiver is read from the team's designatedReceiver, so Player_executeKick writes that
    // field before calling here.
    k.kickReceiver = w.teams[words::teamOf(row) & 1].designatedReceiver;
    k.kickExtra = static_cast<uint8_t>(extra);
    aim[0] = Math_length(aim[1], aim[2]);
    k.kickAim = {aim[0], aim[1], aim[2], aim[3]};
    const int L = aim[0];

    // Seeds the choice with no clip, the heading of the aim vector, foot 0 and the caller's kick
    // class.
    Choice c{kKickNoClip, geom::vecAngle(aim[1], aim[2]), 0, kickClass};
    if (animKind == 16) {
        // Mask 0xFA clears bits 0 and 2 before kKickArmed is set, and the contact data is reset to
        // "none".
        k.kickFlags = (k.kickFlags & 0xFA) | kKickArmed;
        k.contactTick = -1;
        k.contactDist = 0;
        k.kickSeq = kKickNoClip;
    } else {
        int reference = p.facing;
        // Kick class 3 with kind 2 is remapped by the player's half: kind 1 when the half matches
        // the team's direction, else kind 2.
        if (kickClass == 3 && animKind == 2)
            animKind = (p.pos.z >= 0 ? 1 : 0) == w.teams[words::teamOf(row) & 1].direction ? 1 : 2;
        if (animKind == 6 && kickClass != 3)
            reference = p.ballAngle;
        // d is the turn from the reference to the aim heading, in 1024ths of a circle, folded to
        // 0..512, with the side kept in kKickLeft. Example: reference 100 and heading 900 give
        // 800, which folds to 224 with left set, so u = 2 because 199 <= 224 < 384. A zero turn
        // also counts as left.
        int d = (c.e - reference) & 0x3FF;
        if (d > 512) {
            d = 1024 - d;
            k.kickFlags |= kKickLeft;
        } else if (d > 0) {
            k.kickFlags &= ~kKickLeft;
        } else {
            k.kickFlags |= kKickLeft;
        }
        const int u = d < 85 ? 0 : d < 199 ? 1 : d < 384 ? 2 : 3;
        const int s = (k.kickFlags & kKickLeft) != 0 ? 1 : 0;
        // These defaults hold for any animation kind whose case does not overwrite them.
        c.foot = u;
        c.clip = 280 - s;
        chooseClip(w, row, animKind, u, s, L, k.kickAim, flag, c);

        const int seq = Anim_resolveId(w, c.clip);
        int dist = 0;
        int heading = 0;
        // Contact data is measured at mark 0 of the resolved sequence. kKickBeforeMark records
        // whether contact comes before the sequence's mark-1 frame. A negative tick, meaning no
        // contact, zeroes the distance and heading. The stored contact heading is the clip's
        // relative heading plus the kick heading, wrapped by signed10.
        const int tick = Anim_contactInfo(w, seq, 0, 0, kAnimAtMark0, 1, &dist, &heading);
        const int m1 = Anim_markFrame1(w, seq);
        k.kickFlags = (k.kickFlags & ~kKickBeforeMark) | (tick < m1 ? kKickBeforeMark : 0);
        k.contactTick = static_cast<int16_t>(tick);
        k.contactDist = tick < 0 ? 0 : dist;
        k.contactHeading = tick < 0 ? 0 : geom::signed10(heading + c.e);
        k.kickSeq = static_cast<uint16_t>(seq);
    }
    // Written on both paths, so the armed-at-once kind 16 still records the heading from the aim
    // and the caller's kick class.
    k.kickClass = static_cast<uint8_t>(c.kickClass);
    k.kickHeading = static_cast<int16_t>(c.e);
    k.kickFoot = static_cast<uint8_t>(c.foot);
    return 1;
}

// Builds a fresh four-int aim record from the given aim's x and z (zeros when aim is null), so the
// caller's array is never written. The target takes the given height, from the point when one is
// given, otherwise from the aim. It then plans for kickdetail::kickerOf(row) with launch kind 6
// and parameter 0.
void Kick_planToPoint(World& w, int row, int const* aim, Vec3 const* point, int power, int height, int curve,
                      int kickClass, int animKind, int flag, int extra)
{
    int rec[4] = {0, 0, 0, 0};
    if (aim != nullptr) {
        rec[1] = aim[1];
        rec[2] = aim[2];
    }
    Vec3 target;
    int isPoint;
    if (point != nullptr) {
        target = {point->x, height, point->z};
        isPoint = 1;
    } else {
        target = {rec[1], height, rec[2]};
        isPoint = 0;
    }
    const int k = kickdetail::kickerOf(w, row);
    Kick_plan(w, k, rec, 6, isPoint, &target, power, 0, curve, kickClass, animKind, flag, extra);
}

void Kick_arm(World& w, int row)
{
    KickBlock& k = w.players[row].kick;
    if ((k.kickFlags & kKickArmed) != 0)
        return;
    // Clearing kKickArmed and then or-ing it back has the net effect of clearing kKickKicked and
    // setting kKickArmed. The sequence and heading started are the ones Kick_plan or
    // Kick_setAnimParams stored.
    k.kickFlags = (k.kickFlags & ~(kKickArmed | kKickKicked)) | kKickArmed;
    Anim_start(w, kickdetail::kickerOf(w, row), k.kickSeq, 0, k.kickHeading);
}

// Returns 0 and changes nothing once the kick is armed. Before that it replaces the sequence,
// contact tick, contact distance and kick heading; the contact heading is left as it was.
int Kick_setAnimParams(World& w, int row, int seq, int contactTick, int contactDist, int heading)
{
    KickBlock& k = w.players[row].kick;
    if ((k.kickFlags & kKickArmed) != 0)
        return 0;
    k.kickSeq = static_cast<uint16_t>(seq);
    k.contactTick = static_cast<int16_t>(contactTick);
    k.contactDist = contactDist;
    k.kickHeading = static_cast<int16_t>(heading);
    return 1;
}

int Kick_clearPending(World& w, int row)
{
    // The kicker is read before kickdetail::cancel runs, so the caller gets the kicker as it was
    // at the time of the call.
    const int k = w.players[row].kick.kicker;
    kickdetail::cancel(w, row, k);
    return k;
}

} // namespace vd26::sim
