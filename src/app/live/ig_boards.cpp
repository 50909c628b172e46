/*
 * Loads and paints in-game boards. IgBoards::open finds a board's layout in the layout archives or
 * as a loose file, builds it and maps its name to a board kind; movePage and moveHl then move page
 * and highlight. matchDataOf turns world state into IgMatchData: possession shares, six stats per
 * team and goals decoded from packed words. The ig helpers find objects case-insensitively, draw
 * centred clipped text, shapes and quads, and composite the layout minus excluded objects.
 */
#include "app/live/ig_boards.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

#include "app/live/ig_paint.hpp"
#include "app/live/match_boot.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "core/wrap.hpp"
#include "formats/layout.hpp"
#include "presentation/compositor/layout_source.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"
#include "sim/world/world.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

// A tree folder in any letter case; the exact join when it is not there, so
// lookups under it fail quietly.
fs::path treeFolder(const fs::path& tree, std::string_view rel)
{
    // An empty result means no match in any case.
    const fs::path found = findCaseInsensitive(tree, rel);
    return found.empty() ? tree / rel : found;
}

} // namespace

int boardKindOf(std::string_view lowerName)
{
    // Starts at 1, so entry 0 never matches and 0 means not a board.
    for (size_t k = 1; k < kBoardLayouts.size(); ++k)
        if (kBoardLayouts[k] == lowerName)
            return static_cast<int>(k);
    return 0;
}

// Board art is looked up under FE/INGAME, and text is loaded for "eng".
IgBoards::IgBoards(render::Renderer& renderer, const fs::path& treeRoot) : tree(treeRoot)
{
    art.renderer = &renderer;
    art.indexRoot = tree;
    art.base = treeFolder(tree, "FE/INGAME");
    text = std::make_unique<presentation::FeText>(renderer, tree, "eng");
}

bool IgBoards::open(std::string_view name)
{
    const std::string key = ig::lowerName(name);
    // The key is lower-cased, with an upper-case extension: "Stats" becomes member "stats.LAY".
    const std::string member = key + ".LAY";
    try {
        std::string source;
        bool read = false;
        fs::path dataDir;
        // LAYOUTS.BIG is tried first, then IGLAY.BIG. A throw from one archive moves on to the
        // next, and a loose file is used only when neither gave the member.
        for (const char* archive : {"LAYOUTS.BIG", "IGLAY.BIG"}) {
            const fs::path path = findCaseInsensitive(tree, std::string("FE/PACK/LAYOUTS/") + archive);
            if (path.empty())
                continue;
            try {
                source = presentation::readLayout(path, member, dataDir);
                read = true;
                break;
            } catch (const std::exception&) {
            }
        }
        if (!read) {
            const fs::path loose = findCaseInsensitive(tree, "FE/INGAME/" + member);
            if (loose.empty())
                return false;
            source = presentation::readLayout(loose.string(), dataDir);
        }
        const formats::LayoutDocument document = formats::LayoutDocument::parse(source);
        // Built into a local first, so a parse or build that throws leaves the previous layout,
        // kind and page untouched.
        formats::ScreenLayout built = formats::ScreenLayout::build(key, document, nullptr, nullptr, "PC");
        layout = std::move(built);
    } catch (const std::exception&) {
        return false;
    }
    // A layout that loads but is no known board still replaces the old one, and open returns false
    // with kind 0.
    boardKind = boardKindOf(key);
    page = hl = row = 0;
    return boardKind != 0;
}

void IgBoards::movePage(int delta)
{
    // Kinds 8..15 and kind 0 do not page.
    if (boardKind == 0 || (boardKind >= 8 && boardKind <= 15))
        return;
    if (boardKind <= 4) {
        // Kinds 1..4 have two pages, moved through wrapIndex.
        page = wrapIndex(page + delta, 2);
        return;
    }
    // Other kinds move the highlight ten rows, held at 0 or above, and the page follows: hl 23 is
    // page 2.
    hl = std::max(0, hl + 10 * delta);
    page = hl / 10;
}

void IgBoards::moveHl(int delta, int count)
{
    if (count <= 0)
        return;
    // A list with no entries leaves the highlight where it is.
    hl = wrapIndex(hl + delta, count);
    page = hl / 10;
}

