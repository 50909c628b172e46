#pragma once
// A renderer for the compositor tests: it keeps every texture's picture and
// name, hands out ids from 1 (0 is the white pixel), and returns the id made
// before for a debug name used again, as the real one does. With an inner
// renderer it passes everything on and records what that one answered.
#include <map>
#include <string>
#include <vector>

#include "render/renderer.hpp"

namespace vd26::presentation::testkit {

class RecordingRenderer : public render::Renderer {
public:
    explicit RecordingRenderer(render::Renderer* inner = nullptr) : inner_(inner)
    {
        images[0] = render::Image{1, 1, {255, 255, 255, 255}};
    }

    unsigned createTexture(const render::Image& image, render::Wrap wrap, std::string_view debugName) override
    {
        ++calls;
        if (!debugName.empty())
            if (auto it = byName.find(std::string(debugName)); it != byName.end())
                return it->second;
        const unsigned id = inner_ ? inner_->createTexture(image, wrap, debugName) : nextId_++;
        images[id] = image;
        names[id] = std::string(debugName);
        if (!debugName.empty())
            byName[std::string(debugName)] = id;
        return id;
    }
    unsigned createMesh(const render::MeshData& mesh, std::string_view debugName) override
    {
        return inner_ ? inner_->createMesh(mesh, debugName) : 0;
    }
    void destroyTexture(unsigned id) override
    {
        if (inner_)
            inner_->destroyTexture(id);
    }
    void destroyMesh(unsigned id) override
    {
        if (inner_)
            inner_->destroyMesh(id);
    }
    void setSettings(const render::RenderSettings& s) override
    {
        if (inner_)
            inner_->setSettings(s);
        settings_ = s;
    }
    const render::RenderSettings& settings() const override { return inner_ ? inner_->settings() : settings_; }
    bool present(const render::Frame& frame) override { return inner_ && inner_->present(frame); }
    render::Image renderOffscreen(const render::Frame& frame, unsigned w, unsigned h) override
    {
        return inner_ ? inner_->renderOffscreen(frame, w, h) : render::Image{};
    }
    unsigned validationMessageCount() const override { return inner_ ? inner_->validationMessageCount() : 0; }
    std::string deviceName() const override { return inner_ ? inner_->deviceName() : "recording"; }

    int calls = 0; // createTexture calls, repeats by name included
    std::map<unsigned, render::Image> images;
    std::map<unsigned, std::string> names;
    std::map<std::string, unsigned> byName;

private:
    render::Renderer* inner_;
    render::RenderSettings settings_;
    unsigned nextId_ = 1;
};

} // namespace vd26::presentation::testkit
