/*
 * Reads the settings text into a LoadResult line by line: parse splits the lines, tracks the
 * current section and hands each key and value to Parser::entry. entry sends recognised keys to
 * typed setters and carries everything else into preserved sections, so that serialize can write
 * it back. Each bad value becomes one warning naming its line, and the setting keeps the value it
 * had before that line. load reads the whole file with plain descriptor reads and passes the text
 * to parse; a missing file yields the defaults with fromFile false.
 */
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "config/settings.hpp"
#include "config/text.hpp"
#include "core/format.hpp"

namespace vd26::config {

namespace {

using detail::lower;
using detail::parseInt;
using detail::trim;

// Joins a table's texts with '|' for a warning; kBackend gives "auto|vulkan".
template <size_t N>
std::string choices(const std::array<std::string_view, N>& table)
{
    std::string out;
    for (size_t i = 0; i < N; ++i) {
        if (i)
            out += '|';
        out += table[i];
    }
    return out;
}

const char* boolText(bool b) { return b ? "true" : "false"; }

// The binding sets a [controls.<name>] section may hold; any other name is
// carried as an unknown section.
bool isBindingSetName(std::string_view name)
{
    return name == "keyboard" || name == "gamepad" || name.starts_with("gamepad.");
}

// A linear search over the action keys. kActions is listed in Action's order, so the index found
// is the Action's number. The result is -1 when nothing matches, and the line is then carried as
// it is.
int actionOfKey(std::string_view key)
{
    for (size_t i = 0; i < kActions.size(); ++i)
        if (kActions[i].key == key)
            return static_cast<int>(i);
    return -1;
}

// Holds the result being built and the number of the current line, which prefixes every warning;
// parse raises line before it calls entry.
class Parser {
public:
    LoadResult result;
    uint64_t line = 0;

    // A default LoadResult, with fromFile false, is returned by load only when there is no file at
    // all.
    Parser() { result.fromFile = true; }

    // Used for lines that have no section and key to name, such as a malformed header.
    void warnLine(std::string message) { result.warnings.push_back(format("line {}: {}", line, message)); }

    void warn(std::string_view section, std::string_view key, std::string_view message)
    {
        result.warnings.push_back(format("line {}: [{}] {}: {}", line, section, key, message));
    }

    // Appends to the preserved section of this name and creates it at the end on first use.
    // Sections therefore keep the order in which they were first met, keys keep file order, and a
    // section that appears twice in the file collects into one.
    void keep(std::string_view section, std::string key, std::string value)
    {
        auto& preserved = result.settings.preserved;
        auto it = std::find_if(preserved.begin(), preserved.end(),
                               [&](const Section& s) { return s.name == section; });
        if (it == preserved.end()) {
            preserved.push_back(Section{std::string(section), {}});
            // Taken from the new end after push_back, because the push may reallocate.
            it = preserved.end() - 1;
        }
        it->entries.push_back(Entry{std::move(key), std::move(value)});
    }

    // Accepts four spellings each way, in any letter case: "YES" sets true, while "maybe" warns
    // and leaves target unchanged.
    void setBool(std::string_view section, std::string_view key, std::string_view value, bool& target)
    {
        const std::string v = lower(value);
        if (v == "true" || v == "yes" || v == "on" || v == "1")
            target = true;
        else if (v == "false" || v == "no" || v == "off" || v == "0")
            target = false;
        else
            warn(section, key,
                 format("invalid value '{}' (expected true|false), using '{}'", value, boolText(target)));
    }

    void setVolume(std::string_view section, std::string_view key, std::string_view value, int& target)
    {
        const auto v = parseInt(value);
        // Values such as "150" or "50%" fail here and leave the volume as it was.
        if (v && *v >= 0 && *v <= 100)
            target = static_cast<int>(*v);
        else
            warn(section, key, format("invalid value '{}' (expected 0..100), using {}", value, target));
    }

    // The lower-cased value is compared with each text, and the index found becomes the enum:
    // "16:9" is index 2, Aspect::Ratio16x9. The warning names the current value as the one kept.
    template <typename Enum, size_t N>
    void setEnum(std::string_view section, std::string_view key, std::string_view value,
                 const std::array<std::string_view, N>& table, Enum& target)
    {
        const std::string v = lower(value);
        for (size_t i = 0; i < N; ++i) {
            if (table[i] == v) {
                target = static_cast<Enum>(i);
                return;
            }
        }
        warn(section, key,
             format("invalid value '{}' (expected {}), using '{}'", value, choices(table),
                    table[static_cast<size_t>(target)]));
    }

