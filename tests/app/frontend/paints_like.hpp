#pragma once
// Which painter drawCurrent chose, told from what it paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/frontend/fe_flow.hpp"
#include "presentation/compositor/quads.hpp"
#include "render/batches.hpp"

namespace vd26::app::testkit {

using Painter = presentation::FeDrawStats (FeFlow::*)(render::SpriteBatch&) const;

// Whether drawCurrent paints what `painter` paints from the same state: the
// same quads and the same counts. The frame counter both step is put back in
// between. A painter that leaves no trace cannot be told apart and fails.
inline testing::AssertionResult paintsLike(FeFlow& fe, Painter painter)
{
    using presentation::testkit::Quad;
    const auto paint = [&](auto&& draw, presentation::FeDrawStats& stats) {
        render::SpriteBatch batch;
        stats = draw(batch);
        return presentation::testkit::quadsOf(batch);
    };
    const int frame = fe.frameCounter;
    presentation::FeDrawStats currentStats, ownStats;
    const std::vector<Quad> current = paint([&](render::SpriteBatch& b) { return fe.drawCurrent(b); }, currentStats);
    fe.frameCounter = frame;
    const std::vector<Quad> own = paint([&](render::SpriteBatch& b) { return (fe.*painter)(b); }, ownStats);

    if (own.empty() && ownStats == presentation::FeDrawStats{})
        return testing::AssertionFailure() << "the painter leaves no trace here";
    const auto same = [](const Quad& a, const Quad& b) {
        return a.texture == b.texture && a.dst == b.dst && a.uv == b.uv && a.color == b.color;
    };
    if (!(currentStats == ownStats) || !std::equal(current.begin(), current.end(), own.begin(), own.end(), same))
        return testing::AssertionFailure() << "drawCurrent drew " << current.size() << " quads and " << currentStats.texts
                                           << " glyphs, the painter " << own.size() << " and " << ownStats.texts;
    return testing::AssertionSuccess();
}

} // namespace vd26::app::testkit