void possessionPercent(int64_t a, int64_t b, int32_t out[2])
{
    const int64_t total = a + b;
    // No possession counted yet shows 50/50.
    if (total <= 0) {
        out[0] = out[1] = 50;
        return;
    }
    // Rounded to nearest: a = 1, b = 2 gives (100 + 1) / 3 = 33, so 33/67. The clamp keeps each
    // side within 1..99: a = 0 shows 1/99.
    out[0] = static_cast<int32_t>(std::clamp<int64_t>((100 * a + total / 2) / total, 1, 99));
    out[1] = 100 - out[0];
}

std::vector<IgGoal> goalListOf(const int32_t* words, int32_t count)
{
    std::vector<IgGoal> out;
    int32_t running[2] = {0, 0};
    // At most 80 words are read and a negative count reads none; zero words are empty entries and
    // skipped.
    const int32_t n = std::clamp(count, 0, 80);
    for (int32_t i = 0; i < n; ++i) {
        const auto w = static_cast<uint32_t>(words[i]);
        if (w == 0)
            continue;
        IgGoal g;
        // Word layout: seconds in bits 16..31, shirt in 8..15, penalty bit 2, own-goal bit 1, team
        // bit 0. Seconds 754, shirt 9, team 1 gives 12:34 for team 1.
        const uint32_t seconds = w >> 16;
        g.minute = static_cast<int32_t>(seconds / 60);
        g.second = static_cast<int32_t>(seconds % 60);
        g.team = static_cast<int32_t>(w & 1);
        g.shirt = static_cast<int32_t>(w >> 8 & 0xFF);
        g.ownGoal = static_cast<uint8_t>(w >> 1 & 1);
        g.penalty = static_cast<uint8_t>(w >> 2 & 1);
        // An own goal scores for the other side, so the running score reads 0-1 after team 0 puts
        // one in its own net.
        ++running[g.ownGoal ? 1 - g.team : g.team];
        g.runningScore[0] = running[0];
        g.runningScore[1] = running[1];
        out.push_back(g);
    }
    return out;
}

IgMatchData matchDataOf(const MatchBoot& boot, const sim::World& w, int64_t possession0, int64_t possession1)
{
    IgMatchData m;
    m.teamName[0] = boot.teamName[0];
    m.teamName[1] = boot.teamName[1];
    // The team number zero-padded to three digits: team 7 gives "F007".
    m.flagName[0] = vd26::format("F{:03}", static_cast<uint32_t>(boot.homeTeam));
    m.flagName[1] = vd26::format("F{:03}", static_cast<uint32_t>(boot.awayTeam));
    m.score[0] = w.match.goals[0];
    m.score[1] = w.match.goals[1];
    possessionPercent(possession0, possession1, m.possession);
    for (size_t t = 0; t < 2; ++t) {
        const sim::TeamStats& s = w.match.teamStats[t];
        // Words 3, 7, 6, 4, 0 and 2 of the ten-word record.
        const int32_t values[6] = {s.corners, s.offsides, s.fouls, s.cards, s.shotsOnTarget, s.shotsWide};
        std::copy(std::begin(values), std::end(values), m.stats[t]);
    }
    m.goalList = goalListOf(w.match.goalList, w.match.goalCount);
    return m;
}

