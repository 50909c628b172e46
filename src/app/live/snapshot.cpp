/*
 * Turns the simulation's fixed-point world into the presentation's snapshot for one frame.
 * Positions are divided out of 16.16 fixed point and angles are masked to 0..1023. Each player's
 * clip comes from shownInstance, which walks the animation chain past fading instances. The team
 * sheets of the match data supply the shirt numbers and looks. The referee comes from world slot
 * 22, and the focus is the ball's possessor or last kicker.
 */
#include "app/live/snapshot.hpp"

namespace vd26::app {

namespace {

// 16.16 fixed point: posX16 = 196608 becomes 3.0, and keyFraction 32768 adds 0.5 to a frame.
constexpr float kFixed = 65536.0f;

// Clip -1 means no clip is shown. clipTime is frameA plus the fraction, so frameA 4 with
// keyFraction 32768 gives 4.5. mirror is bit 0 of the instance flags, and the yaw is copied only
// when withYaw is set.
void fillAnimation(const sim::World& world, const sim::PlayerState& p, presentation::PlayerView& v, bool withYaw)
{
    const sim::AnimInstance* shown = shownInstance(world, p.animInstance);
    if (!shown) {
        v.clip = -1;
        return;
    }
    v.clip = shown->clip;
    v.clipTime = static_cast<float>(shown->frameA) + static_cast<float>(shown->keyFraction) / kFixed;
    v.mirror = static_cast<uint8_t>(shown->flags & 1u);
    if (withYaw)
        v.animYaw = shown->yaw;
}

void fillMotion(const sim::PlayerState& p, presentation::PlayerView& v)
{
    v.position = {static_cast<float>(p.posX16) / kFixed, static_cast<float>(p.posY16) / kFixed,
                  static_cast<float>(p.posZ16) / kFixed};
    // Only the low 10 bits count, so a facing of 1030 becomes 6.
    v.facing = static_cast<float>(p.facing & 1023);
}

} // namespace

const sim::AnimInstance* shownInstance(const sim::World& world, int32_t instance)
{
    // A sound pool ends every chain within its size; a damaged one (a slot
    // number past the pool, a loop of fading instances) shows no clip rather
    // than reading past the pool or looping for ever.
    for (int hops = 0; hops < sim::kAnimSlots; ++hops) {
        // Pool slots are numbered from 1: 0 ends the chain, and so does any number outside
        // 1..kAnimSlots.
        if (instance < 1 || instance > sim::kAnimSlots)
            return nullptr;
        const sim::AnimInstance& slot = world.anim.slots[instance - 1];
        // An instance with bit 0x40 set is passed over for the older one it links to.
        if ((slot.flags & 0x40u) == 0)
            return &slot;
        instance = slot.older;
    }
    return nullptr;
}

presentation::MatchSnapshot snapshotFromWorld(const sim::World& world, const sim::MatchData& data)
{
    presentation::MatchSnapshot s;
    s.pitchType = static_cast<uint8_t>(world.options.pitchSize & 0xFF);
    s.pitchSize = {static_cast<float>(world.pitch.width), static_cast<float>(world.pitch.length)};

    // Snapshot players 0..kSnapshotPlayers-1 mirror world.players at the same index. side is the
    // low bit of the team word, and slot 0 gets role 1.
    for (int r = 0; r < presentation::kSnapshotPlayers; ++r) {
        const sim::PlayerState& p = world.players[static_cast<size_t>(r)];
        presentation::PlayerView& v = s.players[static_cast<size_t>(r)];
        fillMotion(p, v);
        v.side = static_cast<uint8_t>(p.team & 1);
        v.role = p.slot == 0 ? 1 : 0;
        // Only the two team numbers name a sheet; any other word has none.
        const int32_t t = p.team;
        const int32_t k = p.squadIndex;
        if (t >= 0 && t < 2) {
            const auto& players = data.sheets[static_cast<size_t>(t)].players;
            // A squad index outside the sheet leaves shirtNumber and keyLow at their defaults.
            if (k >= 0 && static_cast<size_t>(k) < players.size()) {
                v.shirtNumber = players[static_cast<size_t>(k)].shirtNumber;
                v.keyLow = static_cast<uint8_t>(players[static_cast<size_t>(k)].lookA & 3);
            }
        }
        fillAnimation(world, p, v, true);
    }

    // The referee is world slot 22 with role 2, and its animYaw is left untouched.
    presentation::PlayerView& referee = s.players[presentation::kRefereeView];
    fillMotion(world.players[22], referee);
    referee.role = 2;
    fillAnimation(world, world.players[22], referee, false);

    const sim::BallState& ball = world.ball;
    s.ball.position = {static_cast<float>(ball.pos16.x) / kFixed, static_cast<float>(ball.pos16.y) / kFixed,
                       static_cast<float>(ball.pos16.z) / kFixed};
    s.ball.frameRow = ball.rollFrame & 3;
    s.ball.spin = static_cast<float>(ball.heading & 1023);

    // The possessor counts while ball flag 0x20 is set, otherwise the last kicker does. Anything
    // outside 0..21 becomes -1, so the focus names one of the 22 players or none.
    int32_t focus = (ball.ballFlags & 0x20u) != 0 ? ball.possessor : ball.lastKicker;
    if (focus < 0 || focus >= 22)
        focus = -1;
    s.focus = focus;

    // A team direction word of 0 maps to +1, and any other value maps to -1.
    for (int t = 0; t < 2; ++t)
        s.direction[static_cast<size_t>(t)] = world.teams[static_cast<size_t>(t)].direction == 0 ? 1 : -1;

    s.score = {world.match.goals[0], world.match.goals[1]};
    s.clock = static_cast<float>(world.match.periodSeconds);
    s.period = world.match.periodIndex;
    return s;
}

} // namespace vd26::app
