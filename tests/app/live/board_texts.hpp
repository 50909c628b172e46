#pragma once
// Reads a board's sprite batch back: glyph quads of the text kit's fonts
// turned into words with their centre and colour, other quads as rectangles
// with their texture's name. For the board tests, which check what a person
// would read on the board rather than how the painters got there.
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/match/text.hpp"

namespace vd26::app::testing {

struct BoardText {
    std::string text;
    float cx = 0; // centre of the glyphs drawn
    float cy = 0; // centre of the font's cell
    uint32_t color = 0;
    int font = -1; // slot, or 99 for the face font
};

struct BoardQuad {
    std::string texture; // "" for plain colour, else the texture's debug name
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t color = 0;
};

struct BoardRead {
    std::vector<BoardText> texts;
    std::vector<BoardQuad> quads; // everything that is not a glyph

    const BoardText* find(const std::string& s) const
    {
        for (const auto& t : texts)
            if (t.text == s)
                return &t;
        return nullptr;
    }
    int count(const std::string& s) const
    {
        int n = 0;
        for (const auto& t : texts)
            n += t.text == s;
        return n;
    }
    std::vector<const BoardQuad*> plain(uint32_t color) const
    {
        std::vector<const BoardQuad*> out;
        for (const auto& q : quads)
            if (q.texture.empty() && q.color == color)
                out.push_back(&q);
        return out;
    }
    std::vector<const BoardQuad*> art(const std::string& nameTail) const
    {
        std::vector<const BoardQuad*> out;
        for (const auto& q : quads)
            if (q.texture.size() >= nameTail.size()
                && q.texture.compare(q.texture.size() - nameTail.size(), nameTail.size(), nameTail) == 0)
                out.push_back(&q);
        return out;
    }
};

inline BoardRead readBoard(const render::SpriteBatch& batch, const presentation::FeText& text,
                           const presentation::testkit::RecordingRenderer& renderer)
{
    struct Font {
        const formats::FfnFont* font;
        int slot;
        // atlas texel of the uv's corner -> the glyph drawn from there
        std::map<std::pair<int, int>, const formats::FfnFont::Glyph*> glyphs;
    };
    std::map<unsigned, Font> fonts;
    auto addFont = [&](const formats::FfnFont* f, unsigned texture, int slot) {
        if (!f || texture == 0 || fonts.count(texture))
            return;
        Font entry{f, slot, {}};
        for (const auto& g : f->glyphs)
            if (g.width > 0 && g.height > 0)
                entry.glyphs[{int(g.x), int(g.y)}] = &g;
        fonts.emplace(texture, std::move(entry));
    };
    for (int slot = 0; slot < presentation::kFontSlots; ++slot)
        addFont(text.face(slot), text.face(slot) ? text.faceTexture(slot) : 0, slot);
    if (text.faceFont)
        addFont(&*text.faceFont, text.faceTextureId, 99);

    // Glyphs are put back on their pen positions and cell tops (the quads
    // carry each glyph's own offsets), so a word is a run of glyphs on one
    // line whose pens follow each other by their advances.
    BoardRead out;
    bool open = false;
    unsigned lastTexture = 0;
    float nextPen = 0, lastTop = 0, left = 0, right = 0;
    auto close = [&] {
        if (open)
            out.texts.back().cx = (left + right) / 2;
        open = false;
    };
    for (const auto& q : presentation::testkit::quadsOf(batch)) {
        const auto f = fonts.find(q.texture);
        if (f == fonts.end()) {
            close();
            const auto name = renderer.names.find(q.texture);
            out.quads.push_back({q.texture == 0 || name == renderer.names.end() ? "" : name->second, q.dst.x, q.dst.y,
                                 q.dst.z, q.dst.w, q.color});
            continue;
        }
        const formats::FfnFont& font = *f->second.font;
        const auto it = f->second.glyphs.find(
            {int(std::lround(q.uv.x * font.atlas.width)), int(std::lround(q.uv.y * font.atlas.height))});
        const formats::FfnFont::Glyph* g = it == f->second.glyphs.end() ? nullptr : it->second;
        const float s = g ? q.dst.z / float(g->width) : 1.0f;
        const float pen = q.dst.x - (g ? float(g->offsetX) * s : 0.0f);
        const float top = q.dst.y - (g ? float(g->offsetY) * s : 0.0f);
        const float advance = g ? float(g->advance + 1) * s : q.dst.z;
        const float gap = pen - nextPen;
        const bool same = open && q.texture == lastTexture && std::abs(top - lastTop) < 0.01f && gap >= -0.01f &&
                          gap < advance * 3;
        if (!same) {
            close();
            out.texts.push_back({"", 0, top + float(font.cellHeight) * s / 2, q.color, f->second.slot});
            left = pen;
            open = true;
        } else if (gap > 0.01f) {
            out.texts.back().text += ' ';
        }
        out.texts.back().text += g ? char(g->code) : '?';
        lastTexture = q.texture;
        nextPen = pen + advance;
        right = nextPen - s; // the last glyph's trailing unit is not part of the text
        lastTop = top;
    }
    close();
    return out;
}

} // namespace vd26::app::testing
