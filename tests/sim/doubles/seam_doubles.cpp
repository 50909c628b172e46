// Stand-ins for the player-motion, ball, animation and player-state
// operations that match control calls. Each records its name in seamCalls()
// and changes nothing else. They are weak, so real code replaces them as it
// lands.
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/world/world.hpp"
#include "sim/ai/ai_geometry.hpp"

#include <algorithm>
#include <cstdlib>

#include "sim/doubles/doubles.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/doubles/fouls_doubles.hpp"

namespace vd26::sim::doubles {

std::vector<std::string>& seamCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void seamCall(const char* name)
{
    seamCalls().emplace_back(name);
}

std::vector<SeamCallArgs>& seamArgs()
{
    static std::vector<SeamCallArgs> calls;
    return calls;
}

void seamCall(const char* name, std::initializer_list<int> args)
{
    seamCalls().emplace_back(name);
    seamArgs().push_back({name, std::vector<int>(args)});
}

std::vector<std::vector<int>> seamArgsOf(const std::string& name)
{
    std::vector<std::vector<int>> out;
    for (const auto& call : seamArgs())
        if (call.name == name)
            out.push_back(call.args);
    return out;
}

void clearSeamCalls()
{
    seamCalls().clear();
    seamArgs().clear();
}

} // namespace vd26::sim::doubles

// Qualified names: a definition whose signature drifts from its declaration
// fails to compile instead of quietly adding an overload.

VD26_TEST_DOUBLE void vd26::sim::Anim_initTables_4CC6B0(World&) { doubles::seamCall("Anim_initTables_4CC6B0"); }
VD26_TEST_DOUBLE void vd26::sim::Anim_resetEngine_45F648(World&) { doubles::seamCall("Anim_resetEngine_45F648"); }
VD26_TEST_DOUBLE void vd26::sim::Players_animate(World&, int) { doubles::seamCall("Players_animate"); }
VD26_TEST_DOUBLE int vd26::sim::Anim_resolveId(World const&, int seq) { doubles::seamCall("Anim_resolveId"); return seq; }
VD26_TEST_DOUBLE int vd26::sim::Anim_play(World&, int, int seq, int, unsigned, int) { doubles::seamCall("Anim_play"); return seq; }
VD26_TEST_DOUBLE int vd26::sim::Anim_start(World&, int row, int seq, int value, int yaw) { doubles::seamCall("Anim_start", {row, seq, value, yaw}); return seq; }
VD26_TEST_DOUBLE int vd26::sim::Anim_trySkill(World&, int, int, int) { doubles::seamCall("Anim_trySkill"); return 0; }
VD26_TEST_DOUBLE int vd26::sim::Anim_init(World&, int, bool) { doubles::seamCall("Anim_init"); return 0; }
VD26_TEST_DOUBLE bool vd26::sim::Anim_setDrift(World&, int, int, int, int) { doubles::seamCall("Anim_setDrift"); return false; }
VD26_TEST_DOUBLE vd26::sim::Vec3 vd26::sim::clipPoint(AnimClip const&, int, bool, bool) { doubles::seamCall("clipPoint"); return {}; }

