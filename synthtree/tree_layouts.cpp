/*
 * Builds the synthetic front-end inputs: three screen layouts as LAY text and a binary message
 * table. femsgFile packs name/value pairs into fixed-size records, syntheticMessages supplies the
 * eight pairs, and syntheticLayouts holds the screens whose textid keys name those messages.
 * addLayouts writes every layout under FE/INGAME and writes the packed table, with its trailer,
 * into the tree. Both tables are function-local statics built once, so the references handed out
 * stay valid for the rest of the program.
 */
#include <algorithm>

#include "synthtree/layouts.hpp"
#include "synthtree/tree.hpp"

namespace vd26::synthtree {

// Each entry becomes a 72-byte record: a marker byte of 1, a 67-byte name field and the value as
// four little-endian bytes. The eight synthetic messages make 576 bytes, or 584 with the trailer.
std::vector<uint8_t> femsgFile(const std::vector<std::pair<std::string, uint32_t>>& entries, bool trailer)
{
    std::vector<uint8_t> out;
    for (const auto& [name, value] : entries) {
        out.push_back(1);
        std::vector<uint8_t> field(67, 0);
        // Names shorter than the field are zero-padded; a name of 67 characters or more is cut to
        // 67 with no zero after it.
        std::copy_n(name.begin(), std::min<size_t>(name.size(), field.size()), field.begin());
        out.insert(out.end(), field.begin(), field.end());
        putLe32(out, value);
    }
    // The trailer adds eight bytes: four fixed ones, then a 32-bit zero.
    if (trailer) {
        for (uint8_t b : {0x00, 0x63, 0x52, 0x43})
            out.push_back(b);
        putLe32(out, 0);
    }
    return out;
}

const std::vector<std::pair<std::string, uint32_t>>& syntheticMessages()
{
    // Values run 0 to 7 in list order. The layouts' textid lines name MSG_TITLE, MSG_PLAY,
    // MSG_QUIT, MSG_RESUME and MSG_SOUND from this list.
    static const std::vector<std::pair<std::string, uint32_t>> kMessages = {
        {"MSG_TITLE", 0}, {"MSG_PLAY", 1}, {"MSG_OPTIONS", 2}, {"MSG_QUIT", 3},
        {"MSG_RESUME", 4}, {"MSG_SOUND", 5}, {"MSG_TEAMS", 6}, {"MSG_BACK", 7},
    };
    return kMessages;
}

const std::vector<SyntheticLayout>& syntheticLayouts()
{
    // Generated screens: a menu, a pop-up and a board with a list and a
    // slider, using the habits real layouts have (comments, platform tags,
    // quoted values, Message lines, mixed key case).
    static const std::vector<SyntheticLayout> kLayouts = {
        {"SYNMENU",
         "; Synthetic main menu\n"
         "[screen]\n"
         "numobjects=4\n"
         "hilitepane=PlayButton\n"
         "{PSX} numobjects=9\n"
         "\n"
         "[object 0]\n"
         "objecttype=0\n"
         "objectname=Backdrop\n"
         "xposition=0\nyposition=0\nwidth=640\nheight=480\n"
         "fname=\"FE/ART/SYNBACK.FSH\"\n"
         "sname=back\n"
         "\n"
         "[object 1]\n"
         "objecttype=1\n"
         "objectname=Title\n"
         "xposition=64\nyposition=32\nwidth=512\nheight=40\n"
         "textid=MSG_TITLE\n"
         "colour=0xFFFFFF\n"
         "\n"
         "[object 2]\n"
         "objecttype=2\n"
         "objectname=PlayButton\n"
         "xposition=220\nyposition=200\nwidth=200\nheight=32\n"
         "textid=MSG_PLAY\n"
         "Message=press,go,SYNTEAMS,0,0,0,0\n"
         "\n"
         "[object 3]\n"
         "objecttype=2\n"
         "objectname=QuitButton\n"
         "xposition=220\nyposition=260\nwidth=200\nheight=32\n"
         "textid=MSG_QUIT ; leaves the game\n"
         "{PC} Message=press,quit,,0,0,0,0\n"},
        {"SYNPAUSE",
         "; Synthetic pause pop-up\r\n"
         "[Screen]\r\n"
         "ispopup=1\r\n"
         "numobjects=2\r\n"
         "[OBJECT 0]\r\n"
         "objecttype=12\r\n"
         "objectname=Panel\r\n"
         "xposition=160\r\nyposition=120\r\nwidth=320\r\nheight=240\r\n"
         "colour=0x80000000\r\n"
         "[OBJECT 1]\r\n"
         "objecttype=2\r\n"
         "objectname=Resume\r\n"
         "xposition=220\r\nyposition=200\r\nwidth=200\r\nheight=32\r\n"
         "textid=MSG_RESUME\r\n"},
        {"SYNBOARD",
         "[screen]\n"
         "numobjects=3\n"
         "Message=show,board,,1,2,3,4,5\n"
         "[object 0]\n"
         "objecttype=4\n"
         "objectname=TeamList\n"
         "xposition=40\nyposition=80\nwidth=280\nheight=320\n"
         "rows=10\n"
         "[object 1]\n"
         "objecttype=9\n"
         "objectname=Volume\n"
         "xposition=360\nyposition=80\nwidth=200\nheight=16\n"
         "min=0\nmax=0x7F\n"
         "[object 2]\n"
         "objecttype=10\n"
         "objectname=Sound\n"
         "xposition=360\nyposition=120\nwidth=16\nheight=16\n"
         "textid=\"MSG_SOUND\"\n"},
    };
    return kLayouts;
}

// Synthetic screen layouts and message tables. The boards are loose files in
// the in-game folder; the message table carries the checksum trailer.
void addLayouts(TreeBuilder& tree)
{
    // Each name gets the folder and a .LAY suffix, so SYNMENU is written as FE/INGAME/SYNMENU.LAY.
    for (const auto& layout : syntheticLayouts())
        tree.text("FE/INGAME/" + layout.name + ".LAY", layout.text);
    // The table is written with its trailer, so the file holds 584 bytes for the eight messages.
    tree.file("FE/PACK/MSGS/FEMSG.BIN", femsgFile(syntheticMessages(), true));
}

} // namespace vd26::synthtree
