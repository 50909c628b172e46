#pragma once
// One screen of the front end or one in-game board, built from a parsed LAY
// document and up to two overlays. Like the document, building never fails on
// content: every problem becomes a warning and the screen is still returned.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/layout.hpp"

namespace vd26::formats {

// One Message line split into its fields; kept with its screen or object.
struct LayoutMessage {
    std::array<std::string, 9> fields; // 1 to 9, trimmed; 8 and 9 empty when absent
    std::string platform;              // tag of the Message line, upper-cased
};

struct LayoutObject {
    int number = 0; // from the [object N] header
    int type = -1;  // 0 to 47, or -1 when the first entry is no integer
    std::string name;
    int x = 0;
    int y = 0;
    int z = 0;
    int width = 0;
    int height = 0;
    std::string fname;
    std::string sname;
    std::map<std::string, std::string> props; // keys upper-cased
    std::vector<LayoutMessage> messages;

    // Looks the key up upper-cased; nullptr when absent.
    const std::string* prop(std::string_view key) const;
    // The property as a decimal or 0x-hexadecimal integer, or def.
    int intProp(std::string_view key, int def) const;
};

struct ScreenLayout {
    std::string name;
    bool popup = false;
    std::string hilitePane;
    std::map<std::string, std::string> keys; // upper-cased
    std::vector<LayoutMessage> messages;
    std::vector<LayoutObject> objects;
    std::vector<std::string> warnings;

    static ScreenLayout build(std::string_view name, const LayoutDocument& doc, const LayoutDocument* overlay1,
                              const LayoutDocument* overlay2, std::string_view platform);

    // First object whose name matches under iequals; nullptr when none.
    const LayoutObject* object(std::string_view name) const;
};

// Name of an object type; the empty string for numbers that have none.
const char* layoutObjectTypeName(int type);

// Splits a Message value at every comma; nullopt with fewer than 7 fields.
std::optional<LayoutMessage> parseLayoutMessage(std::string_view text);

} // namespace vd26::formats
