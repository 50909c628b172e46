#pragma once
#include <filesystem>
#include <string_view>

namespace vd26::platform {

// The per-user folders of one application. Nothing here creates them: whoever
// writes a file creates the folders it needs.
struct UserDirs {
    std::filesystem::path config;
    std::filesystem::path data;
    std::filesystem::path state;
    std::filesystem::path log; // state / "log"
};

// The XDG base folder named by the environment variable `variable` when it is
// set to an absolute path, else $HOME joined with `homeRelative`. Throws
// std::runtime_error "neither <variable> nor HOME is set" when neither serves.
std::filesystem::path base(const char* variable, const char* homeRelative);

// config, data and state under the XDG homes, each joined with `application`.
UserDirs userDirs(std::string_view application);

} // namespace vd26::platform
