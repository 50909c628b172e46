/*
 * Records, stores and re-drives replays of controller 0's input. ReplayRecorder keeps one
 * fixed-size record per step, and build packs them with the seed, final state hash and teams into
 * an RplyFile. recordToUserDir picks the next free rply number in a user folder, writes the file,
 * and updates the index for low numbers. replayFile reads a replay back, boots its recorded teams,
 * feeds each record's controller state into a runner seeded from the header, and compares the
 * final hash with the stored one. readHighlightRows lists the index entries whose files are
 * present.
 */
#include "app/live/replay.hpp"

#include <algorithm>
#include <limits>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "app/live/match_boot.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "core/format_error.hpp"
#include "sim/control/input.hpp"
#include "sim/match/runner.hpp"
#include "sim/world/hash.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

// Little-endian: 0x01020304 is stored as the bytes 04 03 02 01 from at onward, so at + 3 must be
// inside out.
void putLe32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The index as the folder spells it, or the canonical name for a new one.
std::string indexNameIn(const fs::path& userDir)
{
    const fs::path found = findCaseInsensitive(userDir, std::string(formats::kRplyIndexFileName));
    return found.empty() ? std::string(formats::kRplyIndexFileName) : found.filename().string();
}

std::vector<formats::RplyIndexEntry> readIndexOrEmpty(const fs::path& path)
{
    // A file that is missing, of another size or unreadable is parsed as a zero-filled image of
    // the index size instead.
    std::vector<uint8_t> image(formats::kRplyIndexBytes, 0);
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == formats::kRplyIndexBytes) {
        try {
            image = readFile(path);
        } catch (const std::exception&) {
            image.assign(formats::kRplyIndexBytes, 0);
        }
    }
    return formats::parseRplyIndex(image);
}

