#pragma once
// A read-only descriptor that is known to be a regular file. Paths are checked
// for their type earlier, but something else (a FIFO, a device) may have taken
// the name meanwhile; opening without blocking and checking the descriptor
// itself keeps a swapped-in pipe from hanging the caller.
#include <filesystem>

namespace vd26::assets {

class PosixFile {
public:
    // An invalid object when the path cannot be opened or is not a regular file.
    static PosixFile openRegular(const std::filesystem::path& p);

    PosixFile() = default;
    PosixFile(PosixFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    PosixFile& operator=(PosixFile&&) = delete;
    PosixFile(const PosixFile&) = delete;
    ~PosixFile();

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }

private:
    explicit PosixFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace vd26::assets
