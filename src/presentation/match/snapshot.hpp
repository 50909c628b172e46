#pragma once
// What the match pictures need of one world state, copied once per rendered
// frame: the presentation never reads the simulation's records. Positions are
// in pitch units (x across, y up, z along the pitch); facings and spins in
// 1024 units a turn.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace vd26::presentation {

struct PlayerView {
    glm::vec3 position{0.0f};
    float facing = 0.0f; // 0 faces +z
    uint8_t side = 0;    // team index bit 0; 0 for the referee
    uint8_t role = 0;    // 0 outfield, 1 goalkeeper, 2 referee
    uint8_t shirtNumber = 0;
    uint8_t keyLow = 255;     // 2-bit appearance key, 255 without a team-sheet entry
    int8_t lodOverride = -1;  // -1 the scene chooses, else that level (at most 3)
    int32_t clip = -1;        // animation clip index, -1 none
    float clipTime = 0.0f;    // frames, fraction included
    uint8_t mirror = 0;
    int32_t animYaw = 0;      // carried for the producer, not read here
    uint8_t visible = 1;
};

struct BallView {
    glm::vec3 position{0.0f};
    int32_t frameRow = 0; // ball-sprite row 0..3
    float spin = 0.0f;
    uint8_t visible = 1;
};

constexpr int kSnapshotPlayers = 22;
constexpr int kRefereeView = 22;

// A default-constructed snapshot holds the values the producer starts from.
struct MatchSnapshot {
    std::array<PlayerView, 23> players{}; // 0-10 team 0, 11-21 team 1, 22 the referee
    BallView ball{};
    int32_t focus = -1;                    // player 0..21 the game follows, -1 none
    std::array<int8_t, 2> direction{1, -1}; // per team: sign of z of its attack
    uint8_t flag = 0;                       // written 0 by the producer, read by nobody
    int32_t replayYaw = 0;                  // replay orbit, 65536 units a turn
    int32_t replayDistance = 1120;
    int32_t replayPitch = 1280;
    uint8_t night = 0;
    uint8_t pitchType = 2;          // pitch-size code for pitchDimensions
    glm::vec2 pitchSize{0.0f};      // width, length; used only when both are above 0
    std::array<int32_t, 2> score{0, 0};
    float clock = 0.0f;             // seconds
    int32_t period = 0;
    std::array<std::string, 2> names; // empty: the scene's own abbreviations
    std::array<int32_t, 2> marked{-1, -1};
    uint8_t showRadar = 1;
    uint8_t showScoreboard = 1;
    uint8_t showNames = 1;
};

// What the match scene needs to load a match.
struct MatchSetup {
    uint32_t stadium = 0;
    uint8_t night = 0; // the night variant of the stadium art
    uint8_t unused0 = 0;
    uint8_t pitchType = 0;
    uint8_t unused1 = 0;
    int32_t turf = 0;
    uint32_t homeTeam = 0; // team-database indices; they must differ
    uint32_t awayTeam = 0;
    uint8_t loadStadium = 0;
};

enum class CameraMode : uint8_t {
    tele = 0,
    sideline = 1,
    action = 2,
    end = 3,
    stadium = 4,
    shoulder = 5,
    ball = 6,
    tower = 7,
    replay = 8,
};
constexpr int kCameraModes = 9;

// The mode's name; "" for a value that names no mode.
const char* cameraName(CameraMode mode);
// Exact, case-sensitive; on a match stores the mode and returns true,
// otherwise leaves it alone.
bool parseCameraName(std::string_view name, CameraMode& mode);

// (width, length) of a pitch-size code; unknown codes give the default pitch.
glm::vec2 pitchDimensions(uint8_t pitchType);

// Angles of 1024 units a turn, the short way round; the result is in [0, 1024).
float lerpAngle(float a, float b, float t);

// A snapshot between a (t = 0) and b (t = 1): positions and angles blended,
// clip times and the clock only where they run forward; everything else b's.
MatchSnapshot interpolate(const MatchSnapshot& a, const MatchSnapshot& b, float t);

} // namespace vd26::presentation
