/*
 * Canonicalizes data paths and computes SHA-256 digests through OpenSSL's EVP interface.
 * normalizeGamePath turns backslashes into slashes, strips leading "./" pairs and then slashes,
 * and rebuilds the path part by part with validPart and upper, returning "" at the first bad part.
 * The three digest functions share startDigest and finishDigest: sha256Hex feeds memory in 1 GiB
 * slices, sha256Read pulls from a caller's reader into a per-thread 1 MiB buffer, and sha256File
 * opens a regular file with PosixFile and hands its descriptor to sha256Read. A digest that cannot
 * be set up or updated gives "", while open and read failures throw.
 */
#include "assets/paths.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/posix_file.hpp"

namespace vd26::assets {

namespace {

// Compared against the upper-cased extension including its dot, so every entry must stay upper
// case with a leading dot: "setup.exe" gives ".EXE" and matches.
constexpr std::array<std::string_view, 16> kExecutableExts = {
    ".EXE", ".DLL", ".COM", ".BAT", ".CMD", ".PIF", ".SCR", ".VXD",
    ".DRV", ".SYS", ".CPL", ".OCX", ".MSI", ".LNK", ".VBS", ".JS",
};

// 1 MiB, the size of the per-thread buffer and so the most any single read in sha256Read asks for.
constexpr size_t kReadSize = size_t{1} << 20;

// Lets Digest free the EVP context on every path out, including the throw in sha256Read.
struct DigestFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestFree>;

// Null when allocation or SHA-256 setup fails; every caller turns null into "".
Digest startDigest()
{
    Digest ctx(EVP_MD_CTX_new());
    if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        ctx.reset();
    return ctx;
}

std::string finishDigest(EVP_MD_CTX* ctx)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx, md, &len) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High nibble first, so byte 0xA5 becomes "a5"; SHA-256 gives 32 bytes, hence 64
        // characters.
        out.push_back(kHex[md[i] >> 4]);
        out.push_back(kHex[md[i] & 15]);
    }
    return out;
}

// Empty parts come from doubled or trailing slashes, so "A//B" and "A/" are rejected whole.
bool validPart(std::string_view part)
{
    return !part.empty() && part != "." && part != ".." && part.find(':') == std::string_view::npos &&
           part.find('\0') == std::string_view::npos;
}

} // namespace

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string normalizeGamePath(std::string_view p)
{
    std::string s(p);
    for (char& c : s)
        if (c == '\\') c = '/';
    // Example: ".\\fe\\maus.fsh" becomes "./fe/maus.fsh", then "fe/maus.fsh", then "FE/MAUS.FSH".
    std::string_view rest(s);
    // "./" pairs go before leading slashes, so "/./A" keeps its "." and fails.
    while (rest.starts_with("./"))
        rest.remove_prefix(2);
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    // A path made only of slashes and "./" pairs has nothing left and is rejected.
    if (rest.empty())
        return {};

    std::string out;
    out.reserve(rest.size());
    for (;;) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!validPart(part))
            return {};
        out += upper(part);
        if (slash == std::string_view::npos)
            break;
        out.push_back('/');
        rest.remove_prefix(slash + 1);
    }
    return out;
}

bool isExecutableName(std::string_view name)
{
    // Only the last extension counts: "A.EXE.TXT" is not executable, and a name without a dot
    // never is.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string ext = upper(name.substr(dot));
    for (std::string_view e : kExecutableExts)
        if (ext == e) return true;
    return false;
}

std::string sha256Hex(const uint8_t* data, uint64_t size)
{
    Digest ctx = startDigest();
    if (!ctx)
        return {};
    // EVP_DigestUpdate takes a size_t; feed in slices so a 64-bit count is
    // never narrowed on a 32-bit build.
    constexpr uint64_t kSlice = uint64_t{1} << 30;
    // With size 0 the loop never runs and the digest of empty input is returned.
    for (uint64_t done = 0; done < size;) {
        const uint64_t n = std::min(kSlice, size - done);
        if (EVP_DigestUpdate(ctx.get(), data + done, static_cast<size_t>(n)) != 1)
            return {};
        done += n;
    }
    return finishDigest(ctx.get());
}

std::string sha256Read(const ReadSome& read, std::string_view name)
{
    // One buffer per thread for every file: a fresh zero-filled one per file
    // costs more than hashing a small file. It is never read beyond what a
    // read filled.
    thread_local const std::unique_ptr<uint8_t[]> buffer = std::make_unique_for_overwrite<uint8_t[]>(kReadSize);
    Digest ctx = startDigest();
    if (!ctx)
        return {};
    for (;;) {
        const int64_t n = read(buffer.get(), kReadSize);
        // errno is tested right after the read, before anything else can change it; EINTR retries
        // the same read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("cannot read " + std::string(name) + ": " + std::strerror(errno));
        if (n == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buffer.get(), static_cast<size_t>(n)) != 1)
            return {};
    }
    return finishDigest(ctx.get());
}

std::string sha256File(const std::filesystem::path& p)
{
    PosixFile file = PosixFile::openRegular(p);
    if (!file)
        throw std::runtime_error("cannot open " + p.string());
    // The descriptor is captured by value; file stays open until sha256Read returns and is closed
    // by PosixFile afterwards.
    return sha256Read([fd = file.fd()](uint8_t* into, size_t size) -> int64_t { return ::read(fd, into, size); },
                      p.native());
}

} // namespace vd26::assets
