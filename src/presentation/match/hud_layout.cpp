#include "presentation/match/hud_layout.hpp"

#include <cmath>

#include <fmt/format.h>

#include "presentation/match/float_to_int.hpp"

namespace vd26::presentation {
namespace {

constexpr std::array<float, 4> kFullUv{0, 0, 1, 1};
constexpr float kFrame = 2;      // frame bar thickness
constexpr float kNameSize = 14;  // names and score
constexpr float kClockSize = 12;
constexpr float kTextDrop = 8;   // names' and score's centre below the box top

void append(std::vector<HudQuad>& out, std::vector<HudQuad>&& more)
{
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Team names may hold any bytes; only ASCII letters change.
std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

std::vector<HudQuad> layoutScoreboard(const HudView& view, const formats::FfnFont& font, const HudGeometry& g)
{
    std::vector<HudQuad> quads;
    quads.push_back({"", {g.sbX, g.sbY, g.sbW, g.sbH}, kFullUv, g.boxColour});
    quads.push_back({"", {g.sbX, g.sbY, g.sbW, kFrame}, kFullUv, g.frameColour});
    quads.push_back({"", {g.sbX, g.sbY + g.sbH - kFrame, g.sbW, kFrame}, kFullUv, g.frameColour});
    quads.push_back({"", {g.sbX, g.sbY, kFrame, g.sbH}, kFullUv, g.frameColour});
    quads.push_back({"", {g.sbX + g.sbW - kFrame, g.sbY, kFrame, g.sbH}, kFullUv, g.frameColour});
    const float textCy = g.sbY + kTextDrop;
    if (view.showNames) {
        append(quads, layoutTextCentered(font, upperAscii(view.names[0]), g.nameCx0, textCy, kNameSize, g.textColour));
        append(quads, layoutTextCentered(font, upperAscii(view.names[1]), g.nameCx1, textCy, kNameSize, g.textColour));
    }
    append(quads, layoutTextCentered(font, fmt::format("{}-{}", view.score[0], view.score[1]), g.scoreCx, textCy,
                                     kNameSize, g.textColour));
    // The clock comes from outside as a float: a NaN or a huge value must not
    // reach the conversion as it stands.
    const int seconds = toIntSaturated(std::floor(static_cast<double>(view.clock)));
    append(quads, layoutTextCentered(font, formatClock(seconds), g.scoreCx, g.clockCy, kClockSize, g.textColour));
    return quads;
}

} // namespace vd26::presentation
