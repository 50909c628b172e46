#pragma once
// Permission cases only bind on an unprivileged user: as root they run in a
// forked child dropped to uid/gid 65534, which reports its result as text.
#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vd26::testing {

// fn's text, or nothing (with why set) when no unprivileged run is possible.
inline std::optional<std::string> runUnprivileged(const std::function<std::string()>& fn, std::string& why)
{
    if (::geteuid() != 0)
        return fn();
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "pipe failed";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        why = "fork failed";
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(125);
        const std::string out = fn();
        const ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 125) {
        why = "cannot run a child as uid/gid 65534";
        return std::nullopt;
    }
    if (WEXITSTATUS(status) != 0)
        return "child failed with status " + std::to_string(WEXITSTATUS(status));
    return out;
}

} // namespace vd26::testing
