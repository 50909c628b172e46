#include "presentation/compositor/compositor.hpp"

#include <array>
#include <cstdlib>
#include <optional>

#include "core/ascii.hpp"
#include "core/format.hpp"
#include "formats/palette.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/hit_test.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "presentation/match/hud_layout.hpp"
#include "render/batches.hpp"

namespace vd26::presentation {

namespace {

using formats::iequals;
using formats::LayoutObject;

constexpr std::array<const char*, 2> kPushedKeys = {"PUSHEDSHAPEID", "PUSHEDSHAPE"};
constexpr std::array<const char*, 2> kHilitedKeys = {"HILITEDSHAPEID", "HILITEDSHAPE"};
constexpr std::array<const char*, 2> kDisabledKeys = {"DISABLEDSHAPEID", "DISABLEDSHAPE"};
constexpr std::array<const char*, 7> kNormalKeys = {"SHAPEID",        "SNAME",         "RELEASEDSHAPEID",
                                                    "RELEASEDSHAPE",  "NORMALSHAPEID", "NSHAPEID",
                                                    "BARSHAPEID"};
constexpr std::array<const char*, 3> kBoxColourKeys = {"FILLCOLOUR", "COLOUR", "BOXCOLOUR"};

constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool isStateful(int type)
{
    return type == 2 || type == 6 || type == 8 || type == 32 || type == 45;
}

bool ownsLabel(int type)
{
    return type == 2 || type == 4 || type == 10 || type == 14;
}

template <size_t N>
const std::string* search(const LayoutObject& o, const std::array<const char*, N>& keys)
{
    for (const char* key : keys) {
        const std::string* v = o.prop(key);
        if (v && namesShape(*v))
            return v;
    }
    return nullptr;
}

bool named(const std::vector<std::string>& names, std::string_view name)
{
    for (const std::string& n : names)
        if (iequals(n, name))
            return true;
    return false;
}

uint32_t swapRedBlue(uint32_t c)
{
    return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
}

// strtol at the start of the text; nullopt without digits.
std::optional<long> leadingNumber(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return std::nullopt;
    return v;
}

void drawQuads(render::SpriteBatch& batch, uint32_t texture, const std::vector<HudQuad>& quads)
{
    for (const HudQuad& q : quads)
        batch.draw(texture, {q.dst[0], q.dst[1], q.dst[2], q.dst[3]}, {q.uv[0], q.uv[1], q.uv[2], q.uv[3]}, q.argb);
}

// The lower-cased stem of a file name written with either separator, as
// std::filesystem::path::stem gives it, without building a path each frame.
std::string lowerStem(std::string_view fname)
{
    const size_t slash = fname.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? fname : fname.substr(slash + 1);
    if (name != "..")
        if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
            name = name.substr(0, dot);
    return asciiLowered(name);
}

bool textUsable(const FeText& text)
{
    return text.faceTextureId != 0 && text.strings.strings.size() > 1;
}

// A font slot's font and atlas, each falling back to the face font's.
struct SlotFont {
    const formats::FfnFont* font = nullptr; // null: no face font either
    uint32_t texture = 0;
};

SlotFont slotFont(const FeText& text, int id)
{
    SlotFont out{text.face(id), text.faceTexture(id)};
    if (!out.font && text.faceFont)
        out.font = &*text.faceFont;
    if (out.texture == 0)
        out.texture = text.faceTextureId;
    return out;
}

// The animation frame of a shape, or nullopt when the object does not
// animate now.
std::optional<long> animationFrame(const std::string& frames, bool hot, int32_t clock)
{
    std::array<long, 4> n{};
    int count = 0;
    const char* p = frames.c_str();
    while (count < 4 && *p) {
        char* end = nullptr;
        n[static_cast<size_t>(count++)] = std::strtol(p, &end, 10);
        if (end == p)
            break;
        p = end;
        if (*p == ',')
            ++p;
    }
    long first = 0, last = 0;
    if (hot && count == 4 && n[3] > n[2]) {
        first = n[2];
        last = n[3];
    } else if (count >= 2 && n[1] > n[0]) {
        first = n[0];
        last = n[1];
    } else {
        return std::nullopt;
    }
    // In unsigned arithmetic, as the range may span the whole of long; a span
    // that wraps to 0 does not animate.
    const unsigned long span = static_cast<unsigned long>(last) - static_cast<unsigned long>(first) + 1ul;
    if (span == 0)
        return std::nullopt;
    const unsigned long step = static_cast<unsigned long>(static_cast<long>(clock / 150));
    return static_cast<long>(static_cast<unsigned long>(first) + step % span);
}

// Which art an object shows, and whether the pointer or the selection makes
// it hot (which picks an animation's second range).
struct Look {
    const std::string* shapeName = nullptr; // null: the shape goes by index
    bool hot = false;
};

// Objects the caller names as disabled take their disabled shape when
// they have one; the rest, and those without, their normal one.
Look disabledLook(const LayoutObject& o, const FeUiState& ui)
{
    const std::string* name = named(ui.disabled, o.name) ? search(o, kDisabledKeys) : nullptr;
    return {name ? name : search(o, kNormalKeys), false};
}

// A button-like object: pressed, then selected, then under the pointer (or
// the screen's highlight pane), else the disabled test.
Look statefulLook(const LayoutObject& o, bool isPane, const FeUiState& ui)
{
    if (!ui.pressed.empty() && iequals(ui.pressed, o.name)) {
        const std::string* name = search(o, kPushedKeys);
        if (!name && isPane)
            name = search(o, kHilitedKeys);
        return {name ? name : search(o, kNormalKeys), true};
    }
    if (!ui.selected.empty() && iequals(ui.selected, o.name)) {
        const std::string* name = search(o, kHilitedKeys);
        return {name ? name : search(o, kNormalKeys), true};
    }
    const bool hovered = widgetHit(o, ui.pointerX, ui.pointerY);
    if (hovered || isPane)
        if (const std::string* name = search(o, kHilitedKeys))
            return {name, hovered};
    if (hovered)
        return {search(o, kNormalKeys), true};
    return disabledLook(o, ui);
}

// Button-like objects follow the pointer and the selection; any other object
// shows the highlight pane's look when it is the pane, else (with a ui) the
// disabled test or (without one) its normal look.
Look chooseLook(const LayoutObject& o, bool isPane, const FeUiState* ui)
{
    if (ui && isStateful(o.type))
        return statefulLook(o, isPane, *ui);
    if (isPane)
        if (const std::string* name = search(o, kHilitedKeys))
            return {name, false};
    if (ui)
        return disabledLook(o, *ui);
    return {search(o, kNormalKeys), false};
}

// No art file, or a file whose stem starts with "null" or is "rect": the
// object is a plain colour box.
bool drawsBox(const LayoutObject& o)
{
    const std::string stem = lowerStem(o.fname);
    return stem.empty() || stem.starts_with("null") || stem == "rect";
}

// The first non-empty box colour key; false when the box has no size or no
// colour.
bool drawBox(const LayoutObject& o, render::SpriteBatch& batch)
{
    const std::string* colourText = nullptr;
    for (const char* key : kBoxColourKeys)
        if (const std::string* v = o.prop(key); v && !v->empty()) {
            colourText = v;
            break;
        }
    const uint32_t colour = colourText ? argbOf(*colourText) : 0;
    const float w = float(o.width >= 1 ? o.width : o.intProp("BOXWIDTH", 0));
    const float h = float(o.height >= 1 ? o.height : o.intProp("BOXHEIGHT", 0));
    if (w <= 0 || h <= 0 || colour == 0)
        return false;
    const uint32_t c = swapRedBlue(colour);
    const float x = float(o.x), y = float(o.y);
    if (o.type == 13) { // framerect: a one-pixel frame
        batch.draw(0, {x, y, w, 1}, {0, 0, 0, 0}, c);
        batch.draw(0, {x, y + h - 1, w, 1}, {0, 0, 0, 0}, c);
        batch.draw(0, {x, y, 1, h}, {0, 0, 0, 0}, c);
        batch.draw(0, {x + w - 1, y, 1, h}, {0, 0, 0, 0}, c);
    } else {
        batch.draw(0, {x, y, w, h}, {0, 0, 0, 0}, c);
    }
    return true;
}

// The object's shape in its look, or by SHAPEINDEX without a shape name;
// with a FRAMES property and a ui, the animation frame when that resolves.
ScreenArt::Shape objectArt(const LayoutObject& o, ScreenArt& art, const Look& look, const FeUiState* ui)
{
    const std::string* vpath = o.prop("VPATH");
    const std::string folder = vpath ? *vpath : std::string();
    if (!look.shapeName)
        return art.shape(folder, o.fname, "", o.intProp("SHAPEINDEX", o.intProp("DEFAULTSHAPENO", -1)));
    const ScreenArt::Shape shape = art.shape(folder, o.fname, *look.shapeName, -1);
    const std::string* frames = ui ? o.prop("FRAMES") : nullptr;
    if (!frames)
        return shape;
    const std::optional<long> frame = animationFrame(*frames, look.hot, ui->clock);
    const std::string frameName = frame ? frameShapeName(*look.shapeName, *frame) : std::string();
    if (frameName.empty())
        return shape;
    const ScreenArt::Shape animated = art.shape(folder, o.fname, frameName, -1);
    return animated.texture != 0 ? animated : shape;
}

} // namespace

uint32_t argbOf(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string rest(text.substr(i));
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        rest.erase(0, 2);
    else if (!rest.empty() && (rest[0] == 'H' || rest[0] == 'h'))
        rest.erase(0, 1);
    return static_cast<uint32_t>(std::strtoul(rest.c_str(), nullptr, 16));
}

uint32_t paletteColor(int index)
{
    const auto& palette = formats::globalPalette();
    if (index < 0 || static_cast<size_t>(index) >= palette.size())
        return kWhite;
    const formats::Rgba& e = palette[static_cast<size_t>(index)];
    return uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | 0xFF000000u;
}

void captionColor(const LayoutObject& object, bool highlight, uint32_t& color)
{
    color = kWhite;
    const int hilite = object.intProp("HILITECOLOUR", -1);
    const int normal = object.intProp("NORMALCOLOUR", -1);
    if (highlight && hilite >= 0)
        color = paletteColor(hilite);
    else if (normal >= 0)
        color = paletteColor(normal);
}

std::string frameShapeName(std::string_view name, long frame)
{
    const size_t last = name.find_last_of("0123456789");
    if (last == std::string_view::npos)
        return {};
    size_t first = last;
    while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9')
        --first;
    return vd26::format("{}{:0{}}", name.substr(0, first), frame, last - first + 1);
}

int drawLabel(const LayoutObject& object, render::SpriteBatch& batch, const FeText& text, bool highlight)
{
    if (!textUsable(text))
        return 0;
    const std::string label = text.label(object);
    if (label.empty())
        return 0;
    const int boxWidth = object.width >= 1 ? object.width : object.intProp("PIXELWIDTH", 0);

    long dx = 0, dy = 0, align = 1;
    if (const std::string* xy = object.prop("TEXTXY")) {
        char* end = nullptr;
        dx = std::strtol(xy->c_str(), &end, 10);
        if (*end == ',') {
            dy = std::strtol(end + 1, &end, 10);
            if (*end == ',')
                align = std::strtol(end + 1, &end, 10);
        }
    } else {
        dx = object.intProp("TEXTXOFFSET", 0);
        dy = object.intProp("TEXTYOFFSET", 0);
        align = object.intProp("ALIGNMENT", 1);
    }

    uint32_t color = kWhite;
    const int hilite = object.intProp("HILITECOLOUR", -1);
    const std::string* textColour = object.prop("TEXTCOLOUR");
    const long textIndex = textColour ? leadingNumber(*textColour).value_or(-1) : -1;
    const int normal = object.intProp("NORMALCOLOUR", -1);
    if (highlight && hilite >= 0)
        color = paletteColor(hilite);
    else if (textIndex >= 0)
        color = textIndex > INT32_MAX ? kWhite : paletteColor(static_cast<int>(textIndex));
    else if (normal >= 0)
        color = paletteColor(normal);

    int defaultFont = 4;
    if (const std::string* id = object.prop("TEXTID"); id) {
        if (const size_t comma = id->find(','); comma != std::string::npos) {
            const long f = std::strtol(id->c_str() + comma + 1, nullptr, 10);
            defaultFont = f < INT32_MIN || f > INT32_MAX ? -1 : static_cast<int>(f);
        }
    }
    const auto [font, texture] = slotFont(text, object.intProp("FONTID", defaultFont));
    if (!font)
        return 0;
    const float size = fontSize(*font);

    float x = float(object.x) + float(dx);
    if (align == 2)
        x -= textWidthPx(*font, label, size);
    else if (align > 2)
        x += (float(boxWidth) - textWidthPx(*font, label, size)) * 0.5f;
    const float y = float(object.y) + float(dy);
    const std::vector<HudQuad> quads = layoutText(*font, label, x, y, size, color);
    drawQuads(batch, texture, quads);
    return static_cast<int>(quads.size());
}

void drawCaption(const LayoutObject& object, std::string_view caption, render::SpriteBatch& batch,
                 const FeText& text, int fontId, float dx, uint32_t color, FeDrawStats& stats)
{
    if (caption.empty() || !textUsable(text))
        return;
    const auto [font, texture] = slotFont(text, fontId);
    if (!font)
        return;
    const std::vector<HudQuad> quads =
        layoutText(*font, caption, float(object.x) + dx, float(object.y), fontSize(*font), color);
    drawQuads(batch, texture, quads);
    stats.texts += static_cast<uint32_t>(quads.size());
}

FeDrawStats composite(const formats::ScreenLayout& screen, render::SpriteBatch& batch, ScreenArt& art, FeText* text,
                      const std::vector<std::string>* drawList, const FeUiState* ui)
{
    FeDrawStats stats;
    for (const LayoutObject& o : screen.objects) {
        if (o.intProp("SHOW", 1) == 0) {
            ++stats.hidden;
            continue;
        }
        const bool isPane = !screen.hilitePane.empty() && iequals(screen.hilitePane, o.name);
        if (drawList && !named(*drawList, o.name)) {
            ++stats.hidden;
            continue;
        }

        const Look look = chooseLook(o, isPane, ui);
        // Buttons, lists, check boxes and edit fields with a TEXTID have their
        // captions painted by their screens.
        const bool labelled = text && !(ownsLabel(o.type) && o.prop("TEXTID"));
        auto label = [&] { return labelled ? static_cast<uint32_t>(drawLabel(o, batch, *text, isPane)) : 0u; };

        if (drawsBox(o)) {
            const bool boxed = drawBox(o, batch);
            const uint32_t glyphs = label();
            stats.boxes += boxed ? 1 : 0;
            stats.texts += glyphs;
            if (!boxed && glyphs == 0)
                ++stats.blank;
            continue;
        }

        if (drawShape(batch, o, objectArt(o, art, look, ui), stats))
            stats.texts += label();
    }
    return stats;
}

} // namespace vd26::presentation
