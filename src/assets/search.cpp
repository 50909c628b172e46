#include "assets/search.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "assets/paths.hpp"

namespace vd26::assets {

namespace fs = std::filesystem;

namespace {

const fs::path kMediaRoots[] = {"/run/media/", "/media/"};

std::optional<std::string> env(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || !*v)
        return std::nullopt;
    return std::string(v);
}

// USER becomes a path component below the media roots; anything but one plain
// name could point the search elsewhere (USER=../.. would list "/").
bool isSingleName(std::string_view s)
{
    return s != "." && s != ".." && s.find('/') == std::string_view::npos;
}

bool isImageName(const fs::path& name)
{
    const std::string& s = name.native();
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;  // no extension, or a hidden file's leading dot only
    const std::string ext = upper(std::string_view(s).substr(dot));
    return ext == ".ISO" || ext == ".ZIP";
}

bool isFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Folders (links followed) and files named like images, in byte order of
// their names; whatever the listing delivered before its first error.
std::vector<fs::path> children(const fs::path& folder)
{
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc) || isImageName(it->path().filename()))
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Detects p and keeps it when it is a hit; true for a hit.
bool addIfHit(std::vector<Detection>& out, const fs::path& p)
{
    Detection d = detect(p);
    if (d.layout == Layout::unknown)
        return false;
    out.push_back(std::move(d));
    return true;
}

} // namespace

std::vector<fs::path> commonLocations(std::span<const fs::path> mediaRoots)
{
    const auto home = env("HOME");
    const auto user = env("USER");
    const auto xdg = env("XDG_DATA_HOME");

    std::vector<fs::path> out;
    if (home)
        out.push_back(fs::path(*home) / "Games");
    if (user && isSingleName(*user)) {
        for (const fs::path& root : mediaRoots) {
            std::error_code ec;
            for (fs::directory_iterator it(root / *user, ec), end; !ec && it != end; it.increment(ec))
                out.push_back(it->path());
        }
    }
    if (xdg && fs::path(*xdg).is_absolute())
        out.push_back(fs::path(*xdg) / "vd26-native" / "game");
    else if (home)
        out.push_back(fs::path(*home) / ".local/share/vd26-native/game");
    return out;
}

std::vector<Detection> searchCommonLocations(std::span<const fs::path> mediaRoots)
{
    std::vector<Detection> out;
    for (const fs::path& candidate : commonLocations(mediaRoots)) {
        if (!isFolder(candidate) || addIfHit(out, candidate))
            continue;
        // Two levels at most: a link back to a parent folder cannot loop.
        for (const fs::path& child : children(candidate)) {
            if (addIfHit(out, child) || !isFolder(child))
                continue;
            for (const fs::path& grandchild : children(child))
                addIfHit(out, grandchild);
        }
    }
    return out;
}

std::vector<fs::path> commonLocations()
{
    return commonLocations(kMediaRoots);
}

std::vector<Detection> searchCommonLocations()
{
    return searchCommonLocations(kMediaRoots);
}

} // namespace vd26::assets
