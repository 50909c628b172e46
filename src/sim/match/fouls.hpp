#pragma once
// The laws that stop open play for an offence: fouls with their card and
// injury rolls, and offside. Every random judgement draws from the World's
// generator; the number and order of draws is part of the replay contract.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

enum FoulKind : int {
    kFoulNone = 0,       // the referee let play go on
    kFoulCautionable = 1,
    kFoulSerious = 2,
    kFoulOffside = 3,
    kFoulSendingOff = 4,
    kFoulBooking = 5,
    kFoulPlain = 6,
};

enum FoulCard : int {
    kCardNone = 0,
    kCardYellow = 1,
    kCardRed = 2,
};

// Injury roll results kept in foulWord[1].
enum InjuryOutcome : int {
    kInjuryNoRoll = 0,
    kInjuryNothing = 1,
    kInjuryKnock = 2,
    kInjuryInjured = 3,
};

void Rules_registerFoul(World& w, int kind, int offender, int victim, Vec3 const* place, int injuryRoll);
// 1 when the recorded foul is given (a free kick or penalty follows).
int Rules_resolveFoul(World& w);
// Units by which the player stands beyond the line formed by `linePlayer`
// and the ball; 0 when he is not beyond it or in his own half.
int Rules_isOffsidePosition(World const& w, int player, int linePlayer);
// kick = {length, dx, dz} of the pass just struck.
void Rules_checkOffside(World& w, int kicker, int const* kick);
bool Match_seqIsFoul(World const& w);

} // namespace vd26::sim
