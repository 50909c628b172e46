/*
 * Turns layout art references into textures. file() finds and parses an FSH file: it tries the
 * exact path under base first, then the same path with ".fsh" added, then a stem index of the
 * whole tree built on first need by indexTree(), and finally a small alias table. shape() picks a
 * bitmap in that file by name or index and creates a texture through the renderer. Both cache by a
 * key that ignores case and slash direction, and both cache failures as well, so each miss is
 * searched and reported once. drawShape() places a shape, and loadFeCursor() reads the mouse
 * cursor independently of ScreenArt.
 */
#include "presentation/compositor/screen_art.hpp"

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>
#include <system_error>

#include "core/ascii.hpp"
#include "core/files.hpp"
#include "formats/layout.hpp"
#include "formats/refpack.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/layout_source.hpp"
#include "presentation/match/game_data.hpp"
#include "render/batches.hpp"
#include "render/renderer.hpp"

namespace vd26::presentation {

namespace fs = std::filesystem;

namespace {

// Stems the layouts name that the CD keeps under another stem; with a folder,
// the file of that folder is preferred.
struct StemAlias {
    std::string_view from;
    std::string_view to;
    std::string_view folder;
};
// Consulted only when the index has no file under the requested stem. Only the first alias whose
// stem matches is used.
constexpr std::array<StemAlias, 3> kStemAlias = {{
    {"button", "ingame", ""},
    {"btnup", "ingame", ""},
    {"igtitlbr", "titlbr", "IGOPTION"},
}};

// A reference is resolved under base but must not leave the tree: ".." is
// folded away lexically and the result has to stay below the root.
fs::path resolveUnder(const fs::path& root, const fs::path& base, const std::string& rel)
{
    // The strings are joined with '/' and then normalised. For example, base "/t/FE" with rel
    // "../../x" becomes "/x", which is "../x" relative to root "/t" and is therefore rejected.
    const fs::path joined = fs::path(base.native() + "/" + rel).lexically_normal();
    const fs::path inside = joined.lexically_relative(root.lexically_normal());
    // An empty relative path means the two paths cannot be related at all.
    if (inside.empty())
        return {};
    if (inside == ".")
        return root;
    if (*inside.begin() == "..")
        return {};
    // Only the part inside root is resolved, through findCaseInsensitive.
    return findCaseInsensitive(root, inside);
}

// asciiLowered(slashes(folder) + "/" + slashes(file)), built in one string: it is
// made on every lookup of every frame.
std::string fileKey(std::string_view folder, std::string_view file, size_t extra)
{
    std::string key;
    // extra reserves room for the suffix that shape() appends, so the key does not reallocate as
    // it grows.
    key.reserve(folder.size() + 1 + file.size() + extra);
    auto add = [&](std::string_view part) {
        for (char c : part)
            key.push_back(c == '\\' ? '/' : asciiLower(c));
    };
    add(folder);
    key.push_back('/');
    add(file);
    return key;
}

} // namespace

bool namesShape(std::string_view name)
{
    return !name.empty() && !formats::iequals(name, "null");
}

const formats::FshFile* ScreenArt::file(const std::string& folder, const std::string& file)
{
    // "FE\Art" and "fe/art" give the same key and so share one cache entry.
    const std::string key = fileKey(folder, file, 0);
    if (auto it = fileCache.find(key); it != fileCache.end())
        return it->second.get();
    const std::string rel = slashes(folder) + "/" + slashes(file);

    // Without an index root, references resolve against base and cannot leave it.
    const fs::path& root = indexRoot.empty() ? base : indexRoot;
    fs::path chosen = resolveUnder(root, base, rel);
    if (chosen.empty())
        chosen = resolveUnder(root, base, rel + ".fsh");

    if (chosen.empty() && !indexRoot.empty()) {
        if (!indexed)
            indexTree();
        // Lookups use the lower-case stem, so the extension the layout wrote does not matter. Only
        // the last folder component is compared.
        const std::string stemKey = asciiLowered(fs::path(slashes(file)).stem().native());
        const std::string folderKey = asciiLowered(fs::path(slashes(folder)).filename().native());
        if (auto it = index.find(stemKey); it != index.end() && !it->second.empty()) {
            std::vector<fs::path> ranked = it->second;
            // Sorting by path first makes ties break on path bytes. The stable sort by score then
            // prefers a matching parent folder (-4) over the .fsh extension (-2), so
            // "FE/ART/x.pak" (-4) beats "OTHER/x.fsh" (-2).
            std::sort(ranked.begin(), ranked.end(),
                      [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
            auto score = [&](const fs::path& p) {
                int s = 0;
                if (!folderKey.empty() && asciiLowered(p.parent_path().filename().native()) == folderKey)
                    s -= 4;
                if (asciiLowered(p.extension().native()) == ".fsh")
                    s -= 2;
                return s;
            };
            std::stable_sort(ranked.begin(), ranked.end(),
                             [&](const fs::path& a, const fs::path& b) { return score(a) < score(b); });
            chosen = ranked.front();
        }
        if (chosen.empty()) {
            for (const StemAlias& alias : kStemAlias) {
                if (alias.from != stemKey)
                    continue;
                auto to = index.find(std::string(alias.to));
                if (to == index.end() || to->second.empty())
                    continue;
                // Starts with the target's first file in walk order, then takes the first one
                // whose parent folder matches the alias folder without regard to case.
                chosen = to->second.front();
                if (!alias.folder.empty())
                    for (const fs::path& p : to->second)
                        if (formats::iequals(p.parent_path().filename().native(), alias.folder)) {
                            chosen = p;
                            break;
                        }
                break;
            }
        }
    }

    // A miss or a parse failure stores null, so later lookups return null from the cache without
    // searching or printing again.
    std::shared_ptr<const formats::FshFile> parsed;
    if (!chosen.empty()) {
        try {
            const Bytes bytes = formats::refpack::decompressIfNeeded(readFile(chosen));
            parsed = std::make_shared<const formats::FshFile>(formats::FshFile::parse(bytes));
        } catch (const std::exception& e) {
            std::cerr << "art: " << chosen << ": " << e.what() << "\n";
        }
    }
    const formats::FshFile* result = parsed.get();
    // The map owns the parsed file, so the returned pointer stays valid while the entry stays in
    // the map.
    fileCache.emplace(key, std::move(parsed));
    return result;
}

void ScreenArt::indexTree()
{
    // Set first, so a walk that hits errors is still not repeated.
    indexed = true;
    if (indexRoot.empty())
        return;
    // Only the walk's first error is printed, however many folders fail.
    bool reported = false;
    auto report = [&](const fs::path& where, const std::error_code& ec) {
        if (!reported)
            std::cerr << "art: " << where << ": " << ec.message() << "\n";
        reported = true;
    };
    // Depth first, each folder's entries in name-byte order; links to folders
    // are not followed, so the walk always ends.
    std::vector<fs::path> pending{indexRoot};
    while (!pending.empty()) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        // An unreadable folder is reported and skipped, and the walk continues with the others.
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        if (ec) {
            report(folder, ec);
            continue;
        }
        std::vector<fs::directory_entry> entries;
        // The error code goes to increment() so an iteration error ends this folder with what was
        // read, instead of throwing.
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            entries.push_back(*it);
            if (ec)
                break;
        }
        if (ec)
            report(folder, ec);
        std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
            return a.path().filename().native() < b.path().filename().native();
        });
        std::vector<fs::path> subfolders;
        for (const fs::directory_entry& entry : entries) {
            std::error_code sec;
            // The link's own status is used, so a link to a folder is not descended.
            const fs::file_status own = entry.symlink_status(sec);
            if (sec)
                continue;
            if (fs::is_directory(own)) {
                subfolders.push_back(entry.path());
                continue;
            }
            bool regular = fs::is_regular_file(own);
            // A link to a regular file is indexed under the link's own path.
            if (fs::is_symlink(own)) {
                const fs::file_status target = fs::status(entry.path(), sec);
                regular = !sec && fs::is_regular_file(target);
            }
            if (!regular)
                continue;
            const std::string ext = asciiLowered(entry.path().extension().native());
            // Several files may share a stem. They are appended in walk order, which file()'s
            // ranking falls back to through its path sort.
            if (ext == ".fsh" || ext == ".pak")
                index[asciiLowered(entry.path().stem().native())].push_back(entry.path());
        }
        // Visited in name order: pushed in reverse.
        for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub)
            pending.push_back(*sub);
    }
}

