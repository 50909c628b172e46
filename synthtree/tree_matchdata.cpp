#include "synthtree/tree_matchdata.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdint>
#include <string_view>

#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_clips.hpp"
#include "synthtree/tree_figure.hpp"
#include "core/files.hpp"
#include "formats/big.hpp"
#include "sim/data/data_tables.hpp"

namespace vd26::synthtree {

namespace {

// A clip that meets the ball: the ball follows the contact point from
// `follow` and is struck at `contact` (ticks; stored as mark 1 = contact +
// 2), at the key of that tick. The root moves `stride` pitch units a key
// until the strike (`carry`: on to the end); `lift` raises the figure at the
// strike (a jump).
struct ContactShape {
    const char* name;
    int keys;
    double stride;
    bool carry;
    FigureContact limb;
    int16_t follow;
    int16_t contact;
    double lift;
};

constexpr ContactShape kContactClips[] = {
    {"PASS", 8, 0.5, false, FigureContact::RightFoot, 4, 6, 0},
    {"SHOOT", 10, 0.5, false, FigureContact::RightFoot, 6, 8, 0},
    {"TRAP", 6, 0.25, false, FigureContact::RightKnee, 2, 4, 0},
    {"TACKLE", 10, 1.5, true, FigureContact::RightFoot, 4, 10, 0},
    {"HEADER", 8, 0.5, false, FigureContact::Head, 4, 8, 0},
    {"HEADHIGH", 8, 0.5, false, FigureContact::Head, 4, 8, 46},
};

FigurePose contactPose(const ContactShape& s, double step, double fromMeeting)
{
    const std::string name = s.name;
    if (name == "TRAP") { // the right thigh raised to cushion the ball
        const double up = std::clamp(1 - std::abs(step) / 2, 0.0, 1.0);
        FigurePose p = standingPose();
        p.leg[1] = {hanging(60 * up), hanging(-10 * up)};
        p.foot[1] = footAt(-20 * up);
        p.arm[0] = {hanging(10, -10 - 35 * up), hanging(30, -20 * up)};
        p.arm[1] = {hanging(10, 10 + 35 * up), hanging(30, 20 * up)};
        return p;
    }
    if (s.limb == FigureContact::Head) { // the head drawn back, then still against the ball to the strike
        const double t = std::clamp((fromMeeting + 2) / 2, 0.0, 1.0);
        FigurePose p = standingPose();
        p.spine = rising(-10 + 18 * t);
        p.head = rising(-25 + 45 * t);
        p.arm[0] = {hanging(30, -40), hanging(60, -30)};
        p.arm[1] = {hanging(30, 40), hanging(60, 30)};
        if (s.lift > 0)
            p.leg[0] = p.leg[1] = {hanging(10), hanging(-25)};
        return p;
    }
    return kickPose(fromMeeting, name == "SHOOT" ? 1.0 : name == "PASS" ? 0.3 : 0.0);
}

std::vector<uint8_t> contactClip(const ContactShape& s)
{
    const int strike = s.contact / 2;
    std::vector<FigureBeat> beats;
    for (int k = 0; k < s.keys; ++k) {
        const double z = s.stride * (s.carry ? k : std::min(k, strike));
        // A jump peaks where the head meets the ball and holds to the strike.
        const int meet = s.follow / 2;
        const double lift = s.lift * std::clamp(1 - (k < meet ? meet - k : std::max(0, k - strike)) / 2.0, 0.0, 1.0);
        beats.push_back({double(k), contactPose(s, k - strike, k - s.follow / 2), {0, 0, z}, lift});
    }
    return figureClip(s.keys, beats, s.limb, s.follow, static_cast<int16_t>(s.contact + 2), -1);
}

constexpr uint16_t kStand = 358;

AiSeqTable buildSeqTable()
{
    AiSeqTable table;
    for (const auto& name : treeClipNames())
        table.clipNames.push_back(name);
    for (const auto& c : kContactClips)
        table.clipNames.emplace_back(c.name);
    for (const auto& c : sequenceClips())
        table.clipNames.push_back(c.name);
    auto clipIndex = [&](std::string_view name) {
        return static_cast<int32_t>(std::find(table.clipNames.begin(), table.clipNames.end(), name) -
                                    table.clipNames.begin());
    };

    // Everything not named below meets the ball with one of the contact clips
    // and then stands; wordA and wordB both name the sequence that follows.
    const char* const kContactCycle[] = {"PASS", "SHOOT", "TRAP", "TACKLE", "HEADER"};
    table.records.resize(size_t{sim::kNoSkillMove} + 1);
    for (size_t id = 0; id < table.records.size(); ++id) {
        AiSeqRecord& r = table.records[id];
        r.wordA = r.wordB = kStand;
        r.fallback = kStand;
        r.clip = clipIndex(kContactCycle[id % std::size(kContactCycle)]);
        r.markA = r.markB = 4;
    }

    // The choice tables' columns are gaits: stand, walk, jog, run, sprint,
    // then the side and back steps, which walk.
    const char* const kGaitClip[sim::kAnimColumns] = {"STAND", "WALK", "RUN",  "RUN",  "SPRINT", "WALK",
                                                      "WALK",  "WALK", "WALK", "WALK", "WALK"};
    std::vector<bool> assigned(table.records.size(), false);
    for (const auto* t : {&sim::kInitialLocomotion, &sim::kInitialLocomotionTurnNeg, &sim::kInitialLocomotionTurnPos})
        for (const auto& row : *t)
            for (int c = 0; c < sim::kAnimColumns; ++c) {
                const uint16_t id = row[static_cast<size_t>(c)];
                if (assigned[id])
                    continue;
                assigned[id] = true;
                AiSeqRecord& r = table.records[id];
                r.clip = clipIndex(kGaitClip[c]);
                r.flags = kSeqLocomotion;
                r.wordA = r.wordB = id;
            }
    // Every other sequence the players start plays the clip its users read.
    for (const TreeSeq& s : treeSequences()) {
        if (assigned[s.id])
            continue;
        assigned[s.id] = true;
        AiSeqRecord& r = table.records[s.id];
        const char* clip = treeSeqClip(s);
        r.clip = clip != nullptr ? clipIndex(clip) : -1;
        r.flags = (clip != nullptr ? 0 : kSeqAlwaysPlayable) | s.flags;
        if ((s.use->reads & kReadLoops) != 0)
            r.flags |= kSeqLooping;
    }
    // A fallback shows: it stands like the standing sequence, under an id
    // nothing starts.
    for (AiSeqRecord& r : table.records)
        r.fallback = kTreeFallbackSeq;
    AiSeqRecord& fallback = table.records[kTreeFallbackSeq];
    fallback.clip = clipIndex("STAND");
    fallback.fallback = kStand;
    return table;
}

} // namespace

std::vector<TreeClip> contactClips()
{
    std::vector<TreeClip> out;
    for (const auto& c : kContactClips)
        out.push_back({c.name, contactClip(c)});
    return out;
}

const AiSeqTable& syntheticSeqTable()
{
    static const AiSeqTable table = buildSeqTable();
    return table;
}

// The sequence table, and the contact clips appended to the clip archive the
// models wrote (whose members are kept as they are).
void addMatchData(TreeBuilder& tree)
{
    BigWriter anims;
    const auto existing = tree.written().find(kTreeAnimArchive);
    if (existing != tree.written().end()) {
        const std::vector<uint8_t> bytes = readFile(existing->second);
        const auto archive = formats::BigArchive::parse(bytes);
        for (const auto& entry : archive.entries)
            anims.add(entry.name, formats::BigArchive::payload(bytes, entry));
    }
    const auto clips = contactClips();
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::string name = "contact/" + clips[i].name + (i % 2 ? ".anm" : ".ANM");
        anims.add(name, i % 2 ? refpackCompress(clips[i].bytes) : clips[i].bytes);
    }
    for (const auto& c : sequenceClips())
        anims.add("moves/" + c.name + ".anm", c.bytes);
    tree.file(kTreeAnimArchive, anims.build());
    tree.file(kTreeSeqTable, writeAiSeqs(syntheticSeqTable()));
}

} // namespace vd26::synthtree
