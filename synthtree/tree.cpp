/*
 * Builds the synthetic game tree on disk under one root. TreeBuilder maps each canonical
 * upper-case name to a path whose components get a stable mixed-case spelling, reusing entries
 * already on disk, and records every write. writeSyntheticTree hands the same builder to each
 * area's add function in turn, so written() ends up listing the files of all areas. The put
 * helpers append integers byte by byte to a vector, little- or big-endian, for the writers that
 * build file contents.
 */
#include "synthtree/tree.hpp"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "core/files.hpp"
#include "synthtree/tree_fe_options.hpp"
#include "synthtree/tree_frontend.hpp"
#include "synthtree/tree_ingame.hpp"
#include "synthtree/tree_scene.hpp"

namespace vd26::synthtree {

namespace fs = std::filesystem;

std::string mixedCase(std::string_view component)
{
    // FNV-1a of the name picks one of three spellings, so the tree mixes upper,
    // lower and capitalised names the way copied CDs do.
    uint32_t h = 2166136261u;
    for (char c : component)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    std::string out(component);
    switch (h % 3) {
    case 0:
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        break;
    case 1:
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        break;
    // The first character is upper-cased if it is a letter and every later one lower-cased; a
    // leading non-letter such as '_' in "_abc" still uses up the first position, so the result
    // stays "_abc".
    default: {
        bool first = true;
        for (char& c : out) {
            if (first && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            else if (!first && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            first = false;
        }
    }
    }
    return out;
}

TreeBuilder::TreeBuilder(fs::path root) : root_(std::move(root))
{
    fs::create_directories(root_);
}

fs::path TreeBuilder::file(std::string_view canonical, std::span<const uint8_t> bytes)
{
    fs::path rel(std::string{canonical});
    fs::path current = root_;
    fs::path disk;
    // Each component is looked up case-insensitively in the current folder and a match is reused,
    // except for the last component when the match is not a regular file; then the mixed-case name
    // is appended instead.
    for (auto it = rel.begin(); it != rel.end(); ++it) {
        const bool last = std::next(it) == rel.end();
        const fs::path existing = findCaseInsensitive(current, *it);
        if (!existing.empty() && (!last || fs::is_regular_file(existing)))
            current = existing;
        else
            current /= mixedCase(it->native());
    }
    writeFile(current, bytes);
    // Writing the same canonical name again replaces its entry, so written() holds the latest
    // path.
    written_[std::string(canonical)] = current;
    return current;
}

fs::path TreeBuilder::text(std::string_view canonical, std::string_view content)
{
    auto b = bytesOf(content);
    return file(canonical, b);
}

void writeSyntheticTree(TreeBuilder& tree)
{
    // A placeholder for the game's executable, so detection and validation see
    // a game tree; it is text, never a program.
    tree.text("ZARNVD.EXE", "synthetic tree: placeholder for the game executable\n");
    addArchives(tree);
    addUserFiles(tree);
    addImages(tree);
    addModels(tree);
    addDatabase(tree);
    addLayouts(tree);
    addMatchData(tree);
    addHistory(tree);
    addAudio(tree);
    addFonts(tree);
    addScreens(tree);
    addFrontend(tree);
    addFeOptions(tree);
    addFeCompetition(tree);
    addFeSetup(tree);
    addScene(tree);
    addIngame(tree);
}

std::vector<uint8_t> bytesOf(std::string_view s)
{
    return {s.begin(), s.end()};
}

void putLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putLe32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low half first: 0x12345678 becomes 78 56 34 12.
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

void putBe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putBe24(std::vector<uint8_t>& out, uint32_t v)
{
    // Only the low 24 bits are kept: 0x01ABCDEF becomes AB CD EF.
    out.push_back(static_cast<uint8_t>(v >> 16));
    putBe16(out, v & 0xFFFF);
}

void putBe32(std::vector<uint8_t>& out, uint32_t v)
{
    putBe16(out, v >> 16);
    putBe16(out, v & 0xFFFF);
}

} // namespace vd26::synthtree
