// The player's audio settings in the live match, read back off OpenAL's null
// output: the listener gain, the crowd loop, a whistle played on the match's
// own sound, the commentary's volume, and the output device.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/media/sound_levels.hpp"
#include "audio/mixer.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/recording_renderer.hpp"
#include "live_offscreen.hpp"

namespace vd26::app {
namespace {

using audio::MixerTestAccess;

struct Heard {
    bool mixer = false;
    float master = -1, crowd = -1, whistle = -1, commentary = -1;
    std::string device;
};

// At the end of the run, with the match's sound still there: what its voices
// play at, and a whistle blown and a sentence spoken for the purpose.
class Listen : public LiveHooks {
public:
    bool closingChecks(LiveMatch& m) override
    {
        if (!m.mixer)
            return true;
        audio::Mixer& mixer = *m.mixer;
        // The tree's phrases last a few hundredths of a second: held, the
        // device cannot play one out between its start and the read.
        MixerTestAccess::holdDevice(mixer, true);
        heard.mixer = true;
        heard.device = mixer.deviceName();
        heard.master = MixerTestAccess::masterGain(mixer);
        heard.crowd = MixerTestAccess::gain(mixer, m.matchAudio->crowdVoice).value_or(-1);
        sim::SimEvent kickOff;
        kickOff.kind = 0;
        m.matchAudio->trigger(kickOff);
        // The newest voice.
        heard.whistle = MixerTestAccess::gain(mixer, MixerTestAccess::voices(mixer).back()).value_or(-1);
        // The next sentence opens on a phrase of full gain. Six ticks bring
        // the commentary level back up wherever it was.
        Commentary& speech = *m.commentary;
        speech.trigger(kickOff);
        speech.pump(6);
        heard.commentary = MixerTestAccess::gain(mixer, speech.voice(0)).value_or(-1);
        MixerTestAccess::holdDevice(mixer, false);
        return true;
    }
    Heard heard;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(LiveSound, TheMatchPlaysAtThePlayersVolumes)
{
    config::Settings current; // the front end's, in memory
    current.master = 50;
    current.sfx = 0;
    current.crowd = 20;
    current.commentary = 0;
    const config::Settings defaults;
    struct Case {
        const char* what;
        std::string file;                 // the settings file's text
        const config::Settings* settings; // the front end's, or null
        float master, crowd, whistle, commentary;
    };
    const Case cases[] = {
        {"no settings file: the fixed gains", "", nullptr, 1.0f, 0.6f, 1.0f, 1.0f},
        {"the file's volumes", "[audio]\nmaster = 50\nsfx = 0\ncrowd = 20\ncommentary = 0\n", nullptr, 0.5f,
         0.6f * 0.2f, 0.0f, 0.0f},
        {"the front end's volumes over an untouched file", "", &current, 0.5f, 0.6f * 0.2f, 0.0f, 0.0f},
        {"the front end's defaults over a file changed since", "[audio]\nmaster = 10\n", &defaults, 1.0f, 0.6f,
         1.0f, 1.0f},
    };
    presentation::testkit::RecordingRenderer renderer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listen hooks;
        LiveRun run;
        run.tree = fixtures::sharedTree();
        run.frames = 3;
        run.settings = c.settings;
        const auto result = testing::runOffscreen(renderer, run, {}, &hooks, c.file);
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        ASSERT_TRUE(hooks.heard.mixer) << result.out;
        EXPECT_EQ(hooks.heard.master, c.master);
        EXPECT_EQ(hooks.heard.crowd, c.crowd);
        EXPECT_EQ(hooks.heard.whistle, c.whistle);
        EXPECT_EQ(hooks.heard.commentary, c.commentary);
        // Silenced or not, the crowd runs and is reported as running.
        EXPECT_TRUE(has(result.out, " crowd=1\n")) << result.out;
    }
}

TEST(LiveSound, AStoredDeviceThatIsGoneGivesWayToTheDefaultOne)
{
    config::Settings settings;
    settings.audioDevice = "Headset That Left";
    presentation::testkit::RecordingRenderer renderer;
    Listen hooks;
    LiveRun run;
    run.tree = fixtures::sharedTree();
    run.frames = 1;
    run.settings = &settings;
    const auto result = testing::runOffscreen(renderer, run, {}, &hooks);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(hooks.heard.device, "No Output");
    EXPECT_TRUE(has(result.out, "audio: device \"Headset That Left\" not found, using the default device\n"))
        << result.out;
    EXPECT_FALSE(has(result.out, "no audio device")) << result.out;
}

} // namespace
} // namespace vd26::app
