// The data files the program itself opens, canonical and byte-sorted. Sizes
// are given where they are known for certain; no digest is known yet, so a
// file whose size fits is judged by the project's reader for its kind. A full
// table with sizes and digests for every file is made from a copy of the CD
// with tools/mkmanifest.
#include "assets/manifest.hpp"

namespace vd26::assets {

namespace {

using K = Kind;
constexpr std::optional<uint64_t> any;

constexpr ManifestEntry kRows[] = {
    {"AUDIO/PHRS/PHRS.PBK", 92811196, "", K::opaque},
    {"AUDIO/VER.DAT", 15, "", K::opaque},
    {"COMMON/AISEQS.TBI", 20696, "", K::opaque},  // read by the simulation, not a format reader
    {"COMMON/ANIM.MO", 1046204, "", K::anim},
    {"COMMON/FCDB.DBI", 39980, "", K::fcdb},
    {"COMMON/FCDBPENG.DBI", any, "", K::fcdbNames},
    {"COMMON/FCDB_ENG.DBI", any, "", K::fcdbNames},
    {"COMMON/FCENG.BIN", any, "", K::fclg},
    {"COMMON/GEN4TBLS.VIV", 40978, "", K::gen4tbls},
    {"FE/ERAS10.FFN", any, "", K::ffn},
    {"FE/INGAME/IGMENU.LAY", any, "", K::layout},
    {"FE/INGAME/IGQUESHN.LAY", any, "", K::layout},
    {"FE/MAUS.FSH", any, "", K::fsh},
    {"FE/PACK/IGFONTS.BIG", any, "", K::big},
    {"FE/PACK/LAYOUTS/IGLAY.BIG", any, "", K::big},
    {"FE/PACK/LAYOUTS/LAYOUTS.BIG", any, "", K::big},
    {"FE/PACK/MSGS/FEMSG.BIN", any, "", K::femsg},
    {"FE/PACK/PAL.PAK", 110, "", K::palette},
    {"FE/TEAMHIST.ENG/ZVDRO.RES", 2422, "", K::opaque},
    {"FE2/VER.DAT", 2, "", K::opaque},
    {"FEPACK/VER.DAT", 2, "", K::opaque},
    {"INGAME/MISC/MISC16.FSH", any, "", K::fsh},
    {"INGAME/MISC/MISC8.FSH", any, "", K::fsh},
    {"INGAME/MISC/TURFS0P0.PAK", any, "", K::opaque},
    {"INGAME/PLAYER/MODELS/HIG_30.PC", 66028, "", K::pcmd},
    {"INGAME/PLAYER/MODELS/LOW_90.PC", any, "", K::pcmd},
    {"INGAME/PLAYER/MODELS/MED_70.PC", any, "", K::pcmd},
    {"INGAME/PLAYER/MODELS/MODELS2.PAK", any, "", K::opaque},
    {"INGAME/PLAYER/MODELS/SHADOW.PC", any, "", K::pcmd},
    {"INGAME/PLAYER/MODELS/SHI_10.PC", any, "", K::pcmd},
    {"VIDEO/VER.DAT", 15, "", K::opaque},
};

} // namespace

const std::span<const ManifestEntry> kEntries(kRows);

} // namespace vd26::assets
