/*
 * Finds the launcher's own folders and the game program it starts. paths() takes the settings file
 * from config::defaultPath and the data and log folders from the XDG user folders of
 * "vd26-native". findGame reads the launcher's location from /proc/self/exe and the PATH variable
 * and hands both to findGameIn. findGameIn tries the launcher's folder, then ../app, then each
 * PATH entry in order.
 */
#include "launcher/paths.hpp"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "config/settings.hpp"
#include "platform/user_dirs.hpp"

namespace vd26::launcher {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameName = "vd26-native";

// A candidate counts only when stat succeeds, it is a regular file and not a folder (folders can
// also pass X_OK), and access grants the user execute permission.
bool isExecutableFile(const fs::path& candidate)
{
    struct stat st {};
    return ::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(candidate.c_str(), X_OK) == 0;
}

} // namespace

Paths paths()
{
    const platform::UserDirs dirs = platform::userDirs(kGameName);
    // Example: with XDG_DATA_HOME unset and HOME=/home/u, the game folder is
    // /home/u/.local/share/vd26-native/game.
    return {config::defaultPath(), dirs.data / "game", dirs.log};
}

fs::path selfExe()
{
    std::error_code ec;
    // The error_code form never throws; any failure yields an empty path, which findGameIn treats
    // as "launcher location unknown".
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

fs::path findGameIn(const fs::path& self, const char* pathVariable)
{
    if (!self.empty()) {
        const fs::path folder = self.parent_path();
        // For a launcher at /opt/x/bin/launcher this tries /opt/x/bin/vd26-native and then
        // /opt/x/app/vd26-native.
        for (const fs::path& candidate : {folder / kGameName, folder.parent_path() / "app" / kGameName})
            if (isExecutableFile(candidate))
                return candidate;
    }
    if (!pathVariable)
        return {};
    std::string_view rest = pathVariable;
    for (;;) {
        // Example: PATH "/usr/bin::bin:/opt" gives "/usr/bin", "" (skipped), "bin" (skipped,
        // relative) and "/opt". The last entry has no colon, so substr(0, npos) takes the rest and
        // the loop breaks after it.
        const size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') {
            const fs::path candidate = fs::path(entry) / kGameName;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

fs::path findGame()
{
    return findGameIn(selfExe(), std::getenv("PATH"));
}

} // namespace vd26::launcher
