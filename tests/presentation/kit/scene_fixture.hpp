#pragma once
// Data trees and snapshots for the match scene's tests.
#include <filesystem>
#include <string_view>

#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"
#include "presentation/match/snapshot.hpp"
#include "render/camera.hpp"

namespace vd26::presentation::testkit {

// A private synthetic tree that a test may change.
struct VariantTree {
    fixtures::TempDir dir;
    synthtree::TreeBuilder tree{dir / "tree"};
    VariantTree() { synthtree::writeSyntheticTree(tree); }
    const std::filesystem::path& root() const { return tree.root(); }
    void remove(std::string_view canonical) { std::filesystem::remove(tree.written().at(std::string(canonical))); }
};

// The default match: teams 0 and 1, turf 1, default pitch, no stadium.
MatchSetup defaultSetup();

// The first eleven of two teams of the synthetic league with their shirt
// numbers and appearance keys, a referee and the ball; the players stand in
// two lines across the halfway line.
MatchSnapshot lineUp(uint32_t home = 0, uint32_t away = 1);

// A left-handed match camera from `eye` to `target`.
render::Camera matchCamera(glm::vec3 eye, glm::vec3 target, float fovY);

} // namespace vd26::presentation::testkit
