#include "platform/user_dirs.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vd26::platform {

namespace fs = std::filesystem;

fs::path base(const char* variable, const char* homeRelative)
{
    // A relative XDG value is invalid by the XDG rules and is ignored like an
    // unset one; the value is otherwise taken as the user wrote it.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return fs::path(value);
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw std::runtime_error(std::string("neither ") + variable + " nor HOME is set");
    return fs::path(home) / homeRelative;
}

UserDirs userDirs(std::string_view application)
{
    const fs::path app(application);
    UserDirs dirs;
    dirs.config = base("XDG_CONFIG_HOME", ".config") / app;
    dirs.data = base("XDG_DATA_HOME", ".local/share") / app;
    dirs.state = base("XDG_STATE_HOME", ".local/state") / app;
    dirs.log = dirs.state / "log";
    return dirs;
}

} // namespace vd26::platform
