#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/game_data.hpp"

using namespace vd26;
using namespace vd26::presentation;

namespace {

// A ball running round the pitch and now and then in the air, with the focus
// passing between a goalkeeper, outfield players and nobody, so every branch
// of the modes is taken.
std::vector<MatchSnapshot> playSnapshots()
{
    std::vector<MatchSnapshot> frames(1000);
    for (size_t i = 0; i < frames.size(); ++i) {
        MatchSnapshot& s = frames[i];
        const double t = static_cast<double>(i) / frames.size() * 6.283185307179586;
        s.ball.position = {static_cast<float>(1700 * std::sin(3 * t)), static_cast<float>(i % 97 < 20 ? 300 : 0),
                           static_cast<float>(2400 * std::cos(t))};
        s.focus = static_cast<int32_t>(i / 50 % 4) * 7 - 1; // -1, 6, 13, 20
        for (int p = 0; p < kSnapshotPlayers; ++p) {
            s.players[p].position = s.ball.position + glm::vec3(40.0f * (p % 5), 0.0f, 30.0f * (p % 3));
            s.players[p].facing = static_cast<float>((i * 7 + p * 91) % 1024);
            s.players[p].side = p < 11 ? 0 : 1;
            s.players[p].role = (p % 11) == 0 ? 1 : 0;
        }
    }
    return frames;
}

} // namespace

// One camera frame in each mode (arg: the mode), two simulation ticks a call.
static void BM_CameraTick(benchmark::State& state)
{
    static const std::vector<MatchSnapshot> frames = playSnapshots();
    MatchCamera cam;
    cam.setMode(static_cast<CameraMode>(state.range(0)));
    cam.tick(frames[0], 600);
    size_t i = 0;
    for (auto _ : state) {
        cam.tick(frames[i], 2);
        benchmark::DoNotOptimize(cam.yaw);
        i = i + 1 == frames.size() ? 0 : i + 1;
    }
    state.SetLabel(cameraName(static_cast<CameraMode>(state.range(0))));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CameraTick)->DenseRange(0, 8);

namespace {

// Five members of 48 KiB each, as a models archive holds them, every call
// reading and parsing the archive again; arg 1 packs the archive as a whole.
struct ArchiveTree {
    fixtures::TempDir dir;
    ArchiveTree()
    {
        synthtree::TreeBuilder tree(dir.path());
        synthtree::BigWriter plain;
        for (int m = 0; m < 5; ++m) {
            std::vector<uint8_t> bytes(48 * 1024);
            for (size_t b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<uint8_t>((b * (m + 3)) ^ (b >> 7));
            plain.add("member" + std::to_string(m) + ".pc", bytes);
        }
        const std::vector<uint8_t> archive = plain.build();
        tree.file("INGAME/PLAYER/MODELS/MODELS2.PAK", archive);
        tree.file("INGAME/PLAYER/MODELS/PACKED.PAK", synthtree::refpackCompress(archive));
    }
};

} // namespace

static void BM_GameDataMember(benchmark::State& state)
{
    static const ArchiveTree tree;
    const GameData data(tree.dir.path());
    const char* archive = state.range(0) ? "INGAME/PLAYER/MODELS/PACKED.PAK" : "INGAME/PLAYER/MODELS/MODELS2.PAK";
    size_t bytes = 0;
    for (auto _ : state) {
        const auto member = data.member(archive, "MEMBER4.PC");
        bytes += member.size();
        benchmark::DoNotOptimize(member.data());
    }
    state.SetLabel(state.range(0) ? "packed archive" : "plain archive");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GameDataMember)->Arg(0)->Arg(1);
