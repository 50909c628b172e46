#include "core/ascii.hpp"
#include "core/files.hpp"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace vd26 {

namespace fs = std::filesystem;

namespace {

// Files that report no size (those of /proc, for one) are read to their end,
// up to this much.
constexpr size_t kUnsizedReadCap = size_t{16} << 20;
constexpr size_t kUnsizedReadStep = size_t{64} << 10;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to n bytes at the end of out; the count read, or -1 on an error.
template <class Buffer>
ssize_t readSome(int fd, Buffer& out, size_t n)
{
    const size_t old = out.size();
    out.resize(old + n);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, out.data() + old + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    out.resize(old + done);
    return static_cast<ssize_t>(done);
}

template <class Buffer>
Buffer readWhole(const fs::path& path)
{
    // Not blocking on open: a FIFO under a data file's name is refused below
    // instead of hanging the caller.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw std::runtime_error("cannot open " + path.native());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw std::runtime_error("cannot open " + path.native());
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error("not a regular file " + path.native());

    Buffer data;
    if (st.st_size > 0) {
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        if (size > data.max_size())
            throw std::runtime_error("read failed " + path.native());
        // A file that shrank meanwhile fails like a short read did before.
        if (readSome(fd.get(), data, static_cast<size_t>(size)) != static_cast<ssize_t>(size))
            throw std::runtime_error("read failed " + path.native());
        return data;
    }
    // No size reported: read to the end in steps, one byte past the cap
    // telling a file that is too large.
    for (;;) {
        const ssize_t got = readSome(fd.get(), data, kUnsizedReadStep);
        if (got < 0 || data.size() > kUnsizedReadCap)
            throw std::runtime_error("read failed " + path.native());
        if (got == 0)
            return data;
    }
}

} // namespace

std::vector<uint8_t> readFile(const fs::path& path)
{
    return readWhole<std::vector<uint8_t>>(path);
}

Bytes readFileBytes(const fs::path& path)
{
    return readWhole<Bytes>(path);
}

namespace {

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder)
{
    // Best effort: some file systems refuse fsync on directories; the rename has
    // already happened and the data file itself was synced.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Creates a temporary next to the target under a name nobody else uses: the
// create is exclusive and never follows a link, so neither a link planted at
// a predictable name nor a second writer of the same target can be written
// through.
int createTemporary(const fs::path& path, fs::path& tmp)
{
    static std::atomic<uint64_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path;
        tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

void writeFile(const fs::path& path, std::span<const uint8_t> bytes)
{
    const fs::path parent = path.parent_path();
    if (!parent.empty())
        fs::create_directories(parent);

    fs::path tmp;
    const int fd = createTemporary(path, tmp);
    if (fd < 0)
        throw std::runtime_error("cannot write " + tmp.native());
    bool ok = writeAll(fd, bytes);
    // fsync before rename so a crash cannot leave the new name on empty data;
    // close errors (deferred write-back failures) count as a failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (!ok) {
        fs::remove(tmp, ec);
        throw std::runtime_error("write failed " + tmp.native());
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw fs::filesystem_error("cannot replace the file", tmp, path, ec);
    }
    syncFolder(parent);
}

fs::path findCaseInsensitive(const fs::path& root, const fs::path& rel)
{
    // Names reach here from data files; none of them may climb out of the root.
    if (rel.has_root_name() || rel.has_root_directory())
        return {};
    for (const auto& component : rel)
        if (component == "..")
            return {};

    fs::path current = root;
    for (const auto& component : rel) {
        fs::path candidate = current / component;
        if (fs::exists(fs::status(candidate))) {
            current = std::move(candidate);
            continue;
        }
        const std::string wanted = asciiLowered(component.native());
        std::error_code ec;
        fs::directory_iterator it(current, ec);
        bool found = false;
        if (!ec) {
            for (; it != fs::directory_iterator(); it.increment(ec)) {
                if (ec)
                    throw fs::filesystem_error("directory iteration failed", current, ec);
                if (asciiLowered(it->path().filename().native()) == wanted) {
                    current = it->path();
                    found = true;
                    break;
                }
            }
            if (ec)
                throw fs::filesystem_error("directory iteration failed", current, ec);
        }
        if (!found)
            return {};
    }
    return current;
}

} // namespace vd26
