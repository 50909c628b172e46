#pragma once
// The settings file shared by the game and the launcher: its in-memory model,
// its reader and writer, and where it lives.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/bindings.hpp"

namespace vd26::config {

// Each enum's number indexes its table of setting texts, which is what the
// file carries.
enum class Presentation : int { Original, Enhanced };
enum class Aspect : int { Auto, Ratio4x3, Ratio16x9, Ratio16x10, Ratio21x9 };
enum class WindowMode : int { Windowed, Borderless, Fullscreen };
enum class TextureFilter : int { Nearest, Linear, Anisotropic };
enum class Backend : int { Auto, Vulkan };

inline constexpr std::array<std::string_view, 2> kPresentation = {"original", "enhanced"};
inline constexpr std::array<std::string_view, 5> kAspect = {"auto", "4:3", "16:9", "16:10", "21:9"};
inline constexpr std::array<std::string_view, 3> kWindow = {"windowed", "borderless", "fullscreen"};
inline constexpr std::array<std::string_view, 3> kFilter = {"nearest", "linear", "anisotropic"};
inline constexpr std::array<std::string_view, 2> kBackend = {"auto", "vulkan"};

// Only listed values may be passed.
std::string_view name(Presentation v);
std::string_view name(Aspect v);
std::string_view name(WindowMode v);
std::string_view name(TextureFilter v);
std::string_view name(Backend v);

// The format version this build writes.
inline constexpr int kVersion = 1;

struct Entry {
    std::string key;
    std::string value;
    bool operator==(const Entry&) const = default;
};

// Keys the reader did not recognise, carried so that a save puts them back.
// Named like a recognised section, it holds that section's unknown keys;
// otherwise it is a whole unknown section.
struct Section {
    std::string name;
    std::vector<Entry> entries;
    bool operator==(const Section&) const = default;
};

struct Settings {
    std::vector<std::filesystem::path> data; // game data folders, in order
    Presentation presentation = Presentation::Original;
    uint32_t width = 0; // 0: desktop resolution (height is 0 too)
    uint32_t height = 0;
    Aspect aspect = Aspect::Auto;
    WindowMode windowMode = WindowMode::Windowed;
    bool vsync = true;
    uint32_t msaa = 4;
    TextureFilter filter = TextureFilter::Nearest;
    std::string gpuDevice;
    bool validation = false;
    Backend backend = Backend::Vulkan;
    int master = 100; // volumes in percent
    int music = 80;
    int sfx = 100;
    int commentary = 100;
    int crowd = 100;
    std::string audioDevice;
    std::vector<DeviceBindings> bindingSets = {defaultKeyboard(), defaultGamepad()};
    std::vector<Entry> gameplay; // free keys, file order, duplicates kept
    std::vector<Section> preserved;

    // The set to use for a device of this name: the set of exactly that name,
    // else for "gamepad.<guid>" the "gamepad" set; null otherwise.
    const DeviceBindings* bindings(std::string_view name) const;
    // The set of exactly this name, appended when missing (a copy of what
    // bindings() finds, else the built-in set). The reference lasts until the
    // next set is appended.
    DeviceBindings& bindingsFor(std::string_view name);

    bool operator==(const Settings&) const = default;
};

struct LoadResult {
    Settings settings;
    std::vector<std::string> warnings; // in the order met
    int version = 0;                   // [meta] version; 0 when none was valid
    bool legacy = false;               // a text was read and version <= 0
    bool fromFile = false;             // false: no file, defaults
};

// Never fails on content: each problem is one warning and reading goes on.
LoadResult parse(std::string_view text);
// A missing file gives the defaults. Throws std::runtime_error
// "cannot read <path>: <reason>" when the file exists but cannot be read whole.
LoadResult load(const std::filesystem::path& path);

// The whole file text, recognised keys in a fixed order, carried keys after.
std::string serialize(const Settings& settings);
// Replaces the file atomically: the old file or the complete new one, never a
// mix. Throws std::runtime_error "cannot create|write|sync|rename <tmp>: <reason>".
void save(const std::filesystem::path& path, const Settings& settings);
// $VD26_CONFIG when set and not empty (taken as is), else settings.ini in the
// game's configuration folder.
std::filesystem::path defaultPath();

} // namespace vd26::config
