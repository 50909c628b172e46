// Tournament save slots: the load and save managers FEFLOW41/42 and the
// six-slot screen FEFLOW89.
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/fe_slot_store.hpp"
#include "app/frontend/screen_text.hpp"
#include "core/format.hpp"
#include "formats/slot.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"

namespace vd26::app {

namespace fs = std::filesystem;
using presentation::FeDrawStats;

namespace {

// kSlotBar fills behind the selected slot on FEFLOW89, and kSlotLabel colours its label.
constexpr uint32_t kSlotBar = 0x3060E0FFu;
constexpr uint32_t kSlotLabel = 0xFFEBEBEBu;
// The load and save managers page their slot lists ten rows at a time.
constexpr int kRowsPerPage = 10;

// Adds no newline, so callers end their own lines. The flush makes each message appear as soon as
// it is printed.
void printLine(std::FILE* to, const std::string& line)
{
    std::fputs(line.c_str(), to);
    std::fflush(to);
}

} // namespace

// Lists the folder again on every call. An empty slotFolder yields an empty list.
std::vector<int> FeFlow::slotFiles() const
{
    return listSlotFiles(slotFolder());
}

// Runs only when no slot file is listed, then writes slots 0 and 1. If slot 1 fails after slot 0
// was written, slot 0 stays.
void FeFlow::ensureFixtureSlots()
{
    if (!slotFiles().empty())
        return;
    try {
        const fs::path folder = defaultSlotDir();
        fs::create_directories(folder);
        saveTournament(folder / formats::slotFileName(0), fixtureSlotState(0));
        saveTournament(folder / formats::slotFileName(1), fixtureSlotState(1));
    } catch (const std::exception&) {
        // Examples only: a folder that cannot take them leaves the list empty.
    }
}

// The target comes from the cursor. With slots {0, 1, 5}, cursor 1 overwrites slot 1 and cursor 3
// writes new slot 6. Success sets saved, which hides the cross on FEFLOW42, and failure is kept in
// loadError and printed to stderr.
void FeFlow::saveSelectedSlot()
{
    const int slot = slotForSave(slotFiles(), slotCursor);
    try {
        // SLOT100.SAV would never be listed again: after 99 nothing is written.
        if (slot > kLastSlot)
            throw std::runtime_error(vd26::format("no slot number left after {:02d}", kLastSlot));
        // Writes fixedSaveState, whatever tournament is being played.
        saveTournament(defaultSlotDir() / formats::slotFileName(slot), fixedSaveState());
        saved = 1;
        printLine(stdout, vd26::format("fe: saved slot {:02d}\n", slot));
    } catch (const std::exception& e) {
        loadError = vd26::format("slot {:02d}: {}", slot, e.what());
        printLine(stderr, vd26::format("fe: slot {:02d} save FAILED: {}\n", slot, e.what()));
    }
}

// A cursor outside the listed slots loads nothing.
void FeFlow::loadSelectedSlot()
{
    const std::vector<int> slots = slotFiles();
    if (slotCursor < 0 || static_cast<size_t>(slotCursor) >= slots.size())
        return;
    const int slot = slots[static_cast<size_t>(slotCursor)];
    try {
        // Summary fields 0, 1, 2 and 4 are printed as mode, group matches, knockout nodes and the
        // seed in hex.
        const auto s = summaryFields(loadTournament(defaultSlotDir() / formats::slotFileName(slot)));
        // The state itself is not kept: loading only reports what the slot holds.
        printLine(stdout, vd26::format("fe: slot {:02d} loaded (mode {} group-matches {} ko-nodes {} seed 0x{:X})\n",
                                       slot, s[0], s[1], s[2], s[4]));
    } catch (const std::exception& e) {
        loadError = vd26::format("slot {:02d}: {}", slot, e.what());
        printLine(stderr, vd26::format("fe: slot {:02d} load FAILED: {}\n", slot, e.what()));
    }
}

// managerScreen 41 picks the load layout and 42 the save layout, each with its own visibility
// list. Any other value draws nothing.
FeDrawStats FeFlow::drawLoadSave(render::SpriteBatch& batch) const
{
    const formats::ScreenLayout* layout = managerScreen == 41 ? &layout41 : managerScreen == 42 ? &layout42 : nullptr;
    if (!layout)
        return {};
    FeDrawStats stats =
        presentation::composite(*layout, batch, art, text.get(), managerScreen == 41 ? &draw41 : &draw42, nullptr);

    const fs::path folder = slotFolder();
    const std::vector<int> slots = slotFiles();
    // Cursor 23 gives page 2, which shows rows 20..29 with row 3 highlighted.
    const int page = slotCursor / kRowsPerPage;
    if (const formats::LayoutObject* list = layout->object("lstb"); list && text) {
        // Every visible row loads its file, every frame: the summary always
        // matches what is on disk.
        std::vector<std::string> rows;
        for (int i = kRowsPerPage * page; i < kRowsPerPage * (page + 1); ++i)
            if (i >= 0 && static_cast<size_t>(i) < slots.size())
                rows.push_back(slotRowText(folder, slots[static_cast<size_t>(i)]));
        // Passes -1 when no rows are shown so nothing is highlighted.
        presentation::paintListRows(batch, *list, rows, rows.empty() ? -1 : slotCursor - kRowsPerPage * page, *text, 5,
                                    stats);
    }
    if (const formats::LayoutObject* bar = layout->object("sbar")) {
        const int count = static_cast<int>(slots.size());
        // Ten or fewer slots give a maxPage of 0. Eleven slots give 1 and twenty-five give 2.
        const int maxPage = count <= kRowsPerPage ? 0 : (count + kRowsPerPage - 1) / kRowsPerPage - 1;
        presentation::paintSliderThumb(batch, *bar, page, 0, maxPage);
    }
    // The cross stays on the save screen until a save has succeeded.
    if (managerScreen == 42 && saved == 0)
        if (const formats::LayoutObject* cross = layout->object("cros")) {
            const auto shape = art.shape("..\\global\\", "nvicons", "crs1", -1);
            if (shape.texture != 0) {
                drawShape(batch, shape, float(cross->x), float(cross->y), 55.0f, 35.0f);
                ++stats.shapes;
            }
        }
    drawCursor(batch, stats);
    return stats;
}

// Composites FEFLOW89 with a fixed object list, then draws six slot buttons b000..b005. It
// highlights the one equal to saveLoadSlot and labels each by whether its file exists.
FeDrawStats FeFlow::drawSaveLoad(render::SpriteBatch& batch) const
{
    static const std::vector<std::string> kSlVisible = {"back", "bnnr", "flag", "titl", "vit0", "vit1",
                                                        "lb00", "lb01", "lb02", "lb03", "b000", "b001",
                                                        "b002", "b003", "b004", "b005"};
    FeDrawStats stats = presentation::composite(layout89, batch, art, text.get(), &kSlVisible, nullptr);

    // Labels in font slot 4, else the face font; none without either.
    const FontPick font = pickFont(text.get(), 4);
    const fs::path folder = slotFolder();
    for (int i = 0; i < 6; ++i) {
        const formats::LayoutObject* o = layout89.object(vd26::format("b00{}", i));
        if (!o)
            continue;
        const float x = float(o->x), y = float(o->y);
        // The highlight bar is drawn even without a font and extends 8 px past the button on each
        // side.
        if (i == saveLoadSlot)
            fillBox(batch, x - 8, y - 2, float(o->width + 16), float(o->height), kSlotBar);
        if (!font.font)
            continue;
        // A folder that cannot be searched shows its slots as empty instead of
        // ending the program.
        std::error_code ec;
        // Button i checks slot i directly, not the i-th listed slot. The error code is not shown.
        const bool present = slotPresent(folder, i, ec);
        const std::string label = vd26::format("Slot {}{}", i, present ? "  (saved game)" : "  (empty)");
        drawText(batch, font, label, x + 8, y + 5, 13.0f, kSlotLabel);
        ++stats.texts;
    }
    drawCursor(batch, stats);
    return stats;
}

} // namespace vd26::app