VD26_TEST_DOUBLE void vd26::sim::Ball_init(World&) { doubles::seamCall("Ball_init"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_setSurface(World&, int) { doubles::seamCall("Ball_setSurface"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_update(World&) { doubles::seamCall("Ball_update"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_resetForPeriod(World&) { doubles::seamCall("Ball_resetForPeriod"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_kick(World&, int, int, int, int, int) { doubles::seamCall("Ball_kick"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_placeAt(World&, Vec3 const&, bool, int) { doubles::seamCall("Ball_placeAt"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_takePossession(World&, int, int) { doubles::seamCall("Ball_takePossession"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_releaseFromPossessor(World&, int) { doubles::seamCall("Ball_releaseFromPossessor"); }
VD26_TEST_DOUBLE bool vd26::sim::Ball_markerInForecast(World const&, int) { doubles::seamCall("Ball_markerInForecast"); return false; }

VD26_TEST_DOUBLE void vd26::sim::Flight_selectSet(World&, int) { doubles::seamCall("Flight_selectSet"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_buildLobTable(World&) { doubles::seamCall("Ball_buildLobTable"); }

VD26_TEST_DOUBLE void vd26::sim::Kick_clearPending(World&, int row) { doubles::seamCall("Kick_clearPending", {row}); }

VD26_TEST_DOUBLE vd26::sim::Vec3 const& vd26::sim::Motion_targetVec(World const& w, int row) { doubles::seamCall("Motion_targetVec"); return w.players[row].target; }
VD26_TEST_DOUBLE void vd26::sim::Motion_setTarget(World&, int row, Vec3 const& t) { doubles::seamCall("Motion_setTarget", {row, t.x, t.y, t.z}); }
VD26_TEST_DOUBLE bool vd26::sim::Motion_setTargetAlt(World&, int row, Vec3 const& t) { doubles::seamCall("Motion_setTargetAlt", {row, t.x, t.y, t.z}); return false; }
VD26_TEST_DOUBLE bool vd26::sim::Motion_facingBall(World const&, int) { return false; }
VD26_TEST_DOUBLE void vd26::sim::Motion_warpTo(World&, int, Vec3 const*, Vec3 const*) { doubles::seamCall("Motion_warpTo"); }

VD26_TEST_DOUBLE void vd26::sim::Input_initControllers(World&) { doubles::seamCall("Input_initControllers"); }
VD26_TEST_DOUBLE void vd26::sim::Input_updateControllers(World&) { doubles::seamCall("Input_updateControllers"); }
VD26_TEST_DOUBLE void vd26::sim::Input_assignController(World&, int, int, int) { doubles::seamCall("Input_assignController"); }
VD26_TEST_DOUBLE void vd26::sim::SetPiece_updateAim(World&) { doubles::seamCall("SetPiece_updateAim"); }
VD26_TEST_DOUBLE void vd26::sim::SetPiece_begin(World&, int, int, int) { doubles::seamCall("SetPiece_begin"); }
VD26_TEST_DOUBLE void vd26::sim::SetPiece_takeAim_44C560(World&, int) { doubles::seamCall("SetPiece_takeAim_44C560"); }
VD26_TEST_DOUBLE void vd26::sim::SetPiece_reset(World&) { doubles::seamCall("SetPiece_reset"); }

VD26_TEST_DOUBLE void vd26::sim::Players_initArrays_4511D0(World&) { doubles::seamCall("Players_initArrays_4511D0"); }
VD26_TEST_DOUBLE void vd26::sim::Players_init_4BB9E0(World&) { doubles::seamCall("Players_init_4BB9E0"); }
VD26_TEST_DOUBLE void vd26::sim::Team_initPlayers(World&, int, int) { doubles::seamCall("Team_initPlayers"); }
VD26_TEST_DOUBLE void vd26::sim::Team_buildMatchPlayerAttrs(World&, int, int) { doubles::seamCall("Team_buildMatchPlayerAttrs"); }
VD26_TEST_DOUBLE void vd26::sim::Team_updatePlayers(World&, int) { doubles::seamCall("Team_updatePlayers"); }
VD26_TEST_DOUBLE void vd26::sim::Team_applyFatigue(World&, int) { doubles::seamCall("Team_applyFatigue"); }
VD26_TEST_DOUBLE void vd26::sim::Player_reset(World&, int, Vec3 const*, int, bool) { doubles::seamCall("Player_reset"); }
VD26_TEST_DOUBLE void vd26::sim::Player_setState(World&, int row, int state, int a1, int a2, bool force, bool runNow) { doubles::seamCall("Player_setState", {row, state, a1, a2, force, runNow}); }
VD26_TEST_DOUBLE void vd26::sim::Player_frameMove(World&, int, int, int, int) { doubles::seamCall("Player_frameMove"); }
VD26_TEST_DOUBLE void vd26::sim::Player_moveToward_4BE804(World&, int row, Vec3 const& t) { doubles::seamCall("Player_moveToward_4BE804", {row, t.x, t.y, t.z}); }
VD26_TEST_DOUBLE void vd26::sim::Player_dropBallAndReset(World&, int row) { doubles::seamCall("Player_dropBallAndReset", {row}); }
VD26_TEST_DOUBLE void vd26::sim::Player_requestSprint(World&, int row) { doubles::seamCall("Player_requestSprint", {row}); }
VD26_TEST_DOUBLE void vd26::sim::Player_lineUp_4BCDE0(World&, int) { doubles::seamCall("Player_lineUp_4BCDE0"); }
VD26_TEST_DOUBLE void vd26::sim::Player_clearArrivalCb(World&, int row) { doubles::seamCall("Player_clearArrivalCb", {row}); }
VD26_TEST_DOUBLE void vd26::sim::Player_injure(World&, int) { doubles::seamCall("Player_injure"); }
// Binds as the player code does: the three substitution tables at the list
// position, the row's squad-index word and its attribute record.
VD26_TEST_DOUBLE int vd26::sim::Player_bindSquadMember(World& w, int team, int listPos, int squadIndex)
{
    doubles::seamCall("Player_bindSquadMember");
    const int roster = doubles::sheetStub().rosterSize[team];
    if (squadIndex < 0 || squadIndex >= roster)
        return roster;
    auto& subs = w.shared.subs[team];
    subs.current[listPos] = subs.pending[listPos] = subs.queued[listPos] = static_cast<uint8_t>(squadIndex);
    const int row = w.teams[team].onPitch[listPos];
    if (row >= 0 && row < kRowCount) {
        w.players[row].squadIndex = squadIndex;
        w.players[row].attrIndex = team * kSquadPerTeam + squadIndex;
    }
    return squadIndex;
}
VD26_TEST_DOUBLE void vd26::sim::Player_setSpeedScale(World&, int) { doubles::seamCall("Player_setSpeedScale"); }
VD26_TEST_DOUBLE void vd26::sim::Players_buildSpeedTables(World&) { doubles::seamCall("Players_buildSpeedTables"); }
VD26_TEST_DOUBLE void vd26::sim::PlayerAttr_resetTeam(World&, int) { doubles::seamCall("PlayerAttr_resetTeam"); }
VD26_TEST_DOUBLE int vd26::sim::PlayerAttr_teamRating(World const&, int) { doubles::seamCall("PlayerAttr_teamRating"); return 0; }
VD26_TEST_DOUBLE void vd26::sim::PlayerAttr_applyHandicap(World&, int, int, int, int) { doubles::seamCall("PlayerAttr_applyHandicap"); }
VD26_TEST_DOUBLE void vd26::sim::PlayerAttr_newPeriod(World&, int) { doubles::seamCall("PlayerAttr_newPeriod"); }
VD26_TEST_DOUBLE void vd26::sim::PlayerAttr_raiseSpecial_478CBC(World&, int, int) { doubles::seamCall("PlayerAttr_raiseSpecial_478CBC"); }
// The two reads of a player's record and team sheet are plain data lookups
// that many operations make in loops: they do not log, so that call-log
// assertions see only the operations a test is about.
VD26_TEST_DOUBLE int vd26::sim::Player_attr(World const& w, int row, int id)
{
    const auto& a = w.attrs[w.players[row].attrIndex];
    return id == 64 ? a.attrFlags : a.attrBytes[id - kAttrFirst];
}
VD26_TEST_DOUBLE int vd26::sim::Player_dbByte(World const&, int team, int squadIndex, int value)
{
    if (squadIndex < 0 || squadIndex >= kSquadPerTeam)
        return 0;
    const auto& sheet = doubles::sheetStub();
    return value == 17 ? sheet.position[team][squadIndex] : value == 39 ? sheet.quality[team][squadIndex] : 0;
}

VD26_TEST_DOUBLE void vd26::sim::Player_switchControl(World&, int, int) { doubles::seamCall("Player_switchControl"); }
VD26_TEST_DOUBLE void vd26::sim::Player_transferControl(World&, int from, int to) { doubles::seamCall("Player_transferControl", {from, to}); }
// The two team searches follow their documented rules, so that callers'
// role choices can be tested before the real searches land.
VD26_TEST_DOUBLE int vd26::sim::Team_findKeeper(World const& w, int team)
{
    doubles::seamCall("Team_findKeeper");
    const auto& t = w.teams[team];
    for (int i = 0; i < t.playersOnPitch && i < kTeamPlayers; ++i)
        if (t.onPitch[i] >= 0 && t.onPitch[i] < kRowCount && w.players[t.onPitch[i]].slot == 0)
            return t.onPitch[i];
    return -1;
}
VD26_TEST_DOUBLE int vd26::sim::Team_nearestPlayer_4522A0(World const& w, Vec3 const& point, int team, int key, bool outfieldOnly)
{
    doubles::seamCall("Team_nearestPlayer_4522A0", {team, key, outfieldOnly});
    const auto& t = w.teams[team];
    uint32_t best = 0x7FFF8000u;
    int found = -1;
    for (int i = 0; i < t.playersOnPitch && i < kTeamPlayers; ++i) {
        const int row = t.onPitch[i];
        if (row < 0 || row >= kRowCount)
            continue;
        const auto& p = w.players[row];
        if ((p.flags & 0x3) != 0 || p.slotKey == 255 || (p.controller != 0 && p.slotKey != key) ||
            (outfieldOnly && p.slot == 0) || row == t.receiver)
            continue;
        const uint32_t dx = static_cast<uint32_t>(std::abs(p.pos.x - point.x));
        const uint32_t dz = static_cast<uint32_t>(std::abs(p.pos.z - point.z));
        const uint32_t d = dx + dz - (std::min(dx, dz) >> 1);
        if (d < best) {
            best = d;
            found = row;
        }
    }
    return found;
}
VD26_TEST_DOUBLE bool vd26::sim::Player_isState100Kind0(World const&, int) { doubles::seamCall("Player_isState100Kind0"); return false; }
VD26_TEST_DOUBLE bool vd26::sim::Player_isState100Kind1(World const&, int) { doubles::seamCall("Player_isState100Kind1"); return false; }
VD26_TEST_DOUBLE bool vd26::sim::Player_isState100Kind2(World const&, int) { doubles::seamCall("Player_isState100Kind2"); return false; }
VD26_TEST_DOUBLE void vd26::sim::Tackle_buildMoves(World&) { doubles::seamCall("Tackle_buildMoves"); }
VD26_TEST_DOUBLE int vd26::sim::Player_solveIntercept(World&, Vec3 const&, int, Vec3 const&, int, int, int, int, Vec3&) { doubles::seamCall("Player_solveIntercept"); return -1; }
VD26_TEST_DOUBLE int vd26::sim::Player_claimRange(World const&, int) { return 0; }
VD26_TEST_DOUBLE int vd26::sim::Team_nearestPlayer_4522D8(World const&, Vec3 const&, int, int) { return -1; }
VD26_TEST_DOUBLE int vd26::sim::Team_nearestToBall_4522FC(World const&, int, int) { return -1; }
VD26_TEST_DOUBLE bool vd26::sim::Player_tryTackle(World&, int row, int kind) { doubles::seamCall("Player_tryTackle", {row, kind}); return false; }
VD26_TEST_DOUBLE void vd26::sim::Player_assignControlToReceiver(World&, int row, int ex) { doubles::seamCall("Player_assignControlToReceiver", {row, ex}); }
VD26_TEST_DOUBLE void vd26::sim::Player_meetPoint_4BE0FC(World&, int, int, Vec3 const& ball, int, int, Vec3 const*, Vec3& out) { out = ball; }
VD26_TEST_DOUBLE bool vd26::sim::Player_stepToward_4BE890(World const& w, int row, Vec3 const&, Vec3 const&, int, Vec3& out, int* heading) { out = w.players[row].pos; *heading = 0; return true; }
VD26_TEST_DOUBLE void vd26::sim::Player_predictPos_4BEB5C(World const& w, int row, int, Vec3& out) { out = w.players[row].pos; }
VD26_TEST_DOUBLE bool vd26::sim::Player_pointLeftOf_4BE080(World const&, int, Vec3 const&) { return false; }
VD26_TEST_DOUBLE bool vd26::sim::Player_clearOfRestart_4BD05C(World const&, Vec3 const&) { return true; }
VD26_TEST_DOUBLE bool vd26::sim::Player_ballAtContact_4BEA94(World&, int) { return false; }
VD26_TEST_DOUBLE void vd26::sim::Player_holdOffsideLine_4BCA4C(World&, int row) { doubles::seamCall("Player_holdOffsideLine_4BCA4C", {row}); }
VD26_TEST_DOUBLE void vd26::sim::Player_clearTeamRefs_4BE6D0(World&, int row) { doubles::seamCall("Player_clearTeamRefs_4BE6D0", {row}); }
// The tackle-row reads follow the row layout, so the states that read the
// rows can be tested before the move table lands.
VD26_TEST_DOUBLE int vd26::sim::Tackle_u8(World const& w, int row, int offset)
{
    return row >= 0 && row < kTackleRowCount && offset >= 0 && offset < kTackleRowBytes ? w.shared.tackleRows[row][offset] : 0;
}
VD26_TEST_DOUBLE int vd26::sim::Tackle_anim_4D227C(World const& w, int row, int left)
{
    const int at = left ? 8 : 12;
    return Tackle_u8(w, row, at) | Tackle_u8(w, row, at + 1) << 8;
}
VD26_TEST_DOUBLE int vd26::sim::Tackle_height_4D22C4(World const& w, int row)
{
    return static_cast<int16_t>(Tackle_u8(w, row, 24) | Tackle_u8(w, row, 25) << 8);
}
VD26_TEST_DOUBLE int vd26::sim::Tackle_flag_4D22E4(World const& w, int row, int bit) { return (Tackle_u8(w, row, 40) >> bit) & 1; }
VD26_TEST_DOUBLE int vd26::sim::Tackle_target_4D21C4(World&, int, int) { return -1; }
VD26_TEST_DOUBLE int vd26::sim::Tackle_kindOf_4D221C(World const& w, int player)
{
    return w.players[player].stateId == 0x100 ? Tackle_u8(w, w.players[player].stateData, 26) : 0;
}
VD26_TEST_DOUBLE bool vd26::sim::Tackle_ownTeamBall_4D2250(World const&, int) { return false; }
VD26_TEST_DOUBLE void vd26::sim::Tackle_ballAfter_4D1C64(World& w, int, Vec3& out) { out = w.ball.pos; }
VD26_TEST_DOUBLE int vd26::sim::Tackle_pickMove_4D1A68(World&, int, int, int) { return -1; }
VD26_TEST_DOUBLE bool vd26::sim::Player_dodgesTackle_4E03E4(World const&, int, int) { return false; }
VD26_TEST_DOUBLE void vd26::sim::Player_refreshSpeedCap(World&, int) {}
VD26_TEST_DOUBLE bool vd26::sim::Motion_turnSettled(World const&, int) { return true; }
VD26_TEST_DOUBLE int vd26::sim::Motion_facePoint(World&, int row, Vec3 const& p) { doubles::seamCall("Motion_facePoint", {row, p.x, p.z}); return 0; }
VD26_TEST_DOUBLE bool vd26::sim::Anim_clipUnavailable(World const&, int) { return true; }
VD26_TEST_DOUBLE int vd26::sim::Anim_contactInfo(World const&, int, int, int, int, int, int* dist, int* yaw) { *dist = 0; *yaw = 0; return 0; }
VD26_TEST_DOUBLE int vd26::sim::Anim_frame(World const&, int) { return 0; }
VD26_TEST_DOUBLE int vd26::sim::Anim_currentMark2(World const&, int) { return 0; }
VD26_TEST_DOUBLE vd26::sim::Vec3 vd26::sim::Anim_contactPos(World& w, int player) { return w.players[player].pos; }
VD26_TEST_DOUBLE vd26::sim::AnimEndPos vd26::sim::Anim_predictEndPos(World& w, int player) { return {w.players[player].pos.x, w.players[player].pos.z}; }
VD26_TEST_DOUBLE void vd26::sim::Ball_kickGroundPass(World&, int row, Vec3 const& t, int ticks, int cls) { doubles::seamCall("Ball_kickGroundPass", {row, t.x, t.z, ticks, cls}); }
// The pair cache's answers computed afresh (nothing stored), so that team-AI
// tests see true pair geometry before the cache lands.
VD26_TEST_DOUBLE int vd26::sim::Player_cachedDistance(World& w, int row, int other)
{
    return row == other ? 0 : ai::octDist(w.players[row].pos, w.players[other].pos);
}
VD26_TEST_DOUBLE int vd26::sim::Player_cachedAngle(World& w, int row, int other)
{
    const Vec3& a = w.players[row].pos;
    const Vec3& b = w.players[other].pos;
    return ai::vecAngle(b.x - a.x, b.z - a.z);
}

VD26_TEST_DOUBLE void vd26::sim::SkillMoves_build(World&) { doubles::seamCall("SkillMoves_build"); }
VD26_TEST_DOUBLE void vd26::sim::Keeper_release_4BF29C(World&, int) { doubles::seamCall("Keeper_release_4BF29C"); }

VD26_TEST_DOUBLE void vd26::sim::PlayerAI_reset_4BEC34(World&) { doubles::seamCall("PlayerAI_reset_4BEC34"); }
VD26_TEST_DOUBLE int vd26::sim::Keeper_d8(unsigned) { return 0; }
VD26_TEST_DOUBLE uint32_t vd26::sim::Keeper_d32(unsigned) { return 0; }


