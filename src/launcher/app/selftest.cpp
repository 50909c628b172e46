/*
 * Runs the launcher's checks on the console, each printed as PASS or FAIL and counted by Checks.
 * It resolves the paths, loads the real settings file, then round-trips modified settings through
 * text and through a save and reload in a scratch file. It also round-trips an OPTIONS.SAV block,
 * runs detection on the configured game folders and VD26_TREE, lists common install locations and
 * prints the diagnostics report. Each stage catches its own exception, so later stages still run.
 * The exception is a paths failure, which ends the test because the steps after it need the paths.
 */
#include "launcher/app/selftest.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/detect.hpp"
#include "assets/search.hpp"
#include "config/settings.hpp"
#include "formats/options_save.hpp"
#include "launcher/app/println.hpp"
#include "launcher/diagnostics.hpp"
#include "launcher/paths.hpp"

namespace vd26::launcher {

namespace fs = std::filesystem;

namespace {

class Checks {
public:
    void check(bool passed, const std::string& text)
    {
        // Failures are counted here and only reported by finish, so the run continues after a
        // failure.
        println("[{}] {}", passed ? "PASS" : "FAIL", text);
        if (!passed)
            ++failures_;
    }
    void fail(const std::string& text) { check(false, text); }

    int finish() const
    {
        if (failures_ == 0)
            println("self-test passed");
        else
            println("self-test FAILED ({} failure(s))", failures_);
        return failures_ == 0 ? 0 : 1;
    }

private:
    int failures_ = 0;
};

// The loaded settings with one change of every kind the file carries.
config::Settings testSettings(const config::Settings& loaded)
{
    // Starts from the loaded settings, so anything the real file holds is round-tripped too.
    config::Settings s = loaded;
    s.data.push_back("/self-test/Vendaro");
    s.presentation = config::Presentation::Enhanced;
    s.width = 1920;
    s.height = 1200;
    s.aspect = config::Aspect::Ratio16x10;
    s.crowd = 33;
    s.gameplay = {{"stadium", "5"}, {"daynight", "1"}, {"lang", "3"}};
    // Written through at once: the reference lasts only until the next set.
    s.bindingsFor("gamepad.selftest")[config::Action::MoveUp] = {"dpup"};
    s.preserved.push_back({"selftest", {{"kept", "yes"}}});
    return s;
}

} // namespace

int selfTest()
{
    Checks checks;
    println("vd26-launcher {} self-test", kLauncherVersion);

    Paths ps;
    try {
        // Without paths there is no config file to test, so the run ends here.
        ps = paths();
    } catch (const std::exception& e) {
        checks.fail(format("paths: {}", e.what()));
        return checks.finish();
    }

    config::Settings loaded;
    try {
        config::LoadResult result = config::load(ps.config);
        loaded = std::move(result.settings);
        checks.check(true, format("load {} ({}, {} warning(s))", ps.config.native(),
                                  result.fromFile ? "exists" : "absent, defaults", result.warnings.size()));
        for (const std::string& warning : result.warnings)
            println("       {}", warning);
    } catch (const std::exception& e) {
        // A failed load counts as one failure, and the test goes on with default settings.
        checks.fail(format("load {}: {}", ps.config.native(), e.what()));
    }

    const config::Settings test = testSettings(loaded);
    const std::string reference = config::serialize(test);
    const config::LoadResult parsed = config::parse(reference);
    // Comparing serialized text rather than Settings objects makes the check depend only on what
    // serialize writes.
    checks.check(parsed.warnings.empty() && config::serialize(parsed.settings) == reference,
                 "settings serialize/parse round trip");
    // testSettings sets three gameplay keys, so fewer than three means keys were lost.
    checks.check(parsed.settings.gameplay.size() >= 3, "[gameplay] option keys survive the round trip");

    // Beside the real file, never over it; gone afterwards whatever happened,
    // also the save's own temporary file when the save stopped half-way.
    fs::path scratch = ps.config;
    // The process id keeps the scratch name apart from other runs.
    scratch += format(".selftest-{}", ::getpid());
    try {
        config::save(scratch, test);
        const config::LoadResult back = config::load(scratch);
        const fs::path folder = scratch.has_parent_path() ? scratch.parent_path() : fs::path(".");
        checks.check(back.fromFile && config::serialize(back.settings) == reference,
                     format("atomic save + reload in {}", folder.native()));
    } catch (const std::exception& e) {
        checks.fail(format("save/reload: {}", e.what()));
    }
    // Removal with an error code, so a file that was never made is not reported.
    std::error_code ignored;
    fs::remove(scratch, ignored);
    fs::path saveTemporary = scratch;
    saveTemporary += format(".tmp-{}", ::getpid());
    fs::remove(saveTemporary, ignored);

    std::vector<uint8_t> block = formats::OptionsSave::defaults(3).serialize();
    const formats::OptionsSave options = formats::OptionsSave::parse(block);
    checks.check(options.language == 3, "OPTIONS.SAV magic pair accepted, language byte read");
    formats::OptionsSave edited = options;
    edited.stadium = 7;
    edited.dayNight = 1;
    edited.halfLength = 45;
    edited.cameraMode[2] = 6;
    // The edits reach the serialized block only through syncToRaw, so it runs before serialize.
    edited.syncToRaw();
    const formats::OptionsSave again = formats::OptionsSave::parse(edited.serialize());
    checks.check(again.stadium == 7 && again.dayNight == 1 && again.halfLength == 45 && again.cameraMode[2] == 6,
                 "named fields sync to raw and parse back");

    std::vector<fs::path> folders = loaded.data;
    // An empty VD26_TREE is ignored.
    if (const char* tree = std::getenv("VD26_TREE"); tree && *tree)
        folders.emplace_back(tree);
    for (const fs::path& folder : folders) {
        const assets::Detection d = assets::detect(folder);
        // Each configured folder must be detected as a game tree to pass.
        checks.check(d.layout == assets::Layout::gameTree,
                     format("detect {}: {} ({})", folder.native(), assets::layoutName(d.layout), d.note));
    }

    const std::vector<assets::Detection> found = assets::searchCommonLocations();
    // Always a pass: it only reports how many candidates were found.
    checks.check(true, format("search common locations: {} candidate(s)", found.size()));
    for (const assets::Detection& d : found)
        println("       {} [{}]", d.path.native(), assets::layoutName(d.layout));
    if (folders.empty())
        println("       (no game path configured and VD26_TREE unset: detection of a real install not exercised)");

    const std::string report = diagnostics();
    // The report is written as is, with no newline added.
    std::fwrite(report.data(), 1, report.size(), stdout);
    return checks.finish();
}

} // namespace vd26::launcher
