/*
 * Builds a ScreenLayout from a parsed LAY document and up to two overlay documents, keeping only
 * entries whose platform tag applies. A Merger copies each applicable entry of a section into an
 * upper-cased key map. Message entries are the exception: they are split into LayoutMessage fields
 * instead. The screen's keys come from the main [screen] section and then from each overlay's
 * screen section, so later merges overwrite earlier values. Each [object N] section is built the
 * same way, with overlay sections named after its OBJECTNAME merged on top. Problems go into
 * warnings instead of stopping the build.
 */
#include "core/ascii.hpp"
#include "formats/screen_layout.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "core/format.hpp"

namespace vd26::formats {

namespace {

using detail::trim;

// An optional '-', then digits; the rest is ignored. No '+', no white space.
std::optional<int> decimal(std::string_view s)
{
    int v = 0;
    // Base-10 from_chars takes no sign but '-' and stops at the first non-digit; an out-of-range
    // value is an error. For example, "12px" gives 12 and " 12" gives nullopt.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{})
        return std::nullopt;
    return v;
}

// The C library's reading of ISPOPUP and NUMOBJECTS: leading white space and a
// sign accepted, no number reads as 0, the long result cut to 32 bits.
int32_t cNumber(const std::string& s)
{
    // Where long is 64 bits, only the low 32 bits survive. For example, "4294967297" reads as 1.
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtol(s.c_str(), nullptr, 10)));
}

bool tagApplies(std::string_view tag, std::string_view platform)
{
    // An untagged entry applies on every platform; a tagged one only where its tag matches,
    // ignoring case.
    return tag.empty() || iequals(tag, platform);
}

// Merges one section into a key map and message list. The section's own tag
// is the caller's business; only the entries' tags are looked at here.
class Merger {
public:
    Merger(std::string_view platform, std::vector<std::string>& warnings) : platform_(platform), warnings_(warnings) {}

    void merge(const LayoutSection& s, std::map<std::string, std::string>& keys,
               std::vector<LayoutMessage>& messages) const
    {
        for (const auto& e : s.entries) {
            if (!applies(e.platform))
                continue;
            // Message entries are never stored in keys, so repeated Message lines all accumulate.
            if (iequals(e.key, "Message")) {
                if (auto m = parseLayoutMessage(e.value)) {
                    m->platform = e.platform;
                    messages.push_back(std::move(*m));
                } else {
                    warnings_.push_back(
                        vd26::format("[{}] line {}: Message with fewer than 7 fields", s.name, e.line));
                }
                continue;
            }
            // Upper-casing makes keys that differ only in case overwrite each other, and the last
            // one wins.
            keys[asciiUppered(e.key)] = e.value;
        }
    }

    bool applies(std::string_view tag) const { return tagApplies(tag, platform_); }
    bool applies(const LayoutSection& s) const { return applies(s.platform); }

private:
    std::string_view platform_;
    std::vector<std::string>& warnings_;
};

const LayoutSection* overlayScreen(const LayoutDocument& overlay)
{
    // An overlay's "scrn" section is preferred over its "screen" section.
    if (const auto* s = overlay.section("scrn"))
        return s;
    return overlay.section("screen");
}

const LayoutSection* overlayObject(const LayoutDocument& overlay, std::string_view name, const Merger& m)
{
    // The first section whose name matches, ignoring case, and whose tag applies is used.
    for (const auto& s : overlay.sections)
        if (iequals(s.name, name) && m.applies(s))
            return &s;
    return nullptr;
}

bool isObjectSection(std::string_view name)
{
    // A name of exactly "object " passes, and buildObject then leaves its number at 0.
    return name.size() > 6 && iequals(name.substr(0, 7), "object ");
}

std::string valueOr(const std::map<std::string, std::string>& props, const std::string& key)
{
    const auto it = props.find(key);
    return it == props.end() ? std::string{} : it->second;
}

LayoutObject buildObject(const LayoutSection& s, const LayoutDocument* overlays[2], const Merger& m,
                         std::vector<std::string>& warnings)
{
    LayoutObject obj;
    // Text after the number is ignored. For example, "object 12 b" gets number 12.
    if (auto n = decimal(trim(std::string_view(s.name).substr(7))))
        obj.number = *n;
    m.merge(s, obj.props, obj.messages);
    obj.name = valueOr(obj.props, "OBJECTNAME");
    // Overlays are merged in order, so the second overlay's values win. The lookup uses the name
    // from the main section only.
    if (!obj.name.empty())
        for (int i = 0; i < 2; ++i)
            if (overlays[i])
                if (const auto* o = overlayObject(*overlays[i], obj.name, m))
                    m.merge(*o, obj.props, obj.messages);

    // The type is whatever the first applicable line holds, whatever its key;
    // later lines are not tried.
    for (const auto& e : s.entries) {
        if (!m.applies(e.platform))
            continue;
        // Only the first applicable entry is tried. For example, a first line "objecttype=3" gives
        // type 3, while a non-integer leaves -1.
        if (auto t = decimal(trim(e.value)))
            obj.type = *t;
        break;
    }

    // Positions are read after the overlays are merged, so overlay values take effect.
    obj.x = obj.intProp("XPOSITION", 0);
    obj.y = obj.intProp("YPOSITION", 0);
    obj.z = obj.intProp("ZPOSITION", 0);
    obj.width = obj.intProp("WIDTH", 0);
    obj.height = obj.intProp("HEIGHT", 0);
    obj.fname = valueOr(obj.props, "FNAME");
    obj.sname = valueOr(obj.props, "SNAME");

    // A type that parses but has an empty name, whether it is outside 0 to 47 or an unnamed slot,
    // gets the unknown warning.
    if (obj.type < 0)
        warnings.push_back(vd26::format("[{}] first key is not an object type", s.name));
    else if (*layoutObjectTypeName(obj.type) == '\0')
        warnings.push_back(vd26::format("[{}] unknown objecttype {}", s.name, obj.type));
    return obj;
}

} // namespace

