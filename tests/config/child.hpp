#pragma once
// Runs a piece of a test in a forked child, for what must not touch the test
// process itself: dropped privileges, resource limits. The child reports the
// text of the exception it caught through a pipe, since a file-size limit also
// cuts a redirected standard error.
#include <functional>
#include <grp.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vd26::testing_child {

// What the child's `body` threw (empty when it returned), or "child failed: ..."
// when the child could not report.
inline std::string runInChild(const std::function<void()>& setup, const std::function<void()>& body,
                              pid_t* childPid = nullptr)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "child failed: pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string message;
        try {
            setup();
            body();
        } catch (const std::exception& e) {
            message = e.what();
        }
        for (size_t done = 0; done < message.size();) {
            const ssize_t n = ::write(fds[1], message.data() + done, message.size() - done);
            if (n <= 0)
                ::_exit(2);
            done += static_cast<size_t>(n);
        }
        // No exit handlers: the parent owns gtest's state and the sanitizer report.
        ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return "child failed: fork";
    }
    if (childPid)
        *childPid = pid;
    std::string message;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: status " + std::to_string(status);
    return message;
}

// As the unprivileged user 65534 when run as root (CI is), so that file
// permissions refuse as they would for a player.
inline std::string runAsNobody(const std::function<void()>& body, pid_t* childPid = nullptr)
{
    return runInChild(
        [] {
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                throw std::runtime_error("child failed: cannot drop privileges");
        },
        body, childPid);
}

} // namespace vd26::testing_child
