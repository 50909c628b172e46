// Stands in for vd26-native in the launcher's tests. It records what it was
// given in the file named by VD26_FAKE_RECORD: one "arg=" line per argument,
// the working folder, whether standard input is at its end, and the variables
// the launcher hands on. Then it writes a line to each output stream and does
// what VD26_FAKE_MODE says: "exit:N" exits with N, "segv" dies of SIGSEGV,
// "term" waits for SIGTERM and records it. Without a mode it exits with 0.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t terminated = 0;

void onTerm(int) { terminated = 1; }

std::string stdinState()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, 1000) <= 0)
        return "waiting";
    char byte;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    return n == 0 ? "eof" : n < 0 ? "error" : "data";
}

void writeRecord(const char* path, const std::string& text)
{
    if (!path)
        return;
    // Whole or not at all: a test polls for the file.
    const std::string tmp = std::string(path) + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
        std::rename(tmp.c_str(), path);
    }
}

void say(int fd, const char* text) { (void)!::write(fd, text, std::strlen(text)); }

} // namespace

int main(int argc, char** argv)
{
    const char* recordPath = std::getenv("VD26_FAKE_RECORD");
    const char* modeVariable = std::getenv("VD26_FAKE_MODE");
    const std::string mode = modeVariable ? modeVariable : "";
    // Held back until the wait below, so a TERM that comes early is not lost.
    sigset_t term, unblocked;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    if (mode == "term") {
        std::signal(SIGTERM, onTerm);
        ::sigprocmask(SIG_BLOCK, &term, &unblocked);
    }

    std::string record;
    for (int i = 0; i < argc; ++i)
        record += std::string("arg=") + argv[i] + "\n";
    char cwd[4096] = {};
    record += std::string("cwd=") + (::getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
    record += "stdin=" + stdinState() + "\n";
    for (const char* name : {"VD26_CONFIG", "QT_PLUGIN_PATH"}) {
        const char* value = std::getenv(name);
        record += std::string(name) + "=" + (value ? value : "(unset)") + "\n";
    }
    writeRecord(recordPath, record);

    say(STDOUT_FILENO, "fake game: standard output\n");
    say(STDERR_FILENO, "fake game: standard error\n");

    if (mode == "segv") {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    if (mode == "term") {
        while (!terminated)
            ::sigsuspend(&unblocked);
        writeRecord(recordPath, record + "signal=TERM\n");
        return 0;
    }
    if (mode.rfind("exit:", 0) == 0)
        return std::atoi(mode.c_str() + 5);
    return 0;
}
