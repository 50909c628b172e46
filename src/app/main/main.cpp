// vd26-native: the game program. Everything but the process entry lives in
// the game library, so tests run the same shell in process.
#include "app/shell/game_shell.hpp"

int main(int argc, char** argv)
{
    return vd26::app::gameMain(argc, argv);
}