// "rply" + four ASCII digits + ".dat", exactly as the game writes them.
int numberOfExactName(const std::string& name)
{
    // For example, "rply0042.dat" gives 42, while "RPLY0042.DAT" and "rply42.dat" give -1 and so
    // never raise the highest number.
    if (name.size() != 12 || name.compare(0, 4, "rply") != 0 || name.compare(8, 4, ".dat") != 0)
        return -1;
    int n = 0;
    for (size_t i = 4; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// The teams the header names; 0 is that side of the default pair.
TeamPair replayTeams(const formats::RplyFile& replay)
{
    // A stored 0 means the side was not recorded; otherwise the word holds the team plus one, as
    // build writes it, e.g. 5 is team 4.
    const auto side = [&](size_t word, int32_t unset) {
        const uint32_t stored = replay.headerWords[word];
        if (stored == 0)
            return unset;
        // The unsigned comparison refuses any word whose team would not fit in int32_t.
        if (stored - 1 > uint32_t(std::numeric_limits<int32_t>::max()))
            throw FormatError(vd26::format("rply: recorded team {} is past any team database", stored - 1));
        return static_cast<int32_t>(stored - 1);
    };
    return {side(kReplayHomeWord, kDefaultHomeTeam), side(kReplayAwayWord, kDefaultAwayTeam)};
}

} // namespace

// Only these two fields of controller 0 are set; its other fields stay as the world left them.
void feedController0(sim::World& world, const sim::ControllerState& state)
{
    world.controllers[0].actionWord = state.actionWord;
    world.controllers[0].scheme = state.scheme;
}

void ReplayRecorder::append(uint32_t step, const sim::ControllerState& state)
{
    // Bytes 0 to 3 hold the step number and the state's raw bytes follow from byte 4. replayFile
    // reads the state at offset 6, past two more leading bytes in each parsed record.
    std::vector<uint8_t> record(kStepRecordBytes, 0);
    putLe32(record, 0, step);
    std::memcpy(record.data() + 4, &state, sizeof state);
    steps_.push_back(std::move(record));
}

formats::RplyFile ReplayRecorder::build(uint32_t seed, uint64_t hash, TeamPair teams) const
{
    formats::RplyFile file;
    const auto count = static_cast<uint32_t>(steps_.size());
    // Words 0 and 2 both hold the step count.
    file.headerWords[0] = count;
    file.headerWords[1] = seed;
    file.headerWords[2] = count;
    file.headerWords[3] = kReplayVersion;
    // The 64-bit hash is split low word then high word; replayFile joins words 4 and 5 back in
    // that order.
    file.headerWords[4] = static_cast<uint32_t>(hash);
    file.headerWords[5] = static_cast<uint32_t>(hash >> 32);
    // Teams are stored plus one, so that 0 can mean unset to replayTeams.
    file.headerWords[kReplayHomeWord] = static_cast<uint32_t>(teams.home) + 1;
    file.headerWords[kReplayAwayWord] = static_cast<uint32_t>(teams.away) + 1;
    file.records.reserve(steps_.size());
    for (const auto& step : steps_)
        file.records.push_back(formats::makeRplyRecord(step));
    return file;
}

fs::path userFolderOf(const fs::path& tree)
{
    // A case-insensitive match is used if one exists; otherwise the result is tree/"user" in lower
    // case, whether or not that folder exists.
    const fs::path found = findCaseInsensitive(tree, "user");
    return found.empty() ? tree / "user" : found;
}

// The next number is one past the highest found in the index and among exact names in the folder,
// modulo 10000. For example, a highest of 9999 gives 0, "rply0000.dat", which throws below if that
// file is still there.
int recordToUserDir(const fs::path& userDir, const formats::RplyFile& replay)
{
    const std::string indexName = indexNameIn(userDir);
    auto entries = readIndexOrEmpty(userDir / indexName);

    int highest = 0;
    for (const auto& e : entries)
        highest = std::max(highest, static_cast<int>(e.number));
    // Listing failures throw: a folder that cannot be read gets nothing written.
    for (const auto& entry : fs::directory_iterator(userDir))
        highest = std::max(highest, numberOfExactName(entry.path().filename().string()));

    const int number = (highest + 1) % 10000;
    const std::string name = vd26::format("rply{:04d}.dat", number);
    // Past 9999 the numbering would come round to a replay already kept: a
    // player's saved replay is never overwritten.
    std::error_code ec;
    // An error while testing for the file also refuses the number.
    if (fs::exists(userDir / name, ec) || ec)
        throw std::runtime_error("rply: no free replay number");

    formats::writeRply(userDir, name, replay);
    // Only numbers 1..100 have an index entry; the file is kept either way.
    if (number >= 1 && number <= static_cast<int>(formats::kRplyIndexEntries)) {
        // Slot number - 1 holds the entry, e.g. replay 3 goes into entries[2], replacing whatever
        // that slot held.
        entries[static_cast<size_t>(number - 1)] = {0, static_cast<uint8_t>(number & 255), name};
        formats::writeRplyIndex(userDir, entries, indexName);
    }
    return number;
}

ReplayCheck replayFile(const fs::path& tree, const fs::path& file, const StepObserver& observer)
{
    std::vector<uint8_t> bytes;
    // Any read failure is rethrown as FormatError naming the file; parse errors from
    // RplyFile::parse pass through unchanged.
    try {
        bytes = readFile(file);
    } catch (const std::exception&) {
        throw FormatError("rply: cannot open " + file.string());
    }
    const formats::RplyFile replay = formats::RplyFile::parse(bytes);

    MatchBoot boot;
    const TeamPair teams = replayTeams(replay);
    // A replay is only worth its hash on the teams it was played with: none
    // other stands in for them.
    if (const std::string refusal = teams.isDefault() ? std::string() : boot.chooseTeams(tree, teams);
        !refusal.empty())
        throw FormatError(vd26::format("rply: recorded teams {} and {} cannot play: {}", teams.home, teams.away,
                                       refusal));
    if (!boot.init(tree))
        throw FormatError("rply: tree unusable for re-drive");
    // Seeded from header word 1, where build stores the seed.
    auto runner = sim::makeRunner(boot.matchData, boot.options, replay.headerWords[1]);
    sim::World& world = runner->world;
    sim::Input_assignController(world, 0, 1, 0);

    ReplayCheck check;
    check.storedHash = uint64_t(replay.headerWords[4]) | uint64_t(replay.headerWords[5]) << 32;
    // The container splits records at their length prefixes, so a record's
    // prefix is its size here; only its length is left to check.
    for (const auto& record : replay.records) {
        if (record.size() < 2 + kStepRecordBytes)
            throw FormatError("rply: short tick record");
        sim::ControllerState state;
        std::memcpy(&state, record.data() + 6, sizeof state);
        feedController0(world, state);
        ++check.steps;
        // A false tick ends the loop after that step is counted and observed. Any later records
        // are ignored, and the hash is taken from this state.
        const bool more = runner->tick();
        if (observer)
            observer(check.steps, sim::stateHash(world));
        if (!more)
            break;
    }
    check.computedHash = sim::stateHash(world);
    check.match = check.storedHash == check.computedHash;
    return check;
}

// Entries with an empty name, or that rplyFilePath gives no path for, are skipped. A file counts
// as present when a case-insensitive match exists in the folder.
std::vector<IgHlRow> readHighlightRows(const fs::path& userDir)
{
    std::vector<IgHlRow> rows;
    try {
        const auto entries = formats::parseRplyIndex(readFile(userDir / indexNameIn(userDir)));
        for (const auto& e : entries) {
            if (e.name.empty())
                continue;
            const auto path = formats::rplyFilePath(userDir, e.name);
            if (!path)
                continue;
            const fs::path found = findCaseInsensitive(userDir, path->filename());
            if (!found.empty())
                rows.push_back({e.number, e.name, true});
        }
    } catch (const std::exception&) {
        // What was gathered stands; an unreadable index gives none.
    }
    return rows;
}

} // namespace vd26::app
