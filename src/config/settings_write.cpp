#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "config/settings.hpp"
#include "config/text.hpp"
#include "core/format.hpp"
#include "platform/user_dirs.hpp"

namespace vd26::config {

namespace fs = std::filesystem;

namespace {

// Values are written as held, but a line feed would end the line early and let
// a device name from a driver (or any edited value) add keys of its own.
std::string oneLine(std::string_view s)
{
    std::string out(s);
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

class Writer {
public:
    std::string out;
    bool inSection = false;

    // Every section after the first follows an empty line.
    void header(std::string_view name)
    {
        if (inSection)
            out += '\n';
        inSection = true;
        out += format("[{}]\n", oneLine(name));
    }

    void line(std::string_view key, std::string_view value) { out += format("{} = {}\n", oneLine(key), oneLine(value)); }
    void line(std::string_view key, long long value) { out += format("{} = {}\n", oneLine(key), value); }

    void carried(const Settings& s, std::string_view section)
    {
        for (const Section& sec : s.preserved)
            if (sec.name == section)
                for (const Entry& e : sec.entries)
                    line(e.key, e.value);
    }

    static constexpr std::string_view kHeaderComment =
        "# Vendaro native settings. Written by vd26-native; unknown keys are preserved.\n";
};

bool hasSet(const Settings& s, std::string_view name)
{
    return std::any_of(s.bindingSets.begin(), s.bindingSets.end(),
                       [&](const DeviceBindings& set) { return set.name == name; });
}

// Whether serialize wrote the section's carried keys inside a recognised one.
bool writtenInPlace(const Settings& s, std::string_view name)
{
    if (name == "meta" || name == "game" || name == "graphics" || name == "audio" || name == "gameplay")
        return true;
    return name.starts_with("controls.") && hasSet(s, name.substr(9));
}

const char* boolText(bool b) { return b ? "true" : "false"; }

} // namespace

std::string serialize(const Settings& s)
{
    Writer w;
    w.out = Writer::kHeaderComment;

    w.header("meta");
    w.line("version", kVersion);
    w.carried(s, "meta");

    w.header("game");
    if (s.data.empty())
        w.line("data", "");
    for (const auto& folder : s.data)
        w.line("data", folder.native());
    w.carried(s, "game");

    w.header("graphics");
    w.line("presentation", name(s.presentation));
    w.line("resolution", s.width == 0 ? std::string("desktop") : format("{}x{}", s.width, s.height));
    w.line("aspect", name(s.aspect));
    w.line("window", name(s.windowMode));
    w.line("vsync", boolText(s.vsync));
    w.line("msaa", s.msaa);
    w.line("filter", name(s.filter));
    w.line("device", s.gpuDevice);
    w.line("validation", boolText(s.validation));
    w.line("backend", name(s.backend));
    w.carried(s, "graphics");

    w.header("audio");
    w.line("master", s.master);
    w.line("music", s.music);
    w.line("sfx", s.sfx);
    w.line("commentary", s.commentary);
    w.line("crowd", s.crowd);
    w.line("device", s.audioDevice);
    w.carried(s, "audio");

    for (const DeviceBindings& set : s.bindingSets) {
        const std::string section = "controls." + set.name;
        w.header(section);
        for (size_t a = 0; a < kActions.size(); ++a)
            w.line(kActions[a].key, detail::joinList(set.inputs[a]));
        w.carried(s, section);
    }

    if (!s.gameplay.empty()) {
        w.header("gameplay");
        for (const Entry& e : s.gameplay)
            w.line(e.key, e.value);
    }

    for (const Section& sec : s.preserved) {
        if (writtenInPlace(s, sec.name))
            continue;
        w.header(sec.name);
        for (const Entry& e : sec.entries)
            w.line(e.key, e.value);
    }
    return std::move(w.out);
}

namespace {

[[noreturn]] void fail(const char* what, const fs::path& tmp)
{
    const std::string reason = std::strerror(errno);
    ::unlink(tmp.c_str());
    throw std::runtime_error(format("{} {}: {}", what, tmp.native(), reason));
}

void syncFolder(const fs::path& folder)
{
    // Makes the rename durable; a file system that cannot is no reason to fail
    // a save whose data is already in place.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void save(const fs::path& path, const Settings& settings)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::create_directories(folder);

    fs::path tmp = path;
    tmp += format(".tmp-{}", ::getpid());
    const std::string text = serialize(settings);

    // A stale file of our name (an earlier process with our pid) goes first;
    // then the name is created fresh and never followed, so a link planted
    // there cannot redirect the write.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("cannot create", tmp);

    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            const int error = errno;
            ::close(fd);
            errno = error;
            fail("cannot write", tmp);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        fail("cannot sync", tmp);
    }
    // A deferred write-back error surfaces only here.
    if (::close(fd) != 0)
        fail("cannot write", tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        fail("cannot rename", tmp);
    syncFolder(folder);
}

fs::path defaultPath()
{
    if (const char* explicitPath = std::getenv("VD26_CONFIG"); explicitPath && *explicitPath)
        return fs::path(explicitPath);
    return platform::userDirs("vd26-native").config / "settings.ini";
}

} // namespace vd26::config