namespace ig {

std::string lowerName(std::string_view name)
{
    std::string out(name);
    // tolower gets the char as unsigned char, since a negative value other than EOF is undefined
    // for it.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A linear scan that lower-cases every name on each call; with duplicate names the first wins.
const formats::LayoutObject* layObj(const formats::ScreenLayout& layout, std::string_view name)
{
    const std::string wanted = lowerName(name);
    for (const formats::LayoutObject& o : layout.objects)
        if (lowerName(o.name) == wanted)
            return &o;
    return nullptr;
}

namespace {

bool textUsable(const presentation::FeText* text)
{
    // Needs a face texture and more than one language string.
    return text && text->faceTextureId != 0 && text->strings.strings.size() > 1;
}

} // namespace

int paintCentered(const presentation::FeText* text, render::SpriteBatch& batch, std::string_view s, float cx, float y,
                  float maxWidth, uint32_t color, int fontId)
{
    if (!textUsable(text) || s.empty())
        return 0;
    const formats::FfnFont* font = text->face(fontId);
    uint32_t texture = font ? text->faceTexture(fontId) : 0;
    // A missing slot font or texture falls back to the face font; with neither, nothing is drawn.
    if (!font || texture == 0) {
        if (!text->faceFont || text->faceTextureId == 0)
            return 0;
        font = &*text->faceFont;
        texture = text->faceTextureId;
    }
    const float size = presentation::fontSize(*font);
    std::string copy(s);
    // Drops trailing bytes until the width fits, but always keeps at least one character.
    while (copy.size() > 1 && presentation::textWidthPx(*font, copy, size) > maxWidth)
        copy.pop_back();
    const auto quads = presentation::layoutTextCentered(*font, copy, cx, y, size, color);
    for (const presentation::HudQuad& q : quads)
        batch.draw(texture, {q.dst[0], q.dst[1], q.dst[2], q.dst[3]}, {q.uv[0], q.uv[1], q.uv[2], q.uv[3]}, q.argb);
    return static_cast<int>(quads.size());
}

std::string boardText(const presentation::FeText* text, int id)
{
    // Empty for an out-of-range id or when the text kit is unusable; the overload below also swaps
    // a stored empty string for its fallback.
    if (!textUsable(text) || id < 0 || static_cast<size_t>(id) >= text->strings.strings.size())
        return {};
    return text->strings.strings[static_cast<size_t>(id)];
}

std::string boardText(const presentation::FeText* text, int id, std::string_view fallback)
{
    std::string s = boardText(text, id);
    return s.empty() ? std::string(fallback) : s;
}

presentation::FeDrawStats compositeBoard(IgBoards& boards, render::SpriteBatch& batch,
                                         std::initializer_list<std::string_view> excluded,
                                         bool (*skip)(std::string_view))
{
    std::vector<std::string> list;
    for (const formats::LayoutObject& o : boards.layout.objects) {
        // A missing SHOW counts as shown. Names are compared lower-cased, so excluded entries and
        // skip must use lower case, while the list keeps each object's own spelling.
        if (o.intProp("SHOW", 1) == 0)
            continue;
        const std::string name = lowerName(o.name);
        if (std::find(excluded.begin(), excluded.end(), name) != excluded.end() || (skip && skip(name)))
            continue;
        list.push_back(o.name);
    }
    return presentation::composite(boards.layout, batch, boards.art, boards.text.get(), &list, nullptr);
}

bool drawShape(IgBoards& boards, render::SpriteBatch& batch, const std::string& folder, const std::string& file,
               const std::string& shape, float x, float y)
{
    const presentation::ScreenArt::Shape s = boards.art.shape(folder, file, shape, -1);
    if (s.texture == 0)
        return false;
    // Drawn at the shape's own size with a white tint.
    batch.draw(s.texture, {x, y, float(s.width), float(s.height)}, {0, 0, 1, 1}, kWhite);
    return true;
}

void drawQuad(render::SpriteBatch& batch, float x, float y, float w, float h, uint32_t color)
{
    batch.draw(0, {x, y, w, h}, {0, 0, 0, 0}, color);
}

void matchHeader(IgBoards& boards, render::SpriteBatch& batch, const IgMatchData& m, bool shortForm,
                 presentation::FeDrawStats& stats)
{
    const presentation::FeText* text = boards.text.get();
    const formats::ScreenLayout& lay = boards.layout;
    for (int t = 0; t < 2; ++t) {
        // Team names are centred 50 px right of and 8 px below the typ objects, clipped to 130 px.
        if (const auto* o = layObj(lay, t == 0 ? "typ1" : "typ2"))
            stats.texts += paintCentered(text, batch, m.teamName[t], float(o->x + 50), float(o->y + 8), 130,
                                         kTextColor);
        const auto* flag = layObj(lay, t == 0 ? "flg1" : "flg2");
        if (flag && !m.flagName[t].empty()) {
            // The flag is shape "f000" of the team's flag file; when it is missing, the header is
            // still drawn and missingArt is counted.
            if (drawShape(boards, batch, kGlobal, m.flagName[t], "f000", float(flag->x), float(flag->y)))
                ++stats.shapes;
            else
                ++stats.missingArt;
        }
    }
    for (int t = 0; t < 2; ++t) {
        const auto* o = layObj(lay, t == 0 ? "nmb1" : "nmb2");
        if (!o)
            continue;
        // The short form centres the score 6 px right of nmb. The long form centres it 13 px into
        // box4 or box5 when they exist, keeping nmb's height.
        float cx = float(o->x + 6);
        if (!shortForm)
            if (const auto* box = layObj(lay, t == 0 ? "box4" : "box5"))
                cx = float(box->x + 13);
        stats.texts += paintCentered(text, batch, std::to_string(m.score[t]), cx, float(o->y + 7), 24, kTextColor);
    }
}

} // namespace ig

} // namespace vd26::app
