#pragma once
// Shared by the competition and slot screen tests: a front end on the
// synthetic tree with a pool of 40 teams whose ids are their slots, and the
// painted quads read back.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/frontend/fe_fixture.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"

namespace vd26::app::comptest {

using presentation::testkit::Quad;
using presentation::testkit::quadsOf;
using presentation::testkit::RecordingRenderer;

// Ids 0..n-1 (so the tournament's teams read as slots), flags F000..; the
// names are the database's or "team <id>", whatever the pool gives.
inline void slotPool(FeFlow& fe, int n)
{
    fe.poolIds.clear();
    fe.poolArt.clear();
    for (int i = 0; i < n; ++i) {
        fe.poolIds.push_back(uint16_t(i));
        fe.poolArt.push_back(vd26::format("F{:03d}", i));
    }
    fe.poolNames.assign(size_t(n), "");
    fe.poolCount = n;
}

struct Flow {
    RecordingRenderer renderer;
    std::unique_ptr<FeFlow> fe = fetest::makeFlow(renderer, fixtures::sharedTree());
};

inline const formats::LayoutObject& objectOf(const formats::ScreenLayout& layout, const std::string& name)
{
    const formats::LayoutObject* o = layout.object(name);
    if (!o)
        throw std::runtime_error("layout " + layout.name + " has no " + name);
    return *o;
}

// Whether the batch holds the glyphs of text laid out at (x, y) in the font,
// size and colour, one after the other.
inline bool drawsText(const std::vector<Quad>& quads, const formats::FfnFont& font, uint32_t texture,
                      std::string_view text, float x, float y, float size, uint32_t color)
{
    const auto want = presentation::layoutText(font, text, x, y, size, color);
    if (want.empty())
        return false;
    for (size_t i = 0; i + want.size() <= quads.size(); ++i) {
        bool all = true;
        for (size_t g = 0; g < want.size() && all; ++g) {
            const Quad& q = quads[i + g];
            // The batch keeps corners, so a size at a scale such as 13/14
            // comes back a few units in the last place off.
            const auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
            all = q.texture == texture && q.color == color && near(q.dst.x, want[g].dst[0]) &&
                  near(q.dst.y, want[g].dst[1]) && near(q.dst.z, want[g].dst[2]) && near(q.dst.w, want[g].dst[3]);
        }
        if (all)
            return true;
    }
    return false;
}

// Quads drawn at exactly this rectangle.
inline std::vector<Quad> quadsAt(const std::vector<Quad>& quads, float x, float y, float w, float h)
{
    std::vector<Quad> out;
    for (const Quad& q : quads)
        if (q.dst.x == x && q.dst.y == y && q.dst.z == w && q.dst.w == h)
            out.push_back(q);
    return out;
}

inline size_t countColor(const std::vector<Quad>& quads, uint32_t color)
{
    size_t n = 0;
    for (const Quad& q : quads)
        n += q.color == color;
    return n;
}

} // namespace vd26::app::comptest
