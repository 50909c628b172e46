#pragma once
// The front end built on the synthetic tree for the screen tests: a renderer
// that records textures instead of drawing, quads read back from the batch,
// and helpers that say where a painter drew what.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/frontend/fe_flow.hpp"
#include "core/files.hpp"
#include "fixtures/big_writer.hpp"
#include "fixtures/refpack_writer.hpp"
#include "fixtures/tree.hpp"
#include "fixtures/tree_screens.hpp"
#include "formats/big.hpp"
#include "formats/layout.hpp"
#include "formats/refpack.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "render/batches.hpp"

namespace vd26::app::testkit {

using presentation::testkit::Quad;
using presentation::testkit::quadsOf;

// The synthetic tree, once per test program. Construction needs FEFLOW07 and
// FEFLOW08; where the tree's archive lacks them, plain ones are added.
inline const std::filesystem::path& feTree()
{
    static const std::unique_ptr<fixtures::TempDir> dir = [] {
        auto d = std::make_unique<fixtures::TempDir>();
        fixtures::TreeBuilder tree(d->path() / "tree");
        fixtures::writeSyntheticTree(tree);
        const std::filesystem::path archive = tree.written().at(std::string(fixtures::kLayoutArchive));
        const std::vector<uint8_t> bytes = readFile(archive);
        const formats::BigArchive big = formats::BigArchive::parse(bytes, false);
        fixtures::BigWriter out;
        bool has07 = false, has08 = false;
        for (const formats::BigEntry& e : big.entries) {
            const auto payload = formats::BigArchive::payload(bytes, e);
            out.add(e.name, payload);
            has07 |= e.name.find("FEFLOW07") != std::string::npos || e.name.find("feflow07") != std::string::npos;
            has08 |= e.name.find("FEFLOW08") != std::string::npos || e.name.find("feflow08") != std::string::npos;
        }
        if (!has07 || !has08) {
            const std::string plain = "[screen]\nnumobjects=1\n[object 0]\nobjecttype=12\nobjectname=back\n"
                                      "xposition=0\nyposition=0\nwidth=640\nheight=480\ncolour=0xFF000000\n";
            if (!has07)
                out.add("LAYOUTS\\FEFLOW07.LAY", std::string_view(plain));
            if (!has08)
                out.add("LAYOUTS\\FEFLOW08.LAY", std::string_view(plain));
            writeFile(archive, out.build());
        }
        return d;
    }();
    static const std::filesystem::path root = dir->path() / "tree";
    return root;
}

// A front end on the synthetic tree with a recording renderer.
struct Fe {
    Fe() : fe(std::make_unique<FeFlow>(renderer, feTree(), "eng")) {}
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