    // Splits at the first 'x' or 'X' and trims both sides, so "1920 x 1080" gives 1920 by 1080.
    // Width must lie in 320..16384 and height in 240..16384.
    void setResolution(std::string_view section, std::string_view key, std::string_view value)
    {
        Settings& s = result.settings;
        if (lower(value) == "desktop") {
            // Zero in both fields is the model's desktop marker, which serialize writes back as
            // "desktop".
            s.width = s.height = 0;
            return;
        }
        const size_t x = value.find_first_of("xX");
        if (x != std::string_view::npos) {
            const auto w = parseInt(trim(value.substr(0, x)));
            const auto h = parseInt(trim(value.substr(x + 1)));
            if (w && h && *w >= 320 && *w <= 16384 && *h >= 240 && *h <= 16384) {
                s.width = static_cast<uint32_t>(*w);
                s.height = static_cast<uint32_t>(*h);
                return;
            }
        }
        // Unlike the other setters, a bad value does not keep the earlier resolution: it resets to
        // desktop, as the warning says.
        warn(section, key, format("invalid value '{}' (expected WxH or desktop), using desktop", value));
        s.width = s.height = 0;
    }

    void setMsaa(std::string_view section, std::string_view key, std::string_view value)
    {
        const auto v = parseInt(value);
        // Only the sample counts 1, 2, 4 and 8 are accepted; 3 warns and keeps the earlier value.
        if (v && (*v == 1 || *v == 2 || *v == 4 || *v == 8))
            result.settings.msaa = static_cast<uint32_t>(*v);
        else
            warn(section, key, format("invalid value '{}' (expected 1|2|4|8), using {}", value, result.settings.msaa));
    }

    void setVersion(std::string_view section, std::string_view key, std::string_view value)
    {
        const auto v = parseInt(value);
        // Zero is accepted here, and parse later marks such a result as legacy.
        if (v && *v >= 0)
            // Anything beyond int is certainly newer than this build; saturating
            // keeps it reading as newer (and its unknown keys kept).
            result.version = static_cast<int>(std::min<int64_t>(*v, INT_MAX));
        else
            warn(section, key, format("invalid version '{}', treating as {}", value, kVersion));
    }

    // Splits the value at commas, trims each piece and keeps, in order, the pieces SDL knows for
    // this set's kind of device; duplicates stay. "Space, bogus, W" keeps Space and W and warns
    // about bogus.
    void setBinding(std::string_view section, std::string_view key, std::string_view value, DeviceBindings& set,
                    Action action)
    {
        const bool pad = set.kind() == DeviceKind::Gamepad;
        std::vector<std::string> names;
        size_t start = 0;
        // The test is <= so that the piece after a trailing comma is still visited; empty pieces
        // are then skipped.
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string_view::npos)
                comma = value.size();
            const std::string_view piece = trim(value.substr(start, comma - start));
            start = comma + 1;
            if (piece.empty())
                continue;
            if (validInput(set.kind(), piece))
                names.emplace_back(piece);
            else
                warn(section, key, format("unknown {} input '{}' ignored", pad ? "gamepad" : "key", piece));
        }
        // An empty value leaves the action unbound. Only a value that is not empty but yields no
        // valid piece, such as ", ," or "bogus", falls back to the built-in binding for that
        // action.
        if (names.empty() && !value.empty()) {
            // Builds a whole built-in set only to take this one action's list.
            names = (pad ? defaultGamepad() : defaultKeyboard())[action];
            warn(section, key, format("no valid input, using default '{}'", detail::joinList(names)));
        }
        set[action] = std::move(names);
    }

