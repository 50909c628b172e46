#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "synthtree/anim_writer.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_figure.hpp"

namespace vd26::synthtree {

namespace {

// The gaits loop over one stride of each leg at the speed their root
// travels (pitch units a key); the kick strikes at its middle key. Mark 0
// (ticks) at the middle key.
struct ClipShape {
    const char* name;
    int keys;
    double speed;
    uint16_t flags;
};

constexpr ClipShape kClips[] = {
    {"STAND", 4, 0, 0},
    {"WALK", 8, 4, 0},
    {"RUN", 6, 12, 0},
    {"SPRINT", 6, 32, 1},
    {"KICK", 10, 1.5, 0},
};

std::vector<FigureBeat> beats(const ClipShape& c)
{
    const std::string name = c.name;
    std::vector<FigureBeat> out;
    for (int k = 0; k < c.keys; ++k) {
        const double phase = double(k) / c.keys;
        FigurePose pose = standingPose();
        if (name == "WALK")
            pose = gaitPose(phase, 22, 35, 18, 15, 2);
        else if (name == "RUN")
            pose = gaitPose(phase, 38, 85, 35, 80, 8);
        else if (name == "SPRINT")
            pose = gaitPose(phase, 48, 100, 45, 85, 14);
        else if (name == "KICK")
            pose = kickPose(k - c.keys / 2, 0.6); // meets the ball at mark 0
        else // standing: the arms move with his breath
            pose.arm[0].lower = pose.arm[1].lower = hanging(4 * std::sin(phase * 6.283));
        const double z = name == "KICK" ? c.speed * std::min(k, c.keys / 2) : c.speed * k;
        out.push_back({double(k), pose, {0, 0, z}});
    }
    return out;
}

std::vector<uint8_t> clip(const ClipShape& c)
{
    const int16_t mark0 = c.keys > 4 ? static_cast<int16_t>(c.keys / 2 * 2) : int16_t{-1};
    const bool kick = std::string(c.name) == "KICK";
    return figureClip(c.keys, beats(c), kick ? FigureContact::RightFoot : FigureContact::Feet, mark0, -1, -1, c.flags);
}

} // namespace

std::vector<TreeClip> treeClips()
{
    std::vector<TreeClip> out;
    for (const auto& c : kClips)
        out.push_back({c.name, clip(c)});
    return out;
}

const std::vector<std::string>& treeClipNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& c : kClips)
            out.emplace_back(c.name);
        return out;
    }();
    return names;
}

// Synthetic models, colour sets and animation clips.
void addModels(TreeBuilder& tree)
{
    // Members named as a loader must take them: some behind a folder, in any
    // letter case, every other one RefPack-packed.
    BigWriter anims;
    const auto clips = treeClips();
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::string name = (i % 2 ? "anim\\" : "") + clips[i].name + (i % 3 ? ".ANM" : ".anm");
        anims.add(name, i % 2 ? refpackCompress(clips[i].bytes) : clips[i].bytes);
    }
    tree.file(kTreeAnimArchive, anims.build());
}

} // namespace vd26::synthtree
