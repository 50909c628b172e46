#pragma once
// The penalty shoot-out: kick order, score and result display, the decision
// after every kick, and the sequences that stage each kick. Also the
// goalkeeper release before a restart and the pending-action test that holds
// a period end back.
namespace vd26::sim {

struct World;

// Word indices of MatchState::shootout.
enum ShootoutWord : int {
    kShootDisplay = 0,  // 5 per team: result of each turn of the block
    kShootRows = 10,    // 5 per team: the kicker's row of each of those turns
    kShootGoals = 20,   // per team
    kShootLeft = 22,    // kicks remaining, per team
    kShootSlot = 24,    // list index of the current kicker, per team
    kShootTurn = 26,
    kShootFirst = 27,   // the side that kicks first in every turn
};

enum ShootoutDisplay : int {
    kShotNone = 0,
    kShotMissed = 1,
    kShotScored = 2,
    kShotToKick = 3,
};

// shootoutState bits.
constexpr unsigned kShootNextSide = 0x1;
constexpr unsigned kShootAtBestLevel = 0x2;
constexpr unsigned kShootMustScore = 0x4;
constexpr unsigned kShootDecided = 0x20;

constexpr int kShootGoOn = 2;

void Match_onShootoutEvent(World& w, int code, int team);
void buildKickOrder(World& w, int team);
// scored 1 or 0; returns kShootGoOn or the winning side.
int recordShootoutKick(World& w, int scored);
void keeperRelease(World& w, int team);
int teamActionPending(World const& w, int team);

} // namespace vd26::sim
