#include "app/frontend/fe_layouts.hpp"

#include <exception>
#include <stdexcept>
#include <vector>

#include "core/files.hpp"
#include "formats/layout.hpp"
#include "presentation/compositor/layout_source.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

LayoutSource::LayoutSource(const fs::path& root) : archive_(archivePath(root, "LAYOUTS.BIG")) {}

fs::path LayoutSource::archivePath(const fs::path& root, std::string_view archive)
{
    const fs::path rel = fs::path("FE/PACK/LAYOUTS") / archive;
    fs::path found = findCaseInsensitive(root, rel);
    return found.empty() ? root / rel : found;
}

std::string LayoutSource::read(std::string_view member) const
{
    // The archive is handed over as a path of its own, never as an
    // "archive@member" reference: a tree path may hold '@' itself.
    fs::path dataDir;
    return presentation::readLayout(archive_, member, dataDir);
}

bool LayoutSource::build(formats::ScreenLayout& layout, const std::string& text, std::string_view name,
                         std::string* error)
{
    try {
        const formats::LayoutDocument doc = formats::LayoutDocument::parse(std::string_view(text));
        layout = formats::ScreenLayout::build(name, doc, nullptr, nullptr, "PC");
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

bool LayoutSource::load(formats::ScreenLayout& layout, std::string_view member, std::string_view name,
                        std::string* error) const
{
    std::string text;
    try {
        text = read(member);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
    return build(layout, text, name, error);
}

std::string LayoutSource::readAnywhere(const fs::path& root, const std::string& member)
{
    for (const char* archive : {"LAYOUTS.BIG", "IGLAY.BIG"}) {
        try {
            fs::path dataDir;
            return presentation::readLayout(archivePath(root, archive), member, dataDir);
        } catch (const std::exception&) {
            // Not in this archive (or no archive): try the next place.
        }
    }
    const fs::path loose = findCaseInsensitive(root, fs::path("FE/INGAME") / member);
    if (loose.empty())
        throw std::runtime_error(member + ": no such layout member/file");
    // Read as a file, not as a reference: its path may hold '@'.
    const std::vector<uint8_t> bytes = readFile(loose);
    return {bytes.begin(), bytes.end()};
}

} // namespace vd26::app
