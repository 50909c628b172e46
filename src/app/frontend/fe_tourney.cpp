// The front end's tournament model and its bracket and group boards.
#include "app/frontend/fe_tourney.hpp"

#include <array>
#include <string_view>

#include "app/frontend/fe_comp_paint.hpp"
#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_layouts.hpp"
#include "app/frontend/fe_paint.hpp"
#include "core/format.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;
using tournament::kNoTeam;

namespace {

// Presentation index -> archive member and screen name.
constexpr std::array<std::string_view, 4> kSpecs = {"FEFLOW35.LAY", "FEFLOW25.LAY", "FEFLOW26.LAY", "FEFLOW27.LAY"};
// Same order as kSpecs, so one presentation index picks both the layout member and the screen
// name. Index 0 is the group standings screen and 1 to 3 are bracket boards, as drawTourneyPresent
// dispatches them.
constexpr std::array<const char*, 4> kNames = {"FEFLOW35", "FEFLOW25", "FEFLOW26", "FEFLOW27"};

constexpr uint32_t kBoardName = 0xFFEBEBEBu;
constexpr uint32_t kChampionName = 0xFF40D7FFu;
constexpr uint32_t kGroupTitle = 0xFF60EBFFu;
constexpr uint32_t kTableName = 0xFFEBEBEBu;
constexpr uint32_t kTableNumber = 0xFFFFFFFFu;

// Names and flags of one board: the objects are a prefix and k without
// leading zeros; a team not yet known draws nothing.
struct BoardPainter {
    const FeFlow& fe;
    const formats::ScreenLayout& layout;
    render::SpriteBatch& batch;
    FeDrawStats stats;

    // Draws nothing when the layout lacks the object or the slot has no team yet. Otherwise the
    // team's pool name goes at the object's origin at size 14, and the quads drawn are counted.
    void name(const std::string& object, uint32_t team, uint32_t color = kBoardName)
    {
        const formats::LayoutObject* o = layout.object(object);
        if (!o || team == kNoTeam)
            return;
        stats.texts += static_cast<uint32_t>(
            drawFaceText(fe, batch, fe.poolName(team), float(o->x), float(o->y), 14.0f, color));
    }
    void flag(const std::string& object, uint32_t team) { drawPoolFlag(fe, batch, layout, object, team, stats); }
    // Pairs a name object with a flag object of the same number: prefixes "tm" and "tf" with k = 3
    // give "tm3" and "tf3".
    void both(std::string_view namePrefix, std::string_view flagPrefix, int k, uint32_t team)
    {
        name(vd26::format("{}{}", namePrefix, k), team);
        flag(vd26::format("{}{}", flagPrefix, k), team);
    }
};

// An index past the bracket's matches gives kNoTeam, so a short bracket leaves the painter's slots
// blank instead of reading out of range.
uint32_t bracketSide(const tournament::KnockoutBracket& bracket, size_t match, bool teamB)
{
    if (match >= bracket.matches.size())
        return kNoTeam;
    return teamB ? bracket.matches[match].teamB : bracket.matches[match].teamA;
}

} // namespace

// Builds lazily: the first call with a full pool reads and builds all four layouts and then the
// model. A failed read or build returns false, and a later call tries again.
bool FeFlow::ensureTourney() const
{
    if (tourneyReady)
        return true;
    if (tourney)
        return false;
    if (poolIds.size() < tournament::kSlotTotal)
        return false;
    // Layouts replaced before a failure stay; the model waits for the next try.
    const LayoutSource source(root);
    for (size_t i = 0; i < kSpecs.size(); ++i) {
        std::string layoutText;
        try {
            // A missing member throws; it is reported as not ready rather than escaping the draw
            // path.
            layoutText = source.read(kSpecs[i]);
        } catch (const std::exception&) {
            return false;
        }
        if (!LayoutSource::build(presentLayouts[i], layoutText, "feflow"))
            return false;
    }
    // buildTourneyModel returns null below kSlotTotal ids, and tourneyReady follows that result.
    tourney = buildTourneyModel(poolIds, pickedTeam);
    tourneyReady = tourney != nullptr;
    return tourneyReady;
}

int FeFlow::tourneyPresentCount()
{
    // Four screens, one per layout, once the model exists; none while it cannot be built.
    return ensureTourney() ? 4 : 0;
}

const char* FeFlow::tourneyPresentName(int index) const
{
    // Does not build the model itself, so it returns empty names until a count or draw call has
    // built it.
    if (!tourneyReady || index < 0 || index >= static_cast<int>(kNames.size()))
        return "";
    return kNames[static_cast<size_t>(index)];
}

FeDrawStats FeFlow::drawTourneyPresent(render::SpriteBatch& batch, int index)
{
    if (!ensureTourney() || index < 0 || index > 3)
        return {};
    const formats::ScreenLayout& layout = presentLayouts[static_cast<size_t>(index)];
    // The layout's own objects go down first and the board is drawn over them. The cursor is drawn
    // last so it sits on top of both.
    FeDrawStats stats = presentation::composite(layout, batch, art, text.get(), nullptr, nullptr);
    // Screen 0 shows the table of the picked team's group; the others show bracket boards.
    const FeDrawStats board =
        index == 0 ? drawStandings(batch, layout, tourney->userGroup) : drawBracketBoard(batch, index);
    stats.shapes += board.shapes;
    stats.missingArt += board.missingArt;
    stats.texts += board.texts;
    stats.cursors += board.cursors;
    drawCursor(batch, stats);
    return stats;
}

