#pragma once
// The 3D picture of a match. Built once per match from the renderer, the data
// tree and the match set-up (all art is loaded then, kit textures when
// prepared or on first use), and asked once per rendered frame to turn a snapshot and a camera into
// a render::Frame. Every texture and mesh it creates has a debug name and
// stays with the renderer, so a second scene over the same data gets the same
// objects back.
#include <cstdint>
#include <memory>
#include <utility>

#include "formats/anim.hpp"
#include "presentation/match/snapshot.hpp"
#include "render/renderer.hpp"

namespace vd26::presentation {

struct GameData;
struct HudGeometry;

class MatchScene {
public:
    // `data` must outlive the scene. Throws what the loaders throw (missing
    // files and members, malformed data, std::invalid_argument for equal or
    // out-of-range team indices).
    MatchScene(render::Renderer& renderer, const GameData& data, const MatchSetup& setup);
    ~MatchScene();
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    // The frame and all it points into belong to the scene and stay valid
    // until the next build. smoothPoses false blends poses in sixteenths of
    // a frame.
    const render::Frame& build(const MatchSnapshot& snapshot, const render::Camera& camera, bool smoothPoses);
    // Makes now the kit textures that the figures of `snapshot` can be drawn
    // with at any level of detail, which a frame would otherwise make on
    // first use: one face and kit set takes a few milliseconds to upload, and
    // a frame that meets many of them at once stalls. A kit that fails here is
    // left to the frame that draws it.
    void prepareKits(const MatchSnapshot& snapshot);
    void setHudGeometry(const HudGeometry& geometry);
    // Appended to the next frame's 2D layer and then forgotten; the batch must
    // stay alive and unchanged until that build.
    void pushOverlay(const render::SpriteBatch& overlay);

    // The two sides' team ids of the team database, home first.
    std::pair<uint16_t, uint16_t> teamIds() const;
    // Throws std::out_of_range "no ANIM.MO clip at index <index>".
    const formats::AnimClip& clip(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    MatchSetup setup_;
};

} // namespace vd26::presentation
