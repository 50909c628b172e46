#pragma once
// The synthetic data tree: the one builder that every test, tool, demo and
// benchmark uses. It writes plain generated content (solid colours, made-up
// names, simple shapes) in the layout the game expects, with folder and file
// names in mixed case as a copied CD can have them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::synthtree {

class TreeBuilder {
public:
    explicit TreeBuilder(std::filesystem::path root);

    // Writes bytes at the canonical (upper-case, '/'-separated) name. The name
    // on disk gets a deterministic mixed-case spelling; folders that already
    // exist keep the spelling they were first given.
    std::filesystem::path file(std::string_view canonical, std::span<const uint8_t> bytes);
    std::filesystem::path text(std::string_view canonical, std::string_view content);

    const std::filesystem::path& root() const { return root_; }
    // Canonical name -> path on disk, in name order.
    const std::map<std::string, std::filesystem::path>& written() const { return written_; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::filesystem::path> written_;
};

// Mixed-case spelling of one name component; stable for a given input.
std::string mixedCase(std::string_view component);

// Writes the whole synthetic tree: every area that has content adds it here.
void writeSyntheticTree(TreeBuilder& tree);

// Per-area content, each defined in its own tree_<area>.cpp.
void addArchives(TreeBuilder& tree);   // BIG archives, packed members
void addUserFiles(TreeBuilder& tree);  // saves, replays and their index
void addImages(TreeBuilder& tree);     // FSH images, palettes, FFN fonts
void addModels(TreeBuilder& tree);     // PCMD models, CMAP colour sets, ANIM clips
void addDatabase(TreeBuilder& tree);   // team database, name and string tables, GEN4TBLS
void addLayouts(TreeBuilder& tree);    // LAY screens and FEMSG tables
void addMatchData(TreeBuilder& tree);  // AI sequence table and other match inputs
void addHistory(TreeBuilder& tree);    // head-to-head resource of the competition's teams
void addAudio(TreeBuilder& tree);      // sound banks, phrase bank, menu music, intro movie
void addFonts(TreeBuilder& tree);      // the front end's font archives
void addScreens(TreeBuilder& tree);    // front-end art, packed layouts, the mouse cursor archive
void addFeCompetition(TreeBuilder& tree); // art of the competition and slot screens
void addFeSetup(TreeBuilder& tree);       // art of the set-up, team-pick and squad screens

// Helpers for writers.
std::vector<uint8_t> bytesOf(std::string_view s);
void putLe16(std::vector<uint8_t>& out, uint32_t v);
void putLe32(std::vector<uint8_t>& out, uint32_t v);
void putBe16(std::vector<uint8_t>& out, uint32_t v);
void putBe24(std::vector<uint8_t>& out, uint32_t v);
void putBe32(std::vector<uint8_t>& out, uint32_t v);

} // namespace vd26::synthtree
