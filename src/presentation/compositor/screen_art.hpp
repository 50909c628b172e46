#pragma once
// The art of one screen family: a layout's folder, file and shape reference
// turned into a parsed FSH file of the data tree and a renderer texture. The
// exact place is tried first, then an index of every art file in the tree,
// because the layouts often name folders the art does not lie in. Every
// answer, failures included, is kept for the life of the object.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::render {
class Renderer;
struct SpriteBatch;
} // namespace vd26::render
namespace vd26::formats {
struct LayoutObject;
}

namespace vd26::presentation {

struct FeDrawStats;

// The owner creates it empty and sets the first three members before the
// first lookup.
struct ScreenArt {
    struct Shape {
        uint32_t texture = 0; // 0: none
        int width = 0;
        int height = 0;
        bool operator==(const Shape&) const = default;
    };

    render::Renderer* renderer = nullptr;
    std::filesystem::path indexRoot; // the data tree's root: the whole tree is indexed
    std::filesystem::path base;      // the folder references are resolved against
    std::map<std::string, std::shared_ptr<const formats::FshFile>> fileCache; // null: not found or bad
    std::map<std::string, Shape> shapeCache;
    std::map<std::string, std::vector<std::filesystem::path>> index; // lower-case stem -> files, walk order
    bool indexed = false;
    std::vector<std::string> problems; // one per shape that did not resolve

    // Null when the file is missing or unreadable (one "art: " line on
    // standard error per file). The pointer lives as long as this object.
    const formats::FshFile* file(const std::string& folder, const std::string& file);
    // Texture 0 when the shape cannot be resolved. Select by name with index
    // -1, or by index with an empty name; a name that is not found falls back
    // to the index.
    Shape shape(const std::string& folder, const std::string& file, const std::string& name, int index);
    // Walks indexRoot once: folders in name-byte order, so every machine
    // indexes the same files in the same order.
    void indexTree();
};

// The shape at the object's top left at its own size (the object's width and
// height do not scale it), counted in stats.shapes; a shape without texture
// draws nothing, is counted in stats.missingArt and gives false.
bool drawShape(render::SpriteBatch& batch, const formats::LayoutObject& object, const ScreenArt::Shape& shape,
               FeDrawStats& stats);

// The front-end mouse cursor.
struct FeCursor {
    int32_t width = 0; // 0: no cursor
    int32_t height = 0;
    std::vector<uint8_t> pixels; // RGBA8
    uint16_t hotX = 0;
    uint16_t hotY = 0;
    int shapeCount = 0; // "curs" shapes with a bitmap met in the files tried
};

// The first "curs" shape of FE/PACK/MAUS.PAK, else of FE/MAUS.FSH; false when
// neither gives one.
bool loadFeCursor(const std::filesystem::path& tree, FeCursor& cursor);

// A shape name as the layouts write it: empty and "null" (any case) name no
// shape, and the shape goes by index instead.
bool namesShape(std::string_view name);

} // namespace vd26::presentation
