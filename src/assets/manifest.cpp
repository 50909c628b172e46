/*
 * Holds the feature groups and the path prefixes that map data files onto them, with lookups by
 * path and names for the enum values. A canonical path is matched against kPrefixes in table
 * order, and the matching prefix's feature number indexes kFeatures. Paths that no prefix starts
 * fall to the last group.
 */
#include "assets/manifest.hpp"

namespace vd26::assets {

// Each group's position is the number kPrefixes and kOther use for it, so reordering this table
// changes the feature every prefix names.
const std::array<ManifestFeature, 9> kFeatures = {{
    {"frontend", true, "menus and front-end screens unavailable"},
    {"match", true, "matches cannot be played (players, stadiums, textures)"},
    {"engine-data", true, "databases, animations, AI scripts and commentary tables unavailable"},
    {"speech", false, "no match commentary and player voices"},
    {"music", false, "no music"},
    {"crowd", false, "no crowd chants and ambience"},
    {"sound-effects", false, "no in-game sound effects"},
    {"video", false, "no intro, flyover and qualification videos"},
    {"other", false, "unclassified data file"},
}};

// First match wins: the catch-all "AUDIO/" stands behind the named folders.
const std::array<ManifestPrefix, 16> kPrefixes = {{
    {"FE2/", 0},
    {"FEPACK/", 0},
    {"FE/", 0},
    {"INGAME/", 1},
    {"COMMON/", 2},
    {"AUDIO/PHRS/", 3},
    {"AUDIO/PBP/", 3},
    {"AUDIO/PLRS/", 3},
    {"AUDIO/ANTH/", 3},
    {"AUDIO/TEAM/", 3},
    {"AUDIO/MUSC/", 4},
    {"AUDIO/CHNT/", 5},
    {"AUDIO/CRWD/", 5},
    {"AUDIO/SFXS/", 6},
    {"VIDEO/", 7},
    {"AUDIO/", 8},
}};

// Must stay the index of "other" in kFeatures, the group for paths that no prefix starts.
constexpr uint64_t kOther = 8;

std::string_view kindName(Kind kind)
{
    switch (kind) {
    case Kind::opaque: return "opaque";
    case Kind::big: return "big";
    case Kind::fsh: return "fsh";
    case Kind::ffn: return "ffn";
    case Kind::fcdb: return "fcdb";
    case Kind::fcdbNames: return "fcdbNames";
    case Kind::fclg: return "fclg";
    case Kind::femsg: return "femsg";
    case Kind::gen4tbls: return "gen4tbls";
    case Kind::layout: return "layout";
    case Kind::palette: return "palette";
    case Kind::anim: return "anim";
    case Kind::pcmd: return "pcmd";
    }
    // Reached only for values outside the enumerators.
    return "?";
}

std::span<const ManifestEntry> vd26Manifest()
{
    return kEntries;
}

// The match is case-sensitive and the first match wins. AUDIO/MUSC/X gives 4 (music). AUDIO/XYZ/X
// falls through to the AUDIO/ catch-all and gives 8, and so does a path outside every folder.
uint64_t featureIndex(std::string_view path)
{
    for (const ManifestPrefix& p : kPrefixes)
        if (path.starts_with(p.prefix))
            return p.feature;
    return kOther;
}

const ManifestFeature& featureFor(std::string_view path)
{
    return kFeatures[featureIndex(path)];
}

std::string_view statusName(FileStatus status)
{
    switch (status) {
    case FileStatus::ok: return "ok";
    case FileStatus::missing: return "missing";
    case FileStatus::mismatch: return "mismatch";
    case FileStatus::unknownVariant: return "unknown-variant";
    }
    return "?";
}

} // namespace vd26::assets
