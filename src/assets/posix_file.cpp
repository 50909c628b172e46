/*
 * Opens a path read-only, non-blocking and close-on-exec, keeps the descriptor only when fstat
 * shows a regular file, and closes it on destruction.
 */
#include "assets/posix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vd26::assets {

PosixFile PosixFile::openRegular(const std::filesystem::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    return PosixFile(fd);
}

PosixFile::~PosixFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace vd26::assets