    // Dispatches on section, then on key. Every branch that recognises its key returns, so unknown
    // keys of known sections also fall through to keep, as do whole unknown sections.
    void entry(std::string_view section, std::string key, std::string_view value)
    {
        Settings& s = result.settings;
        if (section == "meta") {
            if (key == "version")
                return setVersion(section, key, value);
        } else if (section == "game") {
            if (key == "data") {
                // An empty data line adds nothing; serialize writes one such line when there are
                // no folders.
                if (!value.empty())
                    s.data.emplace_back(value);
                return;
            }
            if (key == "game_dir") {
                // The older single-folder key: read, never written back.
                s.data.insert(s.data.begin(), std::filesystem::path(value));
                return;
            }
        } else if (section == "graphics") {
            if (key == "presentation")
                return setEnum(section, key, value, kPresentation, s.presentation);
            if (key == "aspect")
                return setEnum(section, key, value, kAspect, s.aspect);
            if (key == "window")
                return setEnum(section, key, value, kWindow, s.windowMode);
            if (key == "filter")
                return setEnum(section, key, value, kFilter, s.filter);
            if (key == "backend")
                return setEnum(section, key, value, kBackend, s.backend);
            if (key == "resolution")
                return setResolution(section, key, value);
            if (key == "vsync")
                return setBool(section, key, value, s.vsync);
            if (key == "validation")
                return setBool(section, key, value, s.validation);
            // Device names are taken exactly as written, after trimming, with no check.
            if (key == "device") {
                s.gpuDevice = std::string(value);
                return;
            }
            if (key == "msaa")
                return setMsaa(section, key, value);
        } else if (section == "audio") {
            // A table of key to field, so that the five volumes share one setter.
            const std::pair<std::string_view, int*> volumes[] = {
                {"master", &s.master}, {"music", &s.music}, {"sfx", &s.sfx},
                {"commentary", &s.commentary}, {"crowd", &s.crowd}};
            for (const auto& [k, target] : volumes)
                if (key == k)
                    return setVolume(section, key, value, *target);
            if (key == "device") {
                s.audioDevice = std::string(value);
                return;
            }
        } else if (section.starts_with("controls.") && isBindingSetName(section.substr(9))) {
            // The set is made on every key line of the section, carried ones too.
            DeviceBindings& set = s.bindingsFor(section.substr(9));
            // Keys that name no action fall through to keep under the full section name. Because
            // the set now exists, serialize writes them inside that set's section.
            if (const int action = actionOfKey(key); action >= 0)
                return setBinding(section, key, value, set, static_cast<Action>(action));
        } else if (section == "gameplay") {
            // Gameplay values are not parsed: they are stored as text, in file order, with
            // duplicates kept.
            s.gameplay.push_back(Entry{std::move(key), std::string(value)});
            return;
        }
        keep(section, std::move(key), std::string(value));
    }
};

} // namespace

// Walks the text one line at a time; a last line without a line feed is still read.
LoadResult parse(std::string_view text)
{
    Parser p;
    std::string section;
    bool versionMet = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        // Trimming makes indented lines, the carriage returns of CRLF files, and spaces around
        // brackets harmless.
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++p.line;

        // Comments are recognised only at the start of a line; a '#' after a value stays part of
        // the value.
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // The name is trimmed and lower-cased, so "[ Graphics ]" selects "graphics". A header
        // without a closing ']' warns and leaves the previous section in force.
        if (line[0] == '[') {
            if (line.back() != ']')
                p.warnLine(format("malformed section header '{}' ignored", line));
            else
                section = lower(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t eq = line.find('=');
        // Lines before any header have no section; they are dropped with a warning and are not
        // carried.
        if (eq == std::string_view::npos || section.empty()) {
            p.warnLine(format("'{}' is not a key = value line inside a section; ignored", line));
            continue;
        }
        // Keys are lower-cased but values keep their case. Only the first '=' splits the line, so
        // a value may itself contain '='.
        std::string key = lower(trim(line.substr(0, eq)));
        const std::string_view value = trim(line.substr(eq + 1));
        // Recorded here rather than in setVersion, so that even an invalid version line counts as
        // present.
        if (section == "meta" && key == "version")
            versionMet = true;
        p.entry(section, std::move(key), value);
    }

    LoadResult& r = p.result;
    if (versionMet && r.version > kVersion)
        r.warnings.push_back(
            format("settings version {} is newer than this build ({}); unknown keys are kept", r.version, kVersion));
    if (!versionMet)
        r.version = 0;
    // Legacy covers a missing version line, an explicit "version = 0" and an invalid version line,
    // since each of these leaves version at 0.
    r.legacy = r.version <= 0;
    // r refers into the parser, so it is moved out explicitly; returning it plainly would copy it.
    return std::move(r);
}

// When open fails, a path that does not exist gives the defaults, while any other failure, such as
// permission denied, throws with open's error. A failing status call is also treated as a missing
// file.
LoadResult load(const std::filesystem::path& path)
{
    // Takes the errno saved at the failure, because status() and close() run in between and may
    // change errno.
    const auto fail = [&](int error) {
        return std::runtime_error(format("cannot read {}: {}", path.native(), std::strerror(error)));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        // status follows links, so a dangling link reads as not found and gives the defaults.
        if (!ec && status.type() != std::filesystem::file_type::not_found)
            throw fail(error);
        return LoadResult{};
    }
    // Read to the end ourselves: a stream would open a folder and report an
    // empty, successful read, and an exit save would then replace a file we
    // only half read.
    std::string text;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried. Any other error closes the file and throws, so a partly
        // read text never reaches parse.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw fail(error);
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // The Parser constructor sets fromFile, so any text read here, even an empty one, counts as
    // coming from a file.
    return parse(text);
}

} // namespace vd26::config
