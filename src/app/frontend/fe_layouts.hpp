#pragma once
// Where the front end's layouts come from: members of the tree's layout
// archive FE/PACK/LAYOUTS/LAYOUTS.BIG (found in any letter case), parsed and
// built for the PC. Pop-ups and capture screens also look in IGLAY.BIG and
// then for a loose file under FE/INGAME.
#include <filesystem>
#include <string>
#include <string_view>

#include "formats/screen_layout.hpp"

namespace vd26::app {

class LayoutSource {
public:
    explicit LayoutSource(const std::filesystem::path& root);

    // The archive as found in the tree; as written when it is not there, so
    // reading it fails with its path in the message.
    static std::filesystem::path archivePath(const std::filesystem::path& root, std::string_view archive);

    // The member's text; throws what readLayout throws.
    std::string read(std::string_view member) const;
    // Parses and builds text under name into layout; false with the reason in
    // *error when building throws (layout is then left as it was).
    static bool build(formats::ScreenLayout& layout, const std::string& text, std::string_view name,
                      std::string* error = nullptr);
    // read and build; false with the reason when either fails.
    bool load(formats::ScreenLayout& layout, std::string_view member, std::string_view name,
              std::string* error = nullptr) const;

    // The text of member (extension included) from LAYOUTS.BIG, else
    // IGLAY.BIG, else the loose file FE/INGAME/<member> in any letter case.
    // Throws "<member>: no such layout member/file" when none has it.
    static std::string readAnywhere(const std::filesystem::path& root, const std::string& member);

private:
    std::filesystem::path archive_;
};

} // namespace vd26::app
