#pragma once
// Scripted matches played headless, shared by the tests that check them and
// by simscript, which prints them so that runs and builds (Debug, Release,
// sanitizers, clang) can be compared line by line. Each returns its lines,
// the last one holding the final state hash; a pinned hash would move with
// every stand-in replaced by real code, so only the sameness is checked.
#include <string>
#include <vector>

namespace vd26::sim {
struct MatchData;
struct SimRunner;
}

namespace vd26::sim::headless {

// Two halves of stoppages staged by match control alone (goals, balls out,
// fouls, offside, a golden goal), the players' part played by the script: it
// raises the events and event 11 once each restart stands ready. One line
// per SimEvent ("kind K team T player P data A B"), then "hash H".
std::vector<std::string> playEventsScript();

// A match through the laws, squads and the shoot-out: fouls with their cards
// and injuries, offside calls, sending-offs, the computer's and an injury
// substitution, and a 1-1 draw decided on penalties. One line per foul,
// sending-off, logged dispatch and SimEvent, then "score G-G winner W hash H".
std::vector<std::string> playLawsScript();

// Every row animated on the synthetic tree's clips (written to a temporary
// folder) with changing speeds, turns, kicks, skill moves and drifts. A line
// of pool and player hashes every 90 frames, then the posed and standing
// skeletons' hashes and "hash H".
std::vector<std::string> playAnimScript();
// Players walking to their attacking formation points in open play on the
// synthetic tree: a hash line every 100 of 600 frames, then how many stand
// on their targets.
std::vector<std::string> playWalkScript();
// A team-0 player holding the ball still 1,200 from team 1's goal line for
// 2,000 frames while both teams' AI runs, with team 1 at AI levels 0, 1 and
// 2: hash lines every 500 frames, then per level the marking pairs, how
// many markers stand goal-side and how many support points lie inside the
// support bands.
std::vector<std::string> playDefendScript();
// What one scripted shot of the ball script did: its forecast at the kick
// and what the consumed forecast then did to the match. Ages are the ball's
// pathAge after the frame in which the thing was first seen, -1 never.
struct ShotReport {
    std::string name;
    int stampNet = -1, stampWoodwork = -1, stampOut = -1, stampBoards = -1;
    std::vector<int> kickEvents;     // SimEvent kinds appended by the kick
    std::vector<int> flightEvents;   // SimEvent kinds while the frames consume the path
    int outAge = -1;                 // ball flag 0x1 (out of play)
    int netFlagAge = -1;             // ball flag 0x2 (out after a net contact)
    int restartKind = -1, restartAge = -1; // first goal or restart event
};

// Scripted shots on a real match World (match control real, players stood
// in): at a post, at the bar, over the bar, into each net, over a touch line
// and a curling lob, each from open play, consumed frame by frame.
// `data` may be empty match data; it must outlive the call.
std::vector<ShotReport> playBallShots(MatchData const& data, std::vector<std::string>* lines);

// The same on empty match data: one line per shot, then "hash H".
std::vector<std::string> playBallScript();

// One launch of each kind from open play on empty match data, consumed frame
// by frame: where the ball came down (or stood after the timed kinds' ticks)
// against its aim. First "tables C" (the flight tables' checksum), then one
// line per launch, then "hash H".
std::vector<std::string> playFlightScript();

// Kicks, aims, tackle choices and intercepts on a World scattered by a fixed
// sequence: one line per step with the aim and the plan, a hash line every 50
// steps, then "events N hash H".
std::vector<std::string> playKickScript();

// Takes restarts as soon as they stand, until open play runs again (false
// when the match ends first); the players are stood in.
bool toOpenPlay(SimRunner& run);

// Shots kicked by the script at the corners and the middle of a goal at three
// speeds, and one wide, on the synthetic tree with the real goalkeeper
// reaction: one line per shot with what the keeper did and how it ended, then
// "saves S goals G hash H".
std::vector<std::string> playKeeperScript();

// Controller 0 bound to team 1 on the synthetic tree, fed a scripted word a
// frame: a pass tap, a held sprint, a switch, a throw-in and a corner. One
// line per moment, then "frames F events N hash H" and whether replaying the
// recorded words gave the same hash.
std::vector<std::string> playHumanScript();

// Each restart taker on a World without animation data, run tick by tick
// from his entry (he arrives wherever he walks): one line per restart and
// seed with the state he reached, his kick plan and the state hash.
std::vector<std::string> playRestartsScript();
// On-ball decisions on a World scattered by a fixed sequence: per step the
// holder's best passes and shot, what his on-ball choice started or the
// dribble vector it left, a hash line every 50 steps, then "events N hash H".
std::vector<std::string> playOnBallScript();

} // namespace vd26::sim::headless
