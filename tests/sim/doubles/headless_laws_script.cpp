/*
 * Drives the foul, card, injury, substitution and offside rules over a staged two-half clock, then
 * a penalty shoot-out, and returns text lines that can be compared between builds. `setUpSquads`
 * gives both teams a 4-4-2 sheet, fixed attributes and set-piece takers. Each 12-second step then
 * scatters the players and draws the tackle, the pass and their players from `m.rng`, so the order
 * of the `Rng_step` calls fixes every later line. The steps also apply the bookings and
 * replacements that the player and sequence code would. After the steps come the logged
 * dispatches, the shoot-out, every event and the final score and hash.
 */
#include "sim/doubles/headless_scripts.hpp"

#include <cstdio>

#include "sim/match/fouls.hpp"
#include "sim/world/hash.hpp"
#include "sim/match_fixture.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/shootout.hpp"
#include "sim/team/squad.hpp"

namespace vd26::sim::headless {

using namespace vd26::sim::testing;

namespace {

void setUpSquads(World& w)
{
    auto& sheet = doubles::sheetStub();
    sheetPositions442();
    for (int t = 0; t < 2; ++t) {
        use442(w, t);
        for (int s = 0; s < 22; ++s) {
            // Quality runs 0..12, for example slot 3 of team 1 gives (21 + 3) % 13 = 11.
            sheet.quality[t][s] = (s * 7 + t * 3) % 13;
            PlayerAttr& a = w.attrs[t * 22 + s];
            // Every attribute byte from id 40 to 58 gets a value from 5 to 16, varied by slot, id
            // and team.
            for (int id = 40; id <= 58; ++id)
                a.attrBytes[id - kAttrFirst] = static_cast<uint8_t>(5 + (s * 3 + id + t) % 12);
            // Stamina runs from 2 to 10.
            a.stamina = static_cast<uint16_t>(2 + (s * 5 + t) % 9);
        }
        doubles::stubMatchData();
        Team_allocateTakers_4A0AA0(w, t);
    }
}

// Spreads the players over the pitch from the generator, as play would.
void movePlayers(World& w)
{
    // For each row, z is drawn before x, giving z from -2000 to 1999 and x from -1500 to 1499. The
    // ball then takes a further draw and lands on one of those players' positions.
    for (int row = 0; row < 22; ++row) {
        const int z = static_cast<int>(Rng_step(w.rng) % 4000) - 2000;
        const int x = static_cast<int>(Rng_step(w.rng) % 3000) - 1500;
        w.players[row].pos = {x, 0, z};
    }
    w.ball.pos = w.players[Rng_step(w.rng) % 22].pos;
}

// Gives the row's index in its team's on-pitch list, or -1 if the row is not in that list.
int listPosOf(World const& w, int row)
{
    const int team = row / 11;
    for (int i = 0; i < w.teams[team].playersOnPitch; ++i)
        if (w.teams[team].onPitch[i] == row)
            return i;
    return -1;
}

} // namespace

std::vector<std::string> playLawsScript()
{
    auto w = makeMatchWorld(11898);
    World& m = *w;
    // The rule bits and strictness are fixed for the whole run, so each foul resolves under the
    // same settings.
    m.options.rules = 0x7;
    m.options.strictness = 70;
    m.match.periodLength = 240;
    setUpSquads(m);
    std::vector<std::string> lines;
    auto say = [&](std::string line) { lines.push_back(std::move(line)); };

    // There are 40 steps in two halves of 240 s, with the tick count at 60 per second. Second 252,
    // for example, gives period 1, periodSeconds 12 and tickCount 15120.
    for (int second = 0; second < 480; second += 12) {
        m.match.periodIndex = second < 240 ? 0 : 1;
        m.match.periodSeconds = second % 240;
        m.match.totalSeconds = second;
        m.timing.tickCount = static_cast<uint32_t>(second * 60);
        m.match.phase = kPhaseOpenPlay;
        movePlayers(m);

        // A tackle somewhere on the pitch.
        const int team = static_cast<int>(Rng_step(m.rng) & 1);
        const auto& offenders = m.teams[team];
        const auto& victims = m.teams[1 - team];
        // Offender and victim are drawn from the current on-pitch lists, so players who were sent
        // off or replaced are never picked.
        const int offender = offenders.onPitch[Rng_step(m.rng) % offenders.playersOnPitch];
        const int victim = victims.onPitch[Rng_step(m.rng) % victims.playersOnPitch];
        static constexpr int kKinds[3] = {kFoulPlain, kFoulSerious, kFoulSendingOff};
        const int kind = kKinds[Rng_step(m.rng) % 3];
        Rules_registerFoul(m, kind, offender, victim, nullptr, static_cast<int>(Rng_step(m.rng) & 1));
        const int given = Rules_resolveFoul(m);
        char text[160];
        std::snprintf(text, sizeof text, "%3d foul %d by %d on %d: kind %d given %d card %d injury %d box %d", second,
                      kind, offender, victim, m.match.foulKind, given, m.match.foulCard, m.match.foulWord[1],
                      m.match.foulInBox);
        say(text);
        // What the injury and booking steps of the player and sequence code
        // would do: mark the injured player, book, and send off at a red card
        // or a second yellow.
        if (m.match.foulWord[1] == kInjuryInjured)
            m.attrs[m.players[victim].attrIndex].attrFlags |= 0x1;
        uint8_t& flags = m.attrs[m.players[offender].attrIndex].attrFlags;
        // This is computed before the yellow flag is set, so a second yellow finds 0x2 already set
        // from the first one and counts as red.
        const bool red = m.match.foulCard == kCardRed || (m.match.foulCard == kCardYellow && (flags & 0x2));
        if (given && m.match.foulCard == kCardYellow)
            flags |= 0x2;
        // A red card sends the player off only while his side has more than 8 on the pitch.
        if (given && red && m.teams[team].playersOnPitch > 8) {
            flags |= 0x20;
            Team_sendOff(m, team, listPosOf(m, offender));
            say("    sent off");
        }

        // An injured player of either side is replaced.
        for (int t = 0; t < 2; ++t) {
            for (int i = 0; i < m.teams[t].playersOnPitch; ++i) {
                const int row = m.teams[t].onPitch[i];
                // A side with a substitution already pending is skipped. The break means at most
                // one injured player per side is replaced in each step.
                if (!(m.attrs[m.players[row].attrIndex].attrFlags & 0x1) || m.shared.subs[t].pendingCount)
                    continue;
                const int sub = Squad_pickInjurySub_49FA00(m, t, i, kSubByPosition);
                if (sub != kNoSquad) {
                    Squad_substitute_49F03C(m, t, m.shared.subs[t].current[i], sub);
                    Squad_applyLineup_49F140(m, t);
                }
                break;
            }
        }

        // A forward pass and the computer's substitutions.
        const int kicker = offenders.onPitch[1 + Rng_step(m.rng) % (offenders.playersOnPitch - 1)];
        // Kicker and receiver never come from list position 0. The offside line is set by the
        // victims' second listed player.
        m.teams[team].designatedReceiver = offenders.onPitch[1 + Rng_step(m.rng) % (offenders.playersOnPitch - 1)];
        m.teams[1 - team].offsideLineDefender = victims.onPitch[1];
        const int dz = team == 0 ? 900 : -900;
        // The pass runs 900 toward the attacking side: +z for team 0 and -z for team 1.
        const int pass[3] = {900, 0, dz};
        Rules_checkOffside(m, kicker, pass);
        Team_aiSubstitutions_453E58(m);
        for (int t = 0; t < 2; ++t)
            Team_removeInjured_49F684(m, t); // the outgoing player has walked off
        // This keeps team 0's remaining substitution count inside the range the squad code allows.
        m.shared.subs[0].remainingSubs = Squad_clampCount(m.shared.subs[0].remainingSubs);
    }
    // The dispatch double records its arguments, and the first two are logged for each call.
    for (const auto& call : doubles::seamArgsOf("Match_dispatchEvent")) {
        char text[40];
        std::snprintf(text, sizeof text, "dispatch %d %d", call[0], call[1]);
        lines.push_back(text);
    }

    // 1-1 after the second half: penalties, each kick scored unless the
    // generator's low two bits are 0.
    m.match.goals[0] = m.match.goals[1] = 1;
    m.match.periodKind = kPeriodShootout;
    Match_onShootoutEvent(m, 0, 0);
    // The shoot-out is capped at 40 kicks. The side comes from the state's next-side bit, and each
    // kick is event 11 followed by its outcome.
    for (int kick = 0; kick < 40 && !(m.match.shootoutState & kShootDecided); ++kick) {
        const int side = static_cast<int>(m.match.shootoutState & kShootNextSide);
        Match_onShootoutEvent(m, 11, side);
        Match_onShootoutEvent(m, (Rng_step(m.rng) & 3) ? 6 : 1, side);
    }

    for (const SimEvent& e : m.events) {
        char text[80];
        std::snprintf(text, sizeof text, "event %u kind %u team %u player %u %d %d", e.tick, e.kind, e.team, e.player,
                      e.data0, e.data1);
        lines.push_back(text);
    }
    char text[80];
    // The final line carries the score, the winner and the hash of the whole world.
    std::snprintf(text, sizeof text, "score %d-%d winner %d hash %016llx", m.match.goals[0], m.match.goals[1],
                  m.match.winner, static_cast<unsigned long long>(stateHash(m)));
    lines.push_back(text);
    return lines;
}

} // namespace vd26::sim::headless