FeDrawStats FeFlow::drawBracketBoard(render::SpriteBatch& batch, int board) const
{
    // Board numbers past the four layouts name nothing to draw into.
    if (!textAvailable() || !text->faceFont || !tourneyReady || board < 0 || board > 3)
        return {};
    const TourneyModel& m = *tourney;
    const auto& bracket = m.bracket();
    const auto& winners = m.koWinners();
    BoardPainter p{*this, presentLayouts[static_cast<size_t>(board)], batch, {}};
    // Board 1: k = 5 reads match 8 + 5 / 2 = 10, team B since k is odd, and its winner slots
    // qtm0..qtm3 take winners[8..11]. Board 2 reads matches 12 and 13 and winners[12] and [13].
    if (board == 1 || board == 2) {
        // Quarter-finals are matches 8..11, semi-finals 12 and 13.
        const int first = board == 1 ? 8 : 12;
        const int teams = board == 1 ? 8 : 4;
        for (int k = 0; k < teams; ++k)
            p.both("tm", "tf", k, bracketSide(bracket, size_t(first + k / 2), k % 2 != 0));
        for (int k = 0; k < teams / 2; ++k)
            p.both("qtm", "qf", k, winners[size_t(first + k)]);
    } else {
        // The full bracket: 16 entrants, winners 0..7 on the qtm objects, 8..11 on stm, then match
        // 14 as the final and the champion from winners[14].
        const auto& entrants = m.entrants();
        for (int k = 0; k < 16; ++k)
            p.both("tm", "tf", k, size_t(k) < entrants.size() ? entrants[size_t(k)] : kNoTeam);
        for (int k = 0; k < 8; ++k)
            p.both("qtm", "qf", k, winners[size_t(k)]);
        for (int k = 0; k < 4; ++k)
            p.both("stm", "sf", k, winners[size_t(8 + k)]);
        for (int k = 0; k < 2; ++k) {
            p.name(vd26::format("ftm{}", k), bracketSide(bracket, 14, k != 0));
            // The final's flag objects are named "ff00" and "ff01", unlike the "ftm" names.
            p.flag(vd26::format("ff0{}", k), bracketSide(bracket, 14, k != 0));
            // Third-place teams get names only, no flags.
            p.name(vd26::format("3tm{}", k), bracketSide(bracket, bracket.thirdPlaceIndex, k != 0));
        }
        p.name("chmp", winners[14], kChampionName);
    }
    // The competition's emblem: the first of eight shapes that has a picture.
    if (const formats::LayoutObject* o = p.layout.object("vdps"))
        for (int i = 0; i < 8; ++i) {
            // Tries the "vdrof" shapes by index in the global folder; texture 0 means that index
            // has no picture, so the next one is tried.
            const auto shape = art.shape("..\\global\\", "vdrof", "", i);
            if (shape.texture == 0)
                continue;
            // Drawn at the shape's own size from the "vdps" object's origin, and only the first
            // found is drawn.
            drawShape(batch, shape, float(o->x), float(o->y), float(shape.width), float(shape.height));
            ++p.stats.shapes;
            break;
        }
    return p.stats;
}

// Each standings row k fills objects ssn<k> plus the seven number objects with that suffix. A
// group outside 0..kGroupCount-1 draws nothing.
FeDrawStats FeFlow::drawStandings(render::SpriteBatch& batch, const formats::ScreenLayout& layout, int group) const
{
    if (!textAvailable() || !text->faceFont || !tourneyReady || group < 0 || group >= int(tournament::kGroupCount))
        return {};
    FeDrawStats stats;
    // Skips objects the layout does not have; all standings text is size 12.
    auto put = [&](const std::string& object, std::string_view s, uint32_t color) {
        if (const formats::LayoutObject* o = layout.object(object))
            stats.texts += static_cast<uint32_t>(drawFaceText(*this, batch, s, float(o->x), float(o->y), 12.0f, color));
    };
    // Group 2 gives "GROUP C".
    put("gpnm", std::string("GROUP ") + char('A' + group), kGroupTitle);
    const auto& rows = tourney->standings(size_t(group));
    for (size_t k = 0; k < rows.size(); ++k) {
        const tournament::StandingsRow& r = rows[k];
        put(vd26::format("ssn{}", k), poolName(r.team), kTableName);
        const std::array<std::pair<const char*, int>, 7> numbers = {{{"ssp", r.played},
                                                                     {"ssw", r.won},
                                                                     {"ssd", r.drawn},
                                                                     {"ssl", r.lost},
                                                                     {"ssf", r.goalsFor},
                                                                     {"ssa", r.goalsAgainst},
                                                                     {"sst", r.points}}};
        for (const auto& [prefix, value] : numbers)
            put(vd26::format("{}{}", prefix, k), std::to_string(value), kTableNumber);
    }
    return stats;
}

} // namespace vd26::app
