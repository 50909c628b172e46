#pragma once
// Auto-detection: the places a Linux user is likely to keep the game's data
// (a games folder, mounted removable media, the launcher's data folder), each
// classified and, where it is not a game location itself, searched two folder
// levels deep. Never throws for file-system trouble.
#include <filesystem>
#include <span>
#include <vector>

#include "assets/detect.hpp"

namespace vd26::assets {

// The candidate places, in order, from HOME, USER and XDG_DATA_HOME read now.
std::vector<std::filesystem::path> commonLocations();

// Every hit (layout other than unknown) at or below the candidates, in
// discovery order; not de-duplicated.
std::vector<Detection> searchCommonLocations();

// The same with other media roots than "/run/media/" and "/media/" (tests).
std::vector<std::filesystem::path> commonLocations(std::span<const std::filesystem::path> mediaRoots);
std::vector<Detection> searchCommonLocations(std::span<const std::filesystem::path> mediaRoots);

} // namespace vd26::assets
