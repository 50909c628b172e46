/*
 * Builds a manifest from a game tree on disk. The tree is mounted into a file-system view, and
 * each file under one of the manifest's top folders is recorded with its size, its SHA-256 digest
 * and the reader kind that the compiled manifest gives its path.
 */
#include "assets/manifest_builder.hpp"

#include <algorithm>

#include "assets/paths.hpp"
#include "assets/vfs.hpp"

namespace vd26::assets {

namespace fs = std::filesystem;

namespace {

bool inManifestFolder(std::string_view path)
{
    // top is the text before the first slash, or the whole path when there is none, so top-level
    // files are left out: FE/A.BIG is kept, ZARNVD.EXE is not.
    const std::string_view top = path.substr(0, path.find('/'));
    return top.size() < path.size() &&
           std::find(kManifestFolders.begin(), kManifestFolders.end(), top) != kManifestFolders.end();
}

Kind knownKind(std::string_view path)
{
    // Linear search of the compiled entries; a path they do not list counts as opaque.
    for (const ManifestEntry& e : kEntries)
        if (e.path == path) return e.kind;
    return Kind::opaque;
}

} // namespace

GeneratedManifest manifestOfTree(const fs::path& tree)
{
    Vfs vfs(0);
    vfs.mountTree(tree, Layer::base);
    GeneratedManifest out;
    for (const std::string& path : vfs.files()) {  // already byte-sorted
        if (!inManifestFolder(path))
            continue;
        const fs::path file = vfs.resolve(path)->file;
        const uint64_t size = fs::file_size(file);
        // The entry's path and digest views refer to the strings stored in out.text_ rather than
        // owning copies.
        const std::string& p = out.text_.emplace_back(path);
        const std::string& digest = out.text_.emplace_back(sha256File(file));
        out.entries_.push_back({p, size, digest, knownKind(path)});
    }
    return out;
}

} // namespace vd26::assets