ScreenArt::Shape ScreenArt::shape(const std::string& folder, const std::string& fileName, const std::string& name,
                                  int index)
{
    // The extra room is 1 for '#' plus at least 11, enough for an int such as "-2147483648".
    std::string key = fileKey(folder, fileName, 1 + std::max<size_t>(name.size(), 11));
    key.push_back('#');
    // A name that names no shape keys by index, so "null" with index 2 ends in "#2".
    if (!namesShape(name))
        key += std::to_string(index);
    else
        for (char c : name)
            key.push_back(asciiLower(c));
    if (auto it = shapeCache.find(key); it != shapeCache.end())
        return it->second;

    Shape result;
    const formats::FshFile* fsh = file(folder, fileName);
    if (!fsh) {
        // Cached below with a zero texture, so the problem is listed once.
        problems.push_back(key + " (no such art file)");
    } else {
        const formats::FshBitmap* picked = nullptr;
        // The name is compared with each entry name after trimTagS, without regard to case. The
        // first entry with a bitmap wins.
        if (!name.empty())
            for (const auto& entry : fsh->entries)
                if (entry.bitmap && formats::iequals(trimTagS(entry.name), name)) {
                    picked = &*entry.bitmap;
                    break;
                }
        if (!picked && index >= 0 && static_cast<size_t>(index) < fsh->entries.size()
            && fsh->entries[static_cast<size_t>(index)].bitmap)
            picked = &*fsh->entries[static_cast<size_t>(index)].bitmap;
        // A texture is made only for a bitmap with pixels and a positive size, and only when a
        // renderer is set.
        if (picked && !picked->rgba.empty() && picked->width > 0 && picked->height > 0 && renderer) {
            render::Image image{picked->width, picked->height, picked->rgba};
            result = {renderer->createTexture(image, render::Wrap::Clamp, key), picked->width, picked->height};
        }
        // A texture id of 0 from the renderer is treated the same as no bitmap.
        if (result.texture == 0) {
            result = {};
            problems.push_back(key);
        }
    }
    shapeCache.emplace(key, result);
    return result;
}

