/*
 * Implements the creation and lookup calls of the recording renderer. Textures and meshes are
 * appended to their lists with the list index as id, and named objects are found again by their
 * debug name.
 */
#include "kit/recording_renderer.hpp"

#include <stdexcept>

namespace vd26::presentation::testkit {

namespace {

// Index 0 of each list is the built-in entry and is never matched. An empty name returns 0, so
// unnamed objects are never shared. The first match wins.
template <typename T>
unsigned find(const std::vector<T>& list, std::string_view name)
{
    if (name.empty())
        return 0;
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i].name == name)
            return unsigned(i);
    return 0;
}

} // namespace

unsigned RecordingRenderer::createTexture(const render::Image& image, render::Wrap wrap, std::string_view debugName)
{
    // A known name returns its id before the image is checked, and it adds nothing to created. A
    // 2x3 image needs exactly 24 bytes; any other size, or a zero side, throws.
    if (unsigned id = find(textures, debugName))
        return id;
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height * 4)
        throw std::invalid_argument("createTexture: RGBA8 size mismatch");
    textures.push_back({std::string(debugName), image, wrap});
    created.emplace_back(debugName);
    return unsigned(textures.size() - 1);
}

unsigned RecordingRenderer::createMesh(const render::MeshData& mesh, std::string_view debugName)
{
    if (unsigned id = find(meshes, debugName))
        return id;
    // Indices come three per triangle: 6 pass, 7 throw.
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        throw std::invalid_argument("createMesh: empty or non-triangle mesh");
    meshes.push_back({std::string(debugName), mesh});
    created.emplace_back(debugName);
    return unsigned(meshes.size() - 1);
}

void RecordingRenderer::destroyTexture(unsigned)
{
    // Both destroy calls throw, so any test in which the code frees an object fails.
    throw std::logic_error("the scene never destroys a texture");
}

void RecordingRenderer::destroyMesh(unsigned)
{
    throw std::logic_error("the scene never destroys a mesh");
}

bool RecordingRenderer::present(const render::Frame&)
{
    ++frames;
    return true;
}

render::Image RecordingRenderer::renderOffscreen(const render::Frame&, unsigned width, unsigned height)
{
    ++frames;
    // Offscreen frames count like presented ones and return all-zero RGBA of the requested size.
    return {width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
}

unsigned RecordingRenderer::textureId(std::string_view name) const
{
    return find(textures, name);
}

unsigned RecordingRenderer::meshId(std::string_view name) const
{
    return find(meshes, name);
}

} // namespace vd26::presentation::testkit
