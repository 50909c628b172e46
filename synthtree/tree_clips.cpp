#include "synthtree/tree_clips.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "synthtree/tree_keeper_hands.hpp"
#include "sim/data/data_tables.hpp"

namespace vd26::synthtree {

namespace {

// The clips the move tables name: keys of 2 ticks, marks in ticks (mark 1
// is the contact tick + 2), -1 none. The goalkeeper's saves have no mark 1:
// its event lets the ball go, and a caught ball stays in his hands to the
// end of the clip; they meet the ball at mark 2, where the hands reach it.
struct Shape {
    const char* name;
    int keys;
    int16_t mark0, mark1, mark2;
    FigureContact limb;
};

constexpr Shape kShapes[] = {
    {"KICKA", 12, 6, 12, -1, FigureContact::RightFoot},
    {"SLIDE", 12, 6, 14, 12, FigureContact::RightFoot},
    {"FALL", 16, -1, -1, -1, FigureContact::RightFoot},
    {"LIE", 4, -1, -1, -1, FigureContact::RightFoot},
    {"GETUP", 12, -1, -1, -1, FigureContact::RightFoot},
    {"IDLE", 10, -1, -1, -1, FigureContact::Hands},
    {"WALKIN", 10, -1, -1, -1, FigureContact::Feet},
    {"RUNUP", 16, 24, 28, -1, FigureContact::RightFoot},
    {"KCATCH", 10, 4, -1, 8, FigureContact::Hands},
    // The dives go to the keeper's left (-x of the clip): a dive record's
    // clip A is the one he plays for a ball on his left, its mirror B the
    // one for a ball on his right.
    {"KDIVELO", 14, 6, -1, 10, FigureContact::Hands},
    {"KDIVEHI", 14, 8, -1, 12, FigureContact::Hands},
    {"KDIVEFAR", 16, 10, -1, 14, FigureContact::Hands},
    {"KTIP", 12, 6, -1, 8, FigureContact::Hands},
    {"KSMOTHER", 12, 4, -1, 8, FigureContact::Hands},
    // Coming for a lofted ball: a step out and a leap, hands over the head;
    // or a step out and a gather at his waist.
    {"KCLAIM", 12, 6, -1, 10, FigureContact::Hands},
    {"KGATHER", 10, 4, -1, 8, FigureContact::Hands},
    {"KRISE", 12, -1, -1, -1, FigureContact::Hands},
    {"KTHROW", 12, 6, 12, 10, FigureContact::Hands},
    // Touches of a dribbled ball: straight on, and taking it round through
    // a quarter turn or most of a half turn (the rows turning the other way
    // play these mirrored).
    {"DRIBBLE", 9, 8, 14, -1, FigureContact::RightFoot},
    {"TURN", 9, 8, 14, -1, FigureContact::RightFoot},
    {"TURNBACK", 9, 8, 14, -1, FigureContact::RightFoot},
};

// The angles the turning touches take the ball round (10-bit, toward +x):
// the middle of each turn the dribbler's choice hands to a row.
constexpr double kQuarterTurn = 270;
constexpr double kBackTurn = 427;

// A touch: he runs on, or round onto the new line, and his right foot meets
// the ball at mark 0 on his own centre line, kReach from where he
// started, where the dribbler takes a ball he runs onto; the ball rides on
// the foot to the contact tick and leaves it a little faster than he runs.
std::vector<FigureBeat> touch(const Shape& s, double turn)
{
    constexpr double kReach = 56;
    constexpr double kPace = 6.5; // pitch units a tick, a run
    const double meet = s.mark0 / 2.0; // keys
    const double ahead = figureContact(kickPose(0, 0), FigureContact::RightFoot)[2];
    const double a = turn * std::numbers::pi / 512;
    const double along = kReach - ahead; // the root's place on the new line at the meeting
    auto onLine = [&](double r) { return FigVec{r * std::sin(a), 0, r * std::cos(a)}; };
    // From his old line onto the new one: a cubic curve leaving the start
    // along his old line (slowing into a turn) and reaching his place on the
    // new line at a run; straight on, an even run.
    const double out = turn == 0 ? along / 3 : kPace * meet / 3;
    const double in = turn == 0 ? along / 3 : 2 * kPace * meet / 3;
    std::vector<FigureBeat> b;
    for (int k = 0; k < s.keys; ++k) {
        const double u = std::min(k / meet, 1.0);
        const double w1 = 3 * u * (1 - u) * (1 - u), w2 = 3 * u * u * (1 - u), w3 = u * u * u;
        FigVec root = onLine(along * (w2 + w3) - in * w2);
        root[2] += out * w1;
        if (k > meet)
            root = onLine(along + 2 * kPace * (k - meet));
        FigurePose pose = kickPose(k - meet, 0);
        pose.turn = turn * u * u * (3 - 2 * u);
        b.push_back({double(k), pose, root});
    }
    return b;
}

// A goalkeeper ready: knees bent, hands in front.
FigurePose keeperReady()
{
    FigurePose p = standingPose();
    p.spine = rising(12);
    for (auto& leg : p.leg)
        leg = {hanging(25), hanging(-10)};
    p.leg[0].upper = hanging(25, -8);
    p.leg[1].upper = hanging(25, 8);
    reachKeeperHands(p, hanging(45));
    return p;
}

// Lying on his back along the clip's -z, or on his left side along -x.
FigurePose lying(bool side)
{
    FigurePose p;
    const FigVec along = side ? FigVec{-1, 0.05, 0} : FigVec{0, 0.05, -1};
    const FigVec legs = side ? FigVec{1, -0.05, 0} : FigVec{0, -0.05, 1};
    p.spine = p.head = along;
    for (auto& leg : p.leg)
        leg = {legs, legs};
    p.foot[0] = p.foot[1] = side ? FigVec{0, 0, 1} : FigVec{0, 1, 0.3};
    p.arm[0] = {side ? FigVec{-1, 0, 0.3} : FigVec{-1, 0, -0.3}, side ? FigVec{-1, 0, 0.5} : FigVec{-1, 0, 0}};
    p.arm[1] = {side ? FigVec{0.2, 0.2, 1} : FigVec{1, 0, -0.3}, side ? FigVec{0, 0, 1} : FigVec{1, 0, 0}};
    return p;
}

// Down from standing onto the back, or up again.
std::vector<FigureBeat> fall(int keys, double stride)
{
    FigurePose sitting = standingPose();
    sitting.spine = sitting.head = rising(-35);
    for (auto& leg : sitting.leg)
        leg = {hanging(80), hanging(10)};
    sitting.arm[0] = {hanging(-40, -20), hanging(-40, -20)};
    sitting.arm[1] = {hanging(-40, 20), hanging(-40, 20)};
    return {{0, standingPose(), {}},
            {keys * 0.45, sitting, {0, 0, stride * keys * 0.45}},
            {keys * 0.8, lying(false), {0, 0, stride * keys * 0.8}},
            {double(keys - 1), lying(false), {0, 0, stride * (keys - 1)}}};
}

// A dive to the keeper's left: off the ground at `lift` with the body
// stretched toward the ball at `at`, the hands along `reach`; down on his
// side afterwards.
std::vector<FigureBeat> dive(const Shape& s, double stride, double lift, FigVec reach)
{
    const int at = s.mark2 / 2;
    FigurePose flying;
    flying.spine = flying.head = {-1, reach[1] * 0.5 + 0.1, 0};
    for (auto& leg : flying.leg)
        leg = {hanging(0, 75), hanging(-10, 85)};
    reachKeeperHands(flying, reach);
    FigurePose down = lying(true);
    reachKeeperHands(down, {-1, 0, 0.3});
    const double x = -stride;
    return {{0, keeperReady(), {}},
            {at * 0.5, keeperReady(), {x * at * 0.4, 0, 0}},
            {double(at), flying, {x * at, 0, 0}, lift},
            {at + 3.0, down, {x * (at + 2), 0, 0}},
            {double(s.keys - 1), down, {x * (at + 2), 0, 0}}};
}

std::vector<FigureBeat> shapeBeats(const Shape& s)
{
    const std::string name = s.name;
    const int last = s.keys - 1;
    const int strike = s.mark1 > 1 ? (s.mark1 - 2) / 2 : s.mark2 / 2;
    std::vector<FigureBeat> b;
    auto each = [&](auto pose, auto root) {
        for (int k = 0; k < s.keys; ++k)
            b.push_back({double(k), pose(k), root(k)});
    };
    if (name == "KICKA") {
        each([&](int k) { return kickPose(k - s.mark0 / 2, 0.8); },
             [&](int k) { return FigVec{0, 0, 1.0 * std::min(k, strike)}; });
    } else if (name == "RUNUP") {
        // A run-up of a stride a key, then the kick.
        each([&](int k) { return k <= s.mark0 / 2 - 3 ? gaitPose(k / 6.0, 36, 80, 30, 75, 8) : kickPose(k - s.mark0 / 2, 1.0); },
             [&](int k) { return FigVec{0, 0, 4.0 * std::min(k, strike)}; });
    } else if (name == "WALKIN") {
        each([&](int k) { return gaitPose(k / 10.0, 20, 30, 15, 15, 2); }, [&](int k) { return FigVec{0, 0, 3.0 * k}; });
    } else if (name == "IDLE") {
        each(
            [&](int k) {
                FigurePose p = standingPose();
                p.arm[1] = {hanging(10 * std::sin(k * 0.7), 10), hanging(30 + 20 * std::sin(k * 0.7), 10)};
                p.head = rising(0, 6 * std::sin(k * 0.5));
                return p;
            },
            [](int) { return FigVec{}; });
    } else if (name == "SLIDE") {
        // Down onto the left hip, the right leg stretched along the turf.
        FigurePose slide;
        slide.spine = slide.head = rising(-60);
        slide.head = rising(-30);
        slide.leg[1] = {hanging(82), hanging(86)};
        slide.foot[1] = footAt(-35); // the studs toward the ball
        slide.leg[0] = {hanging(70, -10), hanging(-40, -10)};
        slide.arm[0] = {hanging(-35, -45), hanging(-35, -45)};
        slide.arm[1] = {hanging(10, 50), hanging(40, 40)};
        // He comes to rest as he meets the ball, so a ball he wins stays
        // at his foot instead of riding on along the turf with him.
        const FigurePose run = gaitPose(0.25, 36, 80, 30, 75, 8);
        b = {{0, run, {}},           {2, run, {0, 0, 16}},  {4, slide, {0, 0, 32}}, {5, slide, {0, 0, 40}},
             {double(strike), slide, {0, 0, 44}}, {double(last), slide, {0, 0, 44}}};
    } else if (name == "DRIBBLE" || name == "TURN" || name == "TURNBACK") {
        b = touch(s, name == "DRIBBLE" ? 0 : name == "TURN" ? kQuarterTurn : kBackTurn);
    } else if (name == "FALL") {
        b = fall(s.keys, 1.5);
    } else if (name == "LIE") {
        b = {{0, lying(false), {}}, {double(last), lying(false), {}}};
    } else if (name == "GETUP") {
        b = fall(s.keys, 0);
        std::reverse(b.begin(), b.end());
        for (auto& beat : b)
            beat.key = last - beat.key;
    } else if (name == "KRISE") {
        FigurePose down = lying(true);
        reachKeeperHands(down, {-1, 0, 0.3});
        FigurePose kneel = keeperReady();
        kneel.leg[0] = kneel.leg[1] = {hanging(80), hanging(-60)};
        b = {{0, down, {}}, {last * 0.5, kneel, {}}, {double(last), standingPose(), {}}};
    } else if (name == "KDIVELO") {
        b = dive(s, 10, 2, {-1, -0.1, 0.2});
    } else if (name == "KDIVEHI") {
        b = dive(s, 12, 55, {-1, 0.6, 0.15});
    } else if (name == "KDIVEFAR") {
        b = dive(s, 14, 30, {-1, 0.2, 0.1}); // to a post: the hands some 150 out at the ball
    } else {
        // Standing saves, the claims and the throw: hands to the ball at
        // the strike, a leap of `lift`, a step of `step` a key toward it.
        double lift = 0, step = 0;
        FigVec reach{0, 0, 1};
        FigurePose strikePose = keeperReady();
        if (name == "KCATCH") {
            reach = {0, 0.1, 1};
            strikePose.spine = rising(5);
        } else if (name == "KTIP") {
            lift = 35;
            reach = {0, 1, -0.15};
            strikePose = standingPose();
        } else if (name == "KSMOTHER") {
            step = 10;
            strikePose.spine = strikePose.head = {0, 0.08, 1};
            for (auto& leg : strikePose.leg)
                leg = {hanging(-80), hanging(-85)};
            reach = {0, -0.05, 1};
        } else if (name == "KCLAIM") {
            step = 4;
            lift = 32;
            reach = rising(22);
            strikePose = standingPose();
            strikePose.leg[1] = {hanging(50), hanging(-30)};
        } else if (name == "KGATHER") {
            step = 4;
            strikePose.spine = rising(35);
            reach = hanging(35);
        } else { // KTHROW: over the head, released forward
            step = 1;
            reach = rising(30);
            strikePose = standingPose();
        }
        reachKeeperHands(strikePose, reach);
        FigurePose windUp = keeperReady();
        if (name == "KTHROW")
            reachKeeperHands(windUp, rising(-25));
        b = {{0, keeperReady(), {}},
             {std::max(1.0, strike - 2.0), windUp, {0, 0, step * std::max(1.0, strike - 2.0)}},
             {double(strike), strikePose, {0, 0, step * strike}, lift},
             {double(std::min(last, strike + 3)), keeperReady(), {0, 0, step * std::min(last, strike + 3)}},
             {double(last), keeperReady(), {0, 0, step * std::min(last, strike + 3)}}};
    }
    return b;
}

std::vector<uint8_t> shapeClip(const Shape& s)
{
    return figureClip(s.keys, shapeBeats(s), s.limb, s.mark0, s.mark1, s.mark2);
}

constexpr uint32_t kKickReads = kReadMark0 | kReadContact | kReadEnds;

const ClipUse kGait{"locomotion", nullptr, kReadGait};
const ClipUse kKick{"kick", "KICKA", kKickReads};
const ClipUse kKeeperKick{"keeper throw", "KTHROW", kKickReads | kReadMark2};
const ClipUse kHeader{"header", "HEADER", kKickReads};
const ClipUse kHeadHigh{"header at head height", "HEADHIGH", kKickReads};
const ClipUse kTrap{"trap", "TRAP", kReadMark0 | kReadEnds};
const ClipUse kTackle{"tackle", "SLIDE", kKickReads | kReadMark2};
const ClipUse kFall{"fall", "FALL", kReadEnds};
const ClipUse kLie{"lying", "LIE", kReadLoops};
const ClipUse kGetUp{"getting up", "GETUP", kReadEnds};
const ClipUse kIdle{"idle", "IDLE", kReadEnds};
// A touch while running, and one taking the ball round with him.
const ClipUse kSkill{"skill move", "DRIBBLE", kKickReads};
const ClipUse kTurnTouch{"turn with the ball", "TURN", kKickReads};
const ClipUse kRunUp{"penalty run-up", "RUNUP", kKickReads};
const ClipUse kWalkIn{"run-up step", "WALKIN", kReadEnds};
const ClipUse kSave{"goalkeeper save", "KCATCH", kReadMark2 | kReadEnds};
const ClipUse kKeeperRise{"goalkeeper recovery", "KRISE", kReadEnds};
const ClipUse kNoClip{"kick without a clip", nullptr, kReadNoClip};

void add(std::vector<TreeSeq>& out, const ClipUse& use, std::initializer_list<int> ids)
{
    for (int id : ids)
        out.push_back({static_cast<uint16_t>(id), &use});
}

template <typename Table>
void addTable(std::vector<TreeSeq>& out, const ClipUse& use, const Table& table)
{
    for (const auto& row : table)
        for (const uint16_t id : row)
            if (id != sim::kNoSkillMove)
                out.push_back({id, &use});
}

// The goalkeeper's move tables: each dive record's two sides, the second the
// mirror of the first, and the clips that follow them.
struct Dive {
    int a, b;
    bool followOns;
    int kind;
    bool standing;
};

constexpr Dive kDives[] = {
    {179, 180, 1, 2, 0}, {213, 214, 0, 4, 0}, {208, 209, 0, 4, 0}, {210, 211, 1, 4, 0}, {197, 198, 1, 2, 0},
    {195, 196, 1, 2, 0}, {225, 226, 0, 4, 0}, {190, 191, 1, 0, 0}, {188, 189, 0, 3, 0}, {143, 144, 1, 2, 0},
    {212, 212, 0, 4, 0}, {182, 182, 0, 2, 1}, {194, 194, 0, 2, 1}, {178, 178, 0, 2, 1}, {192, 192, 0, 2, 1},
    {141, 141, 0, 2, 1}, {161, 162, 0, 4, 0}, {171, 172, 0, 4, 0}, {153, 154, 0, 4, 0}, {157, 158, 0, 4, 0},
    {151, 152, 1, 2, 0}, {163, 164, 1, 4, 0}, {227, 228, 1, 4, 0}, {169, 170, 1, 4, 0}, {145, 146, 1, 2, 0},
    {159, 160, 0, 4, 0}, {165, 166, 0, 4, 0}, {167, 168, 1, 4, 0}, {155, 156, 0, 4, 0}, {147, 148, 1, 2, 0},
    {149, 150, 1, 2, 0}, {5, 5, 0, 5, 0}, {6, 6, 0, 5, 0}, {434, 435, 0, 6, 0}, {429, 430, 0, 6, 0},
    {35, 35, 0, 4, 0},
};

void addKeeper(std::vector<TreeSeq>& out)
{
    const char* const kDiveClips[] = {"KDIVELO", "KDIVEHI", "KDIVEFAR"};
    size_t dive = 0;
    for (const Dive& d : kDives) {
        const char* clip = d.standing ? "KCATCH"
                           : d.kind >= 5 ? "KSMOTHER"
                           : d.a == d.b  ? "KTIP"
                                         : kDiveClips[dive++ % std::size(kDiveClips)];
        out.push_back({static_cast<uint16_t>(d.a), &kSave, clip});
        if (d.b != d.a)
            out.push_back({static_cast<uint16_t>(d.b), &kSave, clip, kSeqMirrored});
    }
    add(out, kSave, {182, 177, 174}); // shots straight at him
    out.push_back({208, &kSave, "KDIVELO"}); // the low save
    out.push_back({175, &kSave, "KSMOTHER"}); // rushing out, both sides
    out.push_back({176, &kSave, "KSMOTHER", kSeqMirrored});
    out.push_back({319, &kSave, "KSMOTHER"}); // gathering a loose ball
    // Claiming a lofted ball: high in a leap, and low as it comes down.
    out.push_back({193, &kSave, "KCLAIM"});
    out.push_back({216, &kSave, "KGATHER"});
    add(out, kKeeperRise, {138, 139, 136, 137, 140, 26});
    add(out, kIdle, {219, 220}); // wasting time with the ball
}

std::vector<TreeSeq> buildSequences()
{
    std::vector<TreeSeq> out;
    addTable(out, kGait, sim::kInitialLocomotion);
    addTable(out, kGait, sim::kInitialLocomotionTurnNeg);
    addTable(out, kGait, sim::kInitialLocomotionTurnPos);
    add(out, kGait, {358});
    // Standing at the ready: the locomotion choice puts it in standing's place.
    out.push_back({7, &kGait, "STAND", kSeqLocomotion});

    // A kick the plan gives no clip of its own. A tackle row names it as a
    // fall too: it ends at once there.
    out.push_back({16, &kNoClip});
    // Kicks: the three turn tables, then the special kicks of the plan.
    add(out, kKick, {271, 272, 289, 288, 291, 290, 287, 286, 274, 275, 258, 257, 260, 259, 256, 255,
                     269, 270, 283, 282, 285, 284, 253, 254, 252, 251,
                     276, 277, 297, 296, 299, 298, 265, 266, 262, 261, 264, 263});
    add(out, kKick, {239, 245, 246, 247, 248, 249, 250, 273, 293, 294, 295, 20, 21, 2, 240, 280, 279, 292, 183, 184,
                     185, 241, 242});
    add(out, kKeeperKick, {186, 187});
    // Headers meet a dropping ball where the players go up for it, at head
    // height in a jump; volleys and the other air kicks meet it lower.
    add(out, kHeadHigh, {34, 267, 268, 35, 281});
    add(out, kHeader, {36, 128, 115, 278, 243, 244});
    // Traps; the chest traps meet the ball low, on the clips the animation
    // tests play.
    add(out, kTrap, {416, 417, 418, 419, 420, 421, 422, 423, 424});
    out.push_back({5, &kTrap, "PASS"});
    out.push_back({6, &kTrap, "SHOOT"});
    add(out, kTackle, {374, 375, 372, 373, 53, 54, 380, 52, 382, 383, 8, 9, 371, 381});
    // Falls: the tackle rows' two reactions, the dives, the stumble.
    add(out, kFall, {30, 61, 32, 33, 17, 15, 47, 49, 55, 50, 11, 18, 10, 243, 115});
    add(out, kLie, {38, 37, 451});
    add(out, kGetUp, {39});
    add(out, kIdle, {62, 63, 354, 355, 356, 360, 361, 359, 234});
    // The dribbler's turns: rows 1 and 2 of the skill table a quarter turn,
    // rows 3 and 4 most of a half turn, the odd rows to his left (-x).
    for (size_t row = 1; row <= 4; ++row)
        for (const uint16_t id : sim::kInitialSkillMoves[row])
            if (id != sim::kNoSkillMove)
                out.push_back({id, &kTurnTouch, row <= 2 ? "TURN" : "TURNBACK", row % 2 ? kSeqMirrored : 0u});
    add(out, kSkill, {427, 425, 429, 439, 428, 426, 430, 438, 431, 432});
    // The holder's own tricks, chosen by where the nearest opponent stands.
    add(out, kSkill, {109, 110, 112, 111, 107, 106, 117, 116, 125, 124, 119, 118, 126, 127, 437, 436});
    addTable(out, kSkill, sim::kInitialSkillMoves);
    addTable(out, kSkill, sim::kInitialSkillMovesAlt);
    // The kick-off taker's own clip is a short step into the ball: it stands
    // him beside the ball, on the side he passes from.
    add(out, kKick, {337});
    add(out, kRunUp, {1});
    add(out, kWalkIn, {333, 334, 335, 340, 341, 342, 42, 43});
    addKeeper(out);
    return out;
}

} // namespace

const std::vector<TreeSeq>& treeSequences()
{
    static const std::vector<TreeSeq> table = buildSequences();
    return table;
}

const char* treeSeqClip(const TreeSeq& s)
{
    return s.clip != nullptr ? s.clip : s.use->clip;
}

std::vector<TreeClip> sequenceClips()
{
    std::vector<TreeClip> out;
    for (const Shape& s : kShapes)
        out.push_back({s.name, shapeClip(s)});
    return out;
}

} // namespace vd26::synthtree
