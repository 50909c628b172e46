/*
 * Classifies a path the player gives. Missing or special paths are unknown, regular files are told
 * apart by magic bytes at fixed offsets, and folders are judged from one listing of their entries.
 * detect() reads fs::status once and dispatches to detectFile or detectFolder. Every outcome,
 * errors included, comes back as a Detection carrying the original path and a note for the player.
 */
#include "assets/detect.hpp"

#include <cerrno>
#include <limits>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "assets/paths.hpp"
#include "assets/posix_file.hpp"

namespace vd26::assets {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExecutable = "ZARNVD.EXE";

Detection verdict(const fs::path& p, Layout layout, std::string note)
{
    return Detection{layout, p, std::move(note)};
}

Detection detectFile(const fs::path& p)
{
    // The ISO9660 volume descriptor's identifier sits one byte into sector 16 of 2048-byte
    // sectors, hence offset 32769.
    if (hasMagic(p, 32769, "CD001"))
        return verdict(p, Layout::isoImage, "ISO9660 image; extract it with a standard tool and add the folder");
    if (hasMagic(p, 0, std::string_view("PK\x03\x04", 4)))
        return verdict(p, Layout::zippedIso, "ZIP archive; unpack it and add the extracted Vendaro folder");
    return verdict(p, Layout::unknown, "regular file that is neither an ISO9660 image nor a ZIP");
}

Detection detectFolder(const fs::path& p)
{
    // Judge the folder by whatever the listing delivered before its first error.
    std::vector<std::pair<std::string, fs::directory_entry>> entries;
    std::error_code ec;
    // A failed open or a failed step ends the loop with whatever was gathered so far.
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        entries.emplace_back(upper(it->path().filename().native()), *it);

    auto first = [&](std::string_view name) -> const fs::directory_entry* {
        for (const auto& [key, entry] : entries)
            if (key == name) return &entry;
        return nullptr;
    };

    // Only the first entry spelling the executable counts, even if a later one
    // (possible on a case-sensitive disk) would pass.
    const fs::directory_entry* exe = first(kExecutable);
    if (!exe || !exe->is_regular_file(ec))
        return verdict(p, Layout::unknown, "no ZARNVD.EXE at this level (add the Vendaro folder itself)");
    // kDataDirs is walked in its own order, so with both FE and AUDIO present the note names
    // AUDIO.
    for (std::string_view dir : kDataDirs) {
        const fs::directory_entry* d = first(dir);
        if (d && d->is_directory(ec))
            return verdict(p, Layout::gameTree, "ZARNVD.EXE + " + std::string(dir) + "/");
    }
    return verdict(p, Layout::unknown, "ZARNVD.EXE without AUDIO/, FE/, INGAME/ or COMMON/");
}

} // namespace

bool hasMagic(const fs::path& p, uint64_t offset, std::string_view expected)
{
    // Rejects an offset where offset plus the expected length would pass the largest off_t, so the
    // off_t cast below stays in range.
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - expected.size())
        return false;
    PosixFile file = PosixFile::openRegular(p);
    if (!file)
        return false;
    std::string got(expected.size(), '\0');
    size_t done = 0;
    // pread may return fewer bytes than asked, so reading resumes at done until the whole length
    // is in; EINTR just retries.
    while (done < got.size()) {
        const ssize_t n = ::pread(file.fd(), got.data() + done, got.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;  // error, or the file ends first
        done += static_cast<size_t>(n);
    }
    return got == expected;
}

Detection detect(const fs::path& p)
{
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (ec || st.type() == fs::file_type::not_found)
        return verdict(p, Layout::unknown, "does not exist");
    if (fs::is_regular_file(st))
        return detectFile(p);
    if (fs::is_directory(st))
        return detectFolder(p);
    return verdict(p, Layout::unknown, "not a file or directory");
}

std::string_view layoutName(Layout layout)
{
    switch (layout) {
    case Layout::gameTree: return "game-tree";
    case Layout::isoImage: return "iso-image";
    case Layout::zippedIso: return "zipped-iso";
    default: return "unknown";
    }
}

} // namespace vd26::assets
