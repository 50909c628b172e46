#include "core/ascii.hpp"
#include "core/files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace vd26 {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.native());
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    // A stream that cannot be positioned reports -1; sizing the buffer with it
    // throws std::length_error as documented.
    std::vector<uint8_t> data(static_cast<size_t>(end));
    in.seekg(0, std::ios::beg);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (in.fail() || in.bad())
        throw std::runtime_error("read failed " + path.native());
    return data;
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

} // namespace

void writeFile(const fs::path& path, std::span<const uint8_t> bytes)
{
    const fs::path parent = path.parent_path();
    if (!parent.empty())
        fs::create_directories(parent);

    fs::path tmp = path;
    tmp += ".tmp";

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot write " + tmp.native());
    bool ok = writeAll(fd, bytes);
    // fsync before rename so a crash cannot leave the new name on empty data;
    // close errors (deferred write-back failures) count as a failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw std::runtime_error("write failed " + tmp.native());
    }
    fs::rename(tmp, path);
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
