// Kick types: what each KickType aims at, how far and how hard, and the plan
// that follows (or, at contact, the re-plan in place).
#include <algorithm>
#include <array>

#include "sim/kicks/kick_detail.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim {

namespace {

// 16.16 error scale of the goal-mouth aim, by kick type.
constexpr std::array<int32_t, 26> kAimScale = {
    65536,  65536,  98304,  65536,  65536,  65536,  65536,  65536,  65536, 98304, 98304, 131072, 98304,
    98304, 131072, 131072, 131072, 163840, 131072, 65536, 65536, 65536, 32768, 32768, 65536, 0};

// Selects how Player_executeKick obtains the aim vector for a kick type.
enum class Aim { None, Goal, GoalHuman, GoalHuman5, Facing, To, SetPieceReceiver };

constexpr int kNoMin = -1;
// A divisor marker: power divides by onBallScratch[0] times 22, rounded from 16.16, in place of a
// fixed number.
constexpr int kDivisorF = -1;
constexpr int kNoHeight = 0;

// One row per kick type. It holds how to aim, the distance clamp (minimum, maximum), the power
// formula (base, divisor), and the plan arguments passed on to Kick_plan. powerFromAim keeps the
// power that the goal-mouth aim produced.
struct TypeRow {
    Aim aim;
    int mode;       // goal-mouth mode for Aim::Goal
    int32_t scale;  // goal-mouth scale override, 0 = kAimScale
    int aimKind, leadKind, request;
    int kickClass, animKind, launch, minimum, maximum, base, divisor, extra, flag;
    int height;
    bool powerFromAim;
};

constexpr TypeRow row(Aim aim, int mode, int32_t scale, int aimKind, int leadKind, int request, int cls, int anim,
                      int launch, int mn, int mx, int base, int div, int extra, int flag, int height, bool fromAim)
{
    return {aim, mode, scale, aimKind, leadKind, request, cls, anim, launch, mn, mx, base, div, extra, flag, height,
            fromAim};
}

// Used for types outside 0..25 and for type 24. It aims at nothing, so power comes from base 160
// plus length / 22.
constexpr TypeRow kDefault = row(Aim::None, 0, 0, 0, 0, 0, 1, 1, 6, 480, 5760, 160, 22, 3, 0, kNoHeight, false);
// Swapped in when Kick_aimTo leaves aimRequest at 2 (kRequest2) or 1 (kRequest1); each row matches
// the goal mode and scale used in that branch.
constexpr TypeRow kRequest2 = row(Aim::Goal, 4, 98304, 0, 0, 0, 2, 0, 6, 192, 1440, 0, 32, 3, 0, kNoHeight, true);
constexpr TypeRow kRequest1 = row(Aim::Goal, 3, 65536, 0, 0, 0, 1, 1, 6, 480, 1600, 96, 44, 2, 0, kNoHeight, true);

constexpr std::array<TypeRow, 26> kTypes = {
    row(Aim::None, 0, 0, 0, 0, 0, 1, 1, 6, 480, 1600, 96, 44, 2, 0, kNoHeight, false),         // 0
    row(Aim::Goal, 3, 0, 0, 0, 0, 1, 1, 6, 480, 1600, 96, 44, 2, 0, kNoHeight, true),          // 1
    row(Aim::Goal, 4, 0, 0, 0, 0, 2, 0, 6, 192, 1440, 0, 32, 3, 0, kNoHeight, true),           // 2
    row(Aim::Facing, 0, 0, 0, 0, 0, 1, 1, 6, kNoMin, 64, 178, 3, 0, 0, 114, false),            // 3
    row(Aim::To, 0, 0, 1, 2, 0, 1, 1, 6, 480, 5760, 160, kDivisorF, 3, 0, 85, false),          // 4
    row(Aim::To, 0, 0, 0, 2, 0, 2, 0, 6, 192, 1440, 0, 32, 3, 0, kNoHeight, false),            // 5
    row(Aim::GoalHuman, 0, 0, 0, 0, 0, 3, 2, 6, 480, 2160, 19, 64, 3, 0, kNoHeight, true),     // 6
    row(Aim::To, 0, 0, 1, 1, 0, 1, 1, 6, 480, 5760, 160, kDivisorF, 3, 0, 85, false),          // 7
    row(Aim::To, 0, 0, 0, 1, 0, 2, 0, 6, 192, 1440, 0, 32, 3, 0, kNoHeight, false),            // 8
    row(Aim::To, 0, 0, 0, 0, -1, 6, 4, 5, 160, 1920, 0, 0, 3, 0, -192, true),                  // 9
    row(Aim::To, 0, 0, 1, 2, -1, 6, 4, 6, 480, 5760, 160, 32, 3, 0, 85, false),                // 10
    row(Aim::GoalHuman, 0, 0, 0, 0, 0, 6, 4, 6, 320, 1920, 48, 50, 3, 0, kNoHeight, true),     // 11
    row(Aim::To, 0, 0, 3, 2, -1, 4, 6, 6, 480, 1440, 160, 22, 3, 1, kNoHeight, false),         // 12
    row(Aim::To, 0, 0, 3, 0, -1, 4, 6, 5, kNoMin, 800, 0, 0, 3, 1, -192, true),                // 13
    row(Aim::GoalHuman5, 0, 0, 0, 0, 0, 4, 6, 6, 240, 1680, 24, 64, 3, 1, kNoHeight, true),    // 14
    row(Aim::To, 0, 0, 1, 2, 0, 5, 5, 6, 320, 1920, 142, 64, 3, 0, 85, false),                 // 15
    row(Aim::To, 0, 0, 0, 2, 0, 5, 5, 6, 320, 1920, 142, 64, 3, 0, kNoHeight, false),          // 16
    row(Aim::GoalHuman5, 0, 0, 0, 0, 0, 5, 5, 6, 320, 1920, 142, 64, 3, 0, kNoHeight, true),   // 17
    row(Aim::Goal, 2, 131072, 0, 0, 0, 3, 2, 6, 480, 2160, 19, 64, 3, 0, kNoHeight, true),     // 18
    row(Aim::To, 0, 0, 4, 3, 0, 1, 1, 6, 480, 5760, 160, kDivisorF, 3, 0, 85, false),          // 19
    row(Aim::To, 0, 0, 4, 3, 0, 1, 1, 6, 480, 5760, 160, kDivisorF, 3, 0, 85, false),          // 20
    row(Aim::GoalHuman, 0, 0, 0, 0, 0, 3, 2, 6, 480, 2160, 19, 64, 3, 0, kNoHeight, false),    // 21
    row(Aim::Goal, 4, 0, 0, 0, 0, 2, 0, 6, 192, 1440, 0, 32, 3, 0, kNoHeight, false),          // 22
    row(Aim::Goal, 3, 0, 0, 0, 0, 1, 1, 6, 480, 5760, 160, 22, 3, 0, kNoHeight, false),        // 23
    kDefault,                                                                                   // 24
    row(Aim::SetPieceReceiver, 0, 0, 0, 0, 0, 9, 11, 6, 192, 1600, 146, 24, 0, 0, 85, false),  // 25
};

constexpr int kStateThrowIn = 0x182;

// Types 21 and 23 take their height from the goal-mouth aim even though their rows do not take
// power from it.
bool heightFromAim(int type)
{
    return type == 21 || type == 23;
}

} // namespace