const char* layoutObjectTypeName(int type)
{
    static const char* const kNames[48] = {
        "image",    "text",      "button",     "animseq",   "list",     "bar",     "scrollbar", "animation",
        "animbutton", "slider",  "checkbox",   "sbar",      "filledrect", "framerect", "edit",  "formation",
        "",         "bracket",   "video",      "knobbar",   "type20",   "chat",    "fadetext",  "",
        "",         "",          "",           "",          "",         "",        "",          "",
        "tbb",      "",          "",           "",          "",         "flg",     "",          "",
        "",         "",          "menu",       "box",       "kt",       "btn",     "",          "sliderbtn",
    };
    return type >= 0 && type < 48 ? kNames[type] : "";
}

std::optional<LayoutMessage> parseLayoutMessage(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t comma = text.find(',');
        // With no comma left, substr takes the rest, so the last field is whatever follows the
        // final comma.
        fields.push_back(trim(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // Trailing empty fields are dropped before counting. For example, "a,b,c,d,e,f,," has 6 fields
    // and is rejected.
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
    if (fields.size() < 7)
        return std::nullopt;
    LayoutMessage m;
    // Fields past the ninth are dropped.
    for (size_t i = 0; i < m.fields.size() && i < fields.size(); ++i)
        m.fields[i] = std::string(fields[i]);
    return m;
}

const std::string* LayoutObject::prop(std::string_view key) const
{
    const auto it = props.find(asciiUppered(key));
    return it == props.end() ? nullptr : &it->second;
}

int LayoutObject::intProp(std::string_view key, int def) const
{
    const std::string* stored = prop(key);
    if (!stored)
        return def;
    std::string_view v = trim(*stored);
    if (v.empty())
        return def;
    if (v.size() >= 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        uint32_t u = 0;
        // For example, "0x10" gives 16. The digits are read as unsigned 32-bit, then converted to
        // int.
        const auto [end, ec] = std::from_chars(v.data() + 2, v.data() + v.size(), u, 16);
        return ec == std::errc{} ? static_cast<int>(u) : def;
    }
    // The '+' is stripped here because decimal does not accept it. For example, "+5" gives 5.
    if (v.front() == '+')
        v.remove_prefix(1);
    return decimal(v).value_or(def);
}

ScreenLayout ScreenLayout::build(std::string_view name, const LayoutDocument& doc, const LayoutDocument* overlay1,
                                 const LayoutDocument* overlay2, std::string_view platform)
{
    ScreenLayout screen;
    screen.name = std::string(name);
    const Merger m(platform, screen.warnings);
    const LayoutDocument* overlays[2] = {overlay1, overlay2};

    // The main screen section counts whatever its own tag says.
    if (const auto* s = doc.section("screen"))
        m.merge(*s, screen.keys, screen.messages);
    else
        screen.warnings.push_back("LAY has no [screen] section");
    for (const auto* overlay : overlays)
        if (overlay)
            if (const auto* s = overlayScreen(*overlay); s && m.applies(*s))
                m.merge(*s, screen.keys, screen.messages);

    if (const auto it = screen.keys.find("ISPOPUP"); it != screen.keys.end())
        screen.popup = cNumber(it->second) != 0;
    if (const auto it = screen.keys.find("HILITEPANE"); it != screen.keys.end())
        screen.hilitePane = it->second;

    for (const auto& s : doc.sections)
        if (isObjectSection(s.name) && m.applies(s))
            screen.objects.push_back(buildObject(s, overlays, m, screen.warnings));

    if (const auto it = screen.keys.find("NUMOBJECTS"); it != screen.keys.end()) {
        // The object count is cut to 32 bits the same way, so it compares like for like with
        // cNumber's reading.
        const auto count = static_cast<int32_t>(static_cast<uint32_t>(screen.objects.size()));
        if (cNumber(it->second) != count)
            screen.warnings.push_back(
                vd26::format("numobjects={} but {} [object] sections", it->second, screen.objects.size()));
    }
    return screen;
}

const LayoutObject* ScreenLayout::object(std::string_view name) const
{
    // When names repeat, the first matching object wins.
    for (const auto& o : objects)
        if (iequals(o.name, name))
            return &o;
    return nullptr;
}

} // namespace vd26::formats
