#include "platform/user_dirs.hpp"
#include "tournament/state.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "formats/slot.hpp"

namespace vd26::app {

namespace fs = std::filesystem;
using tournament::kNoTeam;
using tournament::MatchResult;

namespace {

constexpr size_t kFixedImageBytes = 208;
constexpr size_t kResultBytes = 6;

void putU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Reads the image in order; any field that does not fit is the same error,
// whichever field it is.
class ImageReader {
public:
    explicit ImageReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t u8() { return take(1)[0]; }
    uint16_t u16()
    {
        const auto b = take(2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    uint32_t u32()
    {
        const auto b = take(4);
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }

private:
    std::span<const uint8_t> take(size_t n)
    {
        if (bytes_.size() - pos_ < n)
            throw FormatError("saveload: state image truncated");
        const auto out = bytes_.subspan(pos_, n);
        pos_ += n;
        return out;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Holds an exclusive advisory lock on a folder for its lifetime.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
    {
        const fs::path target = folder.empty() ? fs::path(".") : folder;
        fd_ = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            throw std::runtime_error("cannot lock " + target.native());
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                throw std::runtime_error("cannot lock " + target.native());
            }
        }
    }
    ~FolderLock() { ::close(fd_); } // closing releases the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// Removes the temporaries that saves of `slotFile` killed half-way left
// behind ("<slot>.tmp.<pid>.<n>"). Only called under the folder lock, which
// every save of the folder takes, so none of them is still being written.
void removeStaleTemporaries(const fs::path& slotFile)
{
    const std::string prefix = slotFile.filename().native() + ".tmp.";
    std::error_code ec;
    fs::directory_iterator it(slotFile.parent_path().empty() ? fs::path(".") : slotFile.parent_path(), ec);
    std::vector<fs::path> stale;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().native().rfind(prefix, 0) == 0)
            stale.push_back(it->path());
    for (const fs::path& path : stale)
        fs::remove(path, ec); // never follows a link; a leftover is harmless
}

} // namespace

std::vector<uint8_t> encodeState(const TournamentState& state)
{
    if (state.groupResults.size() > kMaxGroupResults)
        throw FormatError("saveload: group match count out of range");
    std::vector<uint8_t> out;
    out.reserve(kFixedImageBytes + kResultBytes * state.groupResults.size());
    for (uint16_t team : state.teams)
        putU16(out, team);
    putU32(out, state.scheduleSeed);
    putU32(out, static_cast<uint32_t>(state.groupResults.size()));
    for (const MatchResult& r : state.groupResults) {
        putU16(out, r.homeTeam);
        putU16(out, r.awayTeam);
        out.push_back(r.homeGoals);
        out.push_back(r.awayGoals);
    }
    for (uint32_t team : state.koWinners)
        putU32(out, team);
    for (uint32_t team : state.koLosers)
        putU32(out, team);
    putU32(out, state.champion);
    putU32(out, state.userTeam);
    return out;
}

TournamentState decodeState(std::span<const uint8_t> image)
{
    ImageReader r(image);
    TournamentState state;
    for (uint16_t& team : state.teams)
        team = r.u16();
    state.scheduleSeed = r.u32();
    const uint32_t count = r.u32();
    if (count > kMaxGroupResults)
        throw FormatError("saveload: group match count out of range");
    for (uint32_t i = 0; i < count; ++i) {
        MatchResult m;
        m.homeTeam = r.u16();
        m.awayTeam = r.u16();
        m.homeGoals = r.u8();
        m.awayGoals = r.u8();
        state.groupResults.push_back(m);
    }
    for (uint32_t& team : state.koWinners)
        team = r.u32();
    for (uint32_t& team : state.koLosers)
        team = r.u32();
    state.champion = r.u32();
    state.userTeam = r.u32();
    return state;
}

std::array<uint32_t, 6> summaryFields(const TournamentState& state)
{
    const auto open = std::count(state.koWinners.begin(), state.koWinners.end(), kNoTeam);
    return {1,
            static_cast<uint32_t>(state.groupResults.size()),
            static_cast<uint32_t>(tournament::kKnockoutCount - static_cast<size_t>(open)),
            state.champion,
            state.scheduleSeed,
            state.userTeam};
}

fs::path defaultSlotDir(const fs::path& dataDir)
{
    return dataDir / "user";
}

fs::path defaultSlotDir()
{
    return defaultSlotDir(platform::userDirs("vd26-native").data);
}

void saveTournament(const fs::path& slotFile, const TournamentState& state)
{
    formats::SlotSave save;
    save.summary = summaryFields(state);
    save.body = encodeState(state);
    const std::vector<uint8_t> bytes = save.serialize();

    const fs::path folder = slotFile.parent_path();
    if (!folder.empty())
        fs::create_directories(folder);
    // Every save of the folder goes through "<slot>.tmp": without the lock a
    // second writer would truncate the first one's temporary, and the first
    // would then rename a torn file over a good save.
    const FolderLock lock(folder);
    removeStaleTemporaries(slotFile);
    writeFile(slotFile, bytes);
}

TournamentState loadTournament(const fs::path& slotFile)
{
    // A FIFO would block the open and a folder would size the buffer from a
    // failed seek: only a regular file can hold a save.
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(slotFile, ec)))
        throw std::runtime_error("cannot open " + slotFile.native());
    const formats::SlotSave save = formats::SlotSave::parse(readFile(slotFile));
    return decodeState(save.body);
}

} // namespace vd26::app
