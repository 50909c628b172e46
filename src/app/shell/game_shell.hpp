#pragma once
// The game program's shell: the command line, exactly one mode, and the exit
// status convention every scripted run shares: 0 success, 1 failure,
// 2 skipped (no data, display or audio device), 3 success with validation
// messages; runs started from the front end may also answer 77, skipped.

namespace vd26::app {

// --version and --help anywhere on the line (the first wins, even as another
// option's value); otherwise runGame, with any escaping exception written as
// one error log line and status 1.
int gameMain(int argc, char** argv);

// Loads the settings, parses the whole line, then runs the first mode that
// applies; throws on a bad line.
int runGame(int argc, char** argv);

} // namespace vd26::app
