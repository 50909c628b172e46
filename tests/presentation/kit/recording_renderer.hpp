#pragma once
// A renderer that draws nothing and keeps what it was given: every texture
// and mesh with its debug name in creation order, the name cache of the real
// renderer (a known non-empty name returns the existing id) and the frames it
// was asked to show. For tests of what a scene loads and puts in a frame.
#include <string>
#include <vector>

#include "render/renderer.hpp"

namespace vd26::presentation::testkit {

class RecordingRenderer : public render::Renderer {
public:
    struct Texture {
        std::string name;
        render::Image image;
        render::Wrap wrap;
    };
    struct Mesh {
        std::string name;
        render::MeshData data;
    };

    unsigned createTexture(const render::Image& image, render::Wrap wrap, std::string_view debugName) override;
    unsigned createMesh(const render::MeshData& mesh, std::string_view debugName) override;
    void destroyTexture(unsigned id) override;
    void destroyMesh(unsigned id) override;
    void setSettings(const render::RenderSettings& settings) override { settings_ = settings; }
    const render::RenderSettings& settings() const override { return settings_; }
    bool present(const render::Frame& frame) override;
    render::Image renderOffscreen(const render::Frame& frame, unsigned width, unsigned height) override;
    unsigned validationMessageCount() const override { return 0; }
    std::string deviceName() const override { return "recording"; }

    // Id 0 is the white texture / no mesh, as in the real renderer.
    std::vector<Texture> textures{{"", {1, 1, {255, 255, 255, 255}}, render::Wrap::Repeat}};
    std::vector<Mesh> meshes{{"", {}}};
    // Names of every creation call that made a new object, in order.
    std::vector<std::string> created;
    unsigned frames = 0;

    const Texture& texture(unsigned id) const { return textures.at(id); }
    const Mesh& mesh(unsigned id) const { return meshes.at(id); }
    // The id of a named texture or mesh, 0 when there is none.
    unsigned textureId(std::string_view name) const;
    unsigned meshId(std::string_view name) const;

private:
    render::RenderSettings settings_;
};

} // namespace vd26::presentation::testkit
