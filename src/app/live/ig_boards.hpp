#pragma once
// The in-game boards: full-screen LAY panels laid over the pitch (match
// statistics, half-time and full-time summaries, highlights, the pages of
// team management, camera and practice settings). One IgBoards object holds
// the open board's screen, knows its kind and keeps its page, highlight and
// cursor row; the live match fills the small data records and calls the
// painter of the open kind once a frame.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/live/replay.hpp"
#include "formats/fcdb.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/screen_art.hpp"

namespace vd26::render {
class Renderer;
struct SpriteBatch;
} // namespace vd26::render
namespace vd26::sim {
struct World;
}

namespace vd26::app {

struct MatchBoot;

// Kinds as the boards number them: the position of the layout name in this
// table (entry 0: no board).
inline constexpr std::array<std::string_view, 21> kBoardLayouts = {
    "",         "igstats",  "ighalf",   "igflsum",  "igscsum",  "ighilite", "ighilsav",
    "ighilit1", "igteam72", "igteam73", "igteam74", "igteam75", "igteam79", "igteam80",
    "igteam89", "manmarks", "igcamera", "igcamsel", "igpract1", "igpract2", "igprac1",
};

// 0 when the (lower-case) name is no board's.
int boardKindOf(std::string_view lowerName);

struct IgGoal {
    int32_t minute = 0;
    int32_t second = 0;
    int32_t team = 0;
    int32_t shirt = 0;
    uint8_t ownGoal = 0;
    uint8_t penalty = 0;
    int32_t runningScore[2] = {0, 0};
};

struct IgMatchData {
    std::string teamName[2];
    std::string flagName[2]; // "F%03u" of each side's database index
    int32_t score[2] = {0, 0};
    int32_t possession[2] = {50, 50};
    int32_t stats[2][6] = {};
    std::vector<IgGoal> goalList;
};

// Percentages from two tick counters: 50/50 without any, else team 0's
// rounded share kept within 1..99 so neither side ever shows 0% or 100%.
void possessionPercent(int64_t ticks0, int64_t ticks1, int32_t out[2]);
// The goals of a goal log in the order scored; zero words are empty entries.
// An own goal counts for the other side in the running score.
std::vector<IgGoal> goalListOf(const int32_t* words, int32_t count);
// The record of the match as it stands.
IgMatchData matchDataOf(const MatchBoot& boot, const sim::World& world, int64_t possession0, int64_t possession1);

struct IgSquadRow {
    int32_t shirt = 0;
    std::string name;
    int32_t condition = 100;
};

struct IgTeamMgmt {
    std::string teamName;
    std::string flagShape = "F000";
    formats::FcdbKit1998 kit;
    std::vector<IgSquadRow> starters;    // roster entries 0..10
    std::vector<IgSquadRow> substitutes; // roster entries 11 and on
    int32_t attitude = 50;
    int32_t avgCondition = 100;
    int32_t yellowCards = 0;
    int32_t redCards = 0;
    int32_t posX[16] = {};
    int32_t posZ[16] = {};
};

struct IgMgmtData {
    IgTeamMgmt teams[2];
};

// A 16.16 position on one axis scaled to -128..127 of a half extent in pitch
// units; 0 for a zero half.
int32_t scaledPitchPos(int32_t pos16, int32_t half);

// The squads of both sides as the match stands. The database and the player
// names are read once per process and tree.
IgMgmtData buildTeamMgmt(const std::filesystem::path& tree, const MatchBoot& boot, const sim::World& world);

struct IgCamData {
    int32_t mode = 0; // camera-select row 0..6
    std::vector<std::string> controls;
};

struct IgPracData {
    int32_t count = 2;
    bool option1 = false; // user keeper
    bool option2 = true;  // cpu keeper
    bool option3 = true;
};

struct IgHlData {
    std::vector<IgHlRow> rows;
    const IgMatchData* match = nullptr; // header of the save board; null: none
};

class IgBoards {
public:
    IgBoards(render::Renderer& renderer, const std::filesystem::path& tree);

    // Loads the named board (any case). False, with the previous board kept,
    // when no layout can be read; false with kind 0 and the new screen when
    // the name is not a board's.
    bool open(std::string_view name);
    void movePage(int delta);
    void moveHl(int delta, int count);

    presentation::FeDrawStats draw(render::SpriteBatch& batch, const IgMatchData& m);
    presentation::FeDrawStats draw(render::SpriteBatch& batch, const IgMgmtData& d);
    presentation::FeDrawStats draw(render::SpriteBatch& batch, const IgMatchData& m, const IgCamData& c);
    presentation::FeDrawStats draw(render::SpriteBatch& batch, const IgMatchData& m, const IgPracData& p);
    presentation::FeDrawStats draw(render::SpriteBatch& batch, const IgHlData& h);

    std::filesystem::path tree;
    presentation::ScreenArt art;
    std::unique_ptr<presentation::FeText> text;
    formats::ScreenLayout layout;
    int boardKind = 0;
    int page = 0;
    int hl = 0;
    int row = 0;
};

} // namespace vd26::app
