#pragma once
// The front end built on the synthetic tree for the screen tests: a renderer
// that records textures instead of drawing, quads read back from the batch,
// and helpers that say where a painter drew what.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/frontend/fe_flow.hpp"
#include "fixtures/temp_dir.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "render/batches.hpp"

namespace vd26::app::testkit {

using presentation::testkit::Quad;
using presentation::testkit::quadsOf;

inline const std::filesystem::path& feTree()
{
    return fixtures::sharedTree();
}

// A front end on the synthetic tree (or a variant of it) with a recording
// renderer.
struct Fe {
    explicit Fe(const std::filesystem::path& tree = feTree()) : fe(std::make_unique<FeFlow>(renderer, tree, "eng")) {}
    presentation::testkit::RecordingRenderer renderer;
    std::unique_ptr<FeFlow> fe;
};

inline bool sameQuad(const Quad& a, const Quad& b)
{
    auto near = [](float x, float y) { return std::abs(x - y) < 0.01f; };
    return a.texture == b.texture && a.color == b.color && near(a.dst.x, b.dst.x) && near(a.dst.y, b.dst.y)
           && near(a.dst.z, b.dst.z) && near(a.dst.w, b.dst.w) && near(a.uv.x, b.uv.x) && near(a.uv.y, b.uv.y)
           && near(a.uv.z, b.uv.z) && near(a.uv.w, b.uv.w);
}

// Whether `part` appears in `all` as one unbroken run (an empty part does).
inline bool containsRun(const std::vector<Quad>& all, const std::vector<Quad>& part)
{
    return std::search(all.begin(), all.end(), part.begin(), part.end(), sameQuad) != all.end();
}

// The quads one drawing call adds on its own.
template <class F>
std::vector<Quad> quadsOfCall(F&& draw)
{
    render::SpriteBatch batch;
    draw(batch);
    return quadsOf(batch);
}

// The quads one of the front end's screen painters draws, and its counts.
inline std::vector<Quad> paintScreen(const FeFlow& fe,
                                     presentation::FeDrawStats (FeFlow::*painter)(render::SpriteBatch&) const,
                                     presentation::FeDrawStats& stats)
{
    render::SpriteBatch batch;
    stats = (fe.*painter)(batch);
    return quadsOf(batch);
}

// A layout's object by name; a missing one fails the test that asked.
inline const formats::LayoutObject& layoutObject(const formats::ScreenLayout& layout, std::string_view name)
{
    const formats::LayoutObject* o = layout.object(name);
    if (!o)
        throw std::runtime_error("no object " + std::string(name));
    return *o;
}

// Untextured quads of one colour.
inline std::vector<Quad> plainQuads(const std::vector<Quad>& all, uint32_t color)
{
    std::vector<Quad> out;
    for (const Quad& q : all)
        if (q.texture == 0 && q.color == color)
            out.push_back(q);
    return out;
}

} // namespace vd26::app::testkit