bool drawShape(render::SpriteBatch& batch, const formats::LayoutObject& object, const ScreenArt::Shape& shape,
               FeDrawStats& stats)
{
    if (shape.texture == 0) {
        ++stats.missingArt;
        return false;
    }
    // The whole texture is drawn untinted (white), at the shape's own size.
    batch.draw(shape.texture, {float(object.x), float(object.y), float(shape.width), float(shape.height)},
               {0, 0, 1, 1}, 0xFFFFFFFFu);
    ++stats.shapes;
    return true;
}

bool loadFeCursor(const fs::path& tree, FeCursor& cursor)
{
    // Reset first, so a failed load leaves no data from an earlier cursor.
    cursor = FeCursor{};
    // The FSH file is tried only when the PAK is missing, cannot be parsed, or gives no usable
    // cursor.
    for (const char* candidate : {"FE/PACK/MAUS.PAK", "FE/MAUS.FSH"}) {
        const fs::path path = findCaseInsensitive(tree, candidate);
        if (path.empty())
            continue;
        formats::FshFile fsh;
        try {
            fsh = formats::FshFile::parse(formats::refpack::decompressIfNeeded(readFile(path)));
        } catch (const std::exception&) {
            continue;
        }
        for (const auto& entry : fsh.entries) {
            if (!entry.bitmap || !formats::iequals(trimTagS(entry.name), "curs"))
                continue;
            const formats::FshBitmap& bm = *entry.bitmap;
            // shapeCount is never reset between files, so only the first "curs" shape met counts
            // for the pixels. Later ones only raise the count.
            if (++cursor.shapeCount == 1 && !bm.rgba.empty() && bm.width > 0 && bm.height > 0) {
                cursor.width = bm.width;
                cursor.height = bm.height;
                cursor.pixels = bm.rgba;
                cursor.hotX = bm.centreX;
                cursor.hotY = bm.centreY;
            }
        }
        // A non-zero width shows that a bitmap was taken.
        if (cursor.width != 0)
            return true;
    }
    return false;
}

} // namespace vd26::presentation
