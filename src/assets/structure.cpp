/*
 * Dispatches a Kind to its format reader and treats the reader's FormatError as a failed structure
 * check. checkStructure works on bytes in memory and discards whatever the reader parses;
 * checkFileStructure reads a whole file through PosixFile, refusing anything over
 * kMaxCheckedFileSize, then calls checkStructure and turns FormatError into false. A file that
 * cannot be opened throws, while read errors and short reads only return false.
 */
#include "assets/structure.hpp"

#include <cerrno>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "assets/posix_file.hpp"
#include "core/format_error.hpp"
#include "formats/anim.hpp"
#include "formats/big.hpp"
#include "formats/fcdb.hpp"
#include "formats/fcdb_names.hpp"
#include "formats/fclg.hpp"
#include "formats/femsg.hpp"
#include "formats/ffn.hpp"
#include "formats/fsh.hpp"
#include "formats/gen4tbls.hpp"
#include "formats/layout.hpp"
#include "formats/palette.hpp"
#include "formats/pcmd.hpp"

namespace vd26::assets {

namespace f = vd26::formats;

void checkStructure(Kind kind, std::span<const uint8_t> bytes)
{
    switch (kind) {
    case Kind::opaque: return;
    case Kind::big: (void)f::BigArchive::parse(bytes, false); return;
    case Kind::fsh: (void)f::FshFile::parse(bytes); return;
    case Kind::ffn: (void)f::FfnFont::parse(bytes); return;
    case Kind::fcdb: (void)f::FcdbDatabase::parse(bytes, f::FcdbSchema::Layout68); return;
    case Kind::fcdbNames: (void)f::FcdbNames::parse(bytes); return;
    case Kind::fclg: (void)f::FclgStrings::parse(bytes); return;
    case Kind::femsg: (void)f::FemsgTable::parse(bytes); return;
    case Kind::gen4tbls: (void)f::Gen4Tables::parse(bytes); return;
    case Kind::layout: (void)f::LayoutDocument::parse(bytes); return;
    // The palette search returns an empty list rather than throwing, so emptiness is turned into a
    // FormatError to fail like every other kind.
    case Kind::palette:
        // The palette search reports "nothing found" as an empty list.
        if (f::vd26GlobalPaletteFromPalArchive(bytes).empty())
            throw FormatError("palette archive holds no palette");
        return;
    case Kind::anim: (void)f::AnimClip::parse(bytes); return;
    case Kind::pcmd: (void)f::PcmdModel::parse(bytes); return;
    }
    // Reached only for a Kind value that matches none of the cases above.
    throw FormatError("no reader for this kind of file");
}

bool checkFileStructure(Kind kind, const std::filesystem::path& file)
{
    // Opaque files are not even opened, so an unreadable opaque file still passes.
    if (kind == Kind::opaque)
        return true;
    PosixFile in = PosixFile::openRegular(file);
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    struct stat st {};
    // The size comes from the opened descriptor, so it belongs to the file actually read; a file
    // over 64 MiB returns false unread.
    if (::fstat(in.fd(), &st) != 0 || static_cast<uint64_t>(st.st_size) > kMaxCheckedFileSize)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // Reads exactly the size fstat gave; a file that grows meanwhile is read only up to that size.
    while (done < bytes.size()) {
        const ssize_t n = ::read(in.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;  // a read error, or the file shrank meanwhile
        done += static_cast<size_t>(n);
    }
    // Only FormatError is caught; any other exception from a reader reaches the caller.
    try {
        checkStructure(kind, bytes);
    } catch (const FormatError&) {
        return false;
    }
    return true;
}

} // namespace vd26::assets