// Picks the type row, builds an aim vector, clamps its length, derives height, power and curve,
// and records the designated receiver. The target is then offset from the player, or from the ball
// when the player is within 320 of it. Outside deferred mode it plans through Kick_plan. In
// deferred mode it only stores the target and launch data in the kick block. arg is used only by
// types 10 and 12; Player_requestKick passes the ball's height.
void Player_executeKick(World& w, int row, int kickType, int arg)
{
    PlayerState& p = w.players[row];
    const int team = words::teamOf(row);
    TeamState& t = w.teams[team];
    const bool human = kickdetail::humanControlled(w, row);
    // Types outside the table take the default row; it aims at nothing, so
    // the scale table is never read for them.
    const bool known = kickType >= 0 && kickType <= 25;
    TypeRow r = known ? kTypes[static_cast<size_t>(kickType)] : kDefault;

    KickVec aim{};
    int power = 0;
    int height = r.height;
    int receiver = -1;
    bool goalAim = false;
    // Kick_aimSetPiece fills both aim and power, so a goal aim also supplies the power kept for
    // powerFromAim rows. The lambda returns the aim height.
    auto goal = [&](int mode, int32_t scale) {
        int h = 0;
        Kick_aimSetPiece(w, row, &aim, &power, &h, mode, scale);
        goalAim = true;
        return h;
    };
    // 65536 is 1.0 in 16.16; unknown types get it, although their default row never aims at goal.
    const int32_t scale = known ? kAimScale[static_cast<size_t>(kickType)] : 65536;
    int aimHeight = 0;
    switch (r.aim) {
    case Aim::None:
        break;
    case Aim::Goal:
        // A non-zero scale in the row wins. For example, type 18 uses 131072, while type 1 falls
        // back to kAimScale[1] = 65536.
        aimHeight = goal(r.mode, r.scale != 0 ? r.scale : scale);
        break;
    case Aim::GoalHuman:
        aimHeight = goal(human ? 0 : 1, scale);
        break;
    case Aim::GoalHuman5:
        aimHeight = goal(human ? 5 : 1, scale);
        break;
    case Aim::Facing: {
        int rec[4];
        // A fixed 48-unit vector along the player's facing, with the kicker named as its own
        // receiver.
        Math_polarRecord(48, p.facing, rec);
        aim = {rec[0], rec[1], rec[2], rec[3]};
        receiver = row;
        break;
    }
    case Aim::To:
    case Aim::SetPieceReceiver: {
        // The set-piece receiver for type 25; otherwise -1 for a human-controlled player, or the
        // team's receiver for a computer one.
        const int asked = r.aim == Aim::SetPieceReceiver ? words::setPieceReceiver(w) : human ? -1 : t.receiver;
        // aimRequest is set before the call and read after it. A result of 2 or 1 replaces the
        // local copy of the row (the table is unchanged), aims at goal instead and drops the
        // receiver.
        w.shared.aimRequest = r.request;
        receiver = Kick_aimTo(w, row, &aim, r.aimKind, r.leadKind, 0, asked);
        if (w.shared.aimRequest == 2) {
            r = kRequest2;
            aimHeight = goal(4, 98304);
            receiver = -1;
        } else if (w.shared.aimRequest == 1) {
            r = kRequest1;
            aimHeight = goal(3, 65536);
            receiver = -1;
        }
        break;
    }
    }

    // When there is no goal aim, this assignment yields the row height, which equals the starting
    // value, so in practice only a goal aim changes the height here.
    if (r.powerFromAim || heightFromAim(kickType))
        height = goalAim ? aimHeight : r.height;
    // In the throw-in state, a goal aim or no aim forces height 85.
    if ((goalAim || r.aim == Aim::None) && p.stateId == kStateThrowIn)
        height = 85;

    const int L = aim.length;
    // Lp is the clamped length. Facing keeps its 48. Type 13 raises lengths under 321 to at least
    // 80 and caps the rest at 800. All others clamp to [minimum, maximum], where kNoMin applies no
    // floor for non-negative lengths. Example for type 5: 100 becomes 192 and 2000 becomes 1440.
    // The unclamped L still drives the power of types 9 and 13.
    int Lp;
    if (r.aim == Aim::Facing)
        Lp = L;
    else if (known && kickType == 13)
        Lp = L < 321 ? std::max(80, L) : std::min(L, 800);
    else
        Lp = L < r.minimum ? r.minimum : std::min(L, r.maximum);
    {
        int rec[4];
        Math_polarRecord(Lp, geom::vecAngle(aim.x, aim.z), rec);
        aim = {rec[0], rec[1], rec[2], rec[3]};
    }

    if (r.aim == Aim::Facing) {
        power = 194;
    } else if (known && kickType == 9 && r.aim == Aim::To) {
        // Type 9: the larger of 16 and L / 64, moved into 16.16; L = 1600 gives 25 << 16. The
        // check on r.aim skips this when a request switched the row to a goal aim.
        power = std::max(16, L >> 6) << 16;
    } else if (known && kickType == 13 && r.aim == Aim::To) {
        // Type 13: L = 1280 gives 10, which is raised to 15, so 15 << 16.
        power = L < 321 ? 15 << 16 : std::max(15, L >> 7) << 16;
    } else if (r.powerFromAim && goalAim) {
        // power from the goal-mouth aim
    } else if (r.kickClass == 3 || Lp == 0) {
        power = r.base;
    } else if (r.kickClass >= 4 && r.kickClass <= 6) {
        // Types 10 and 12 use arg + 128 + Lp / 8. The other classes 4..6 use base + Lp / 32; for
        // type 15, Lp = 960 gives 142 + 30 = 172.
        power = (known && (kickType == 10 || kickType == 12)) ? arg + 128 + Lp / 8 : r.base + Lp / 32;
    } else {
        // Example for type 0: 96 + 880 / 44 = 116. A marker divisor that rounds to 0 leaves the
        // power at base.
        const int div = r.divisor == kDivisorF
                            ? static_cast<int>((int64_t{p.onBallScratch[0]} * 22 + 0x8000) >> 16)
                            : r.divisor;
        power = div != 0 ? r.base + Lp / div : r.base;
    }

    // Only types 19 and 20 curve: 25 times the ball's distance from the half length along z,
    // capped at 8000.
    const int curve = known && (kickType == 19 || kickType == 20)
                          ? std::min(8000, 25 * (w.pitch.halfLength - geom::sgnAbs(w.ball.pos.z)))
                          : 0;
    // Kick_plan copies this into kickReceiver, so it must be written before the plan call below.
    t.designatedReceiver = receiver;
    const Vec3 origin = p.ballDist > 320 ? p.pos : w.ball.pos;
    const Vec3 target{origin.x + aim.x, height, origin.z + aim.z};

    // Deferred mode stores only the target and launch fields; clip, flags, kick class and heading
    // are not planned.
    if (w.shared.kickDeferred != 0) {
        KickBlock& k = p.kick;
        k.kickTarget = target;
        k.targetIsPoint = 1;
        k.launchKind = r.launch;
        k.kickPower = power;
        k.kickParam = 0;
        k.kickCurve = curve;
        k.kickReceiver = t.designatedReceiver;
        return;
    }
    int rec[4] = {aim.length, aim.x, aim.z, aim.heading};
    // The row's maximum length is passed as the kick parameter.
    Kick_plan(w, row, rec, r.launch, 1, &target, power, r.maximum, curve, r.kickClass, r.animKind, r.flag, r.extra);
}

void Player_executeKickDeferred(World& w, int row, int kickType, int arg)
{
    // The shared flag is raised only around this call, so the deferred branch above sees it. The
    // deferred aim is reset after the kick data is stored.
    w.shared.kickDeferred = 1;
    Player_executeKick(w, row, kickType, arg);
    w.shared.kickDeferred = 0;
    w.players[row].kick.deferredAim = kNoDeferredAim;
}

} // namespace vd26::sim
