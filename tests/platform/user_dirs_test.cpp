/*
 * Checks userDirs, which turns HOME and the three XDG base variables into config, data, state and
 * log folders for a named app. Absolute XDG values win, and relative or empty ones fall back to
 * HOME. A HOME that is needed but missing is an error naming the variable that needed it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "platform/user_dirs.hpp"

namespace fs = std::filesystem;
using vd26::fixtures::ScopedEnv;
using vd26::platform::userDirs;

namespace {
using Opt = std::optional<std::string>;
}

TEST(UserDirs, XdgVariablesAndHomeFallback)
{
    struct Case {
        const char* what;
        Opt home, config, data, state;
        const char* wantConfig;
        const char* wantData;
        const char* wantState;
    };
    // An Opt of {} unsets the variable, while an empty string sets it empty; the cases treat both
    // the same way.
    const Case cases[] = {
        {"home only", "/h", {}, {}, {}, "/h/.config/app", "/h/.local/share/app", "/h/.local/state/app"},
        {"absolute xdg wins over home", "/h", "/c", "/d/", "/s", "/c/app", "/d/app", "/s/app"},
        {"relative and empty xdg ignored", "/h", "rel/c", "", "./s", "/h/.config/app", "/h/.local/share/app",
         "/h/.local/state/app"},
        {"trailing slash of home does not double", "/h/", {}, {}, {}, "/h/.config/app", "/h/.local/share/app",
         "/h/.local/state/app"},
        {"relative home taken as is", "h", {}, {}, {}, "h/.config/app", "h/.local/share/app", "h/.local/state/app"},
        {"no home, all xdg absolute", {}, "/c", "/d", "/s", "/c/app", "/d/app", "/s/app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env{{"HOME", c.home}, {"XDG_CONFIG_HOME", c.config}, {"XDG_DATA_HOME", c.data},
                      {"XDG_STATE_HOME", c.state}};
        const auto dirs = userDirs("app");
        EXPECT_EQ(dirs.config.native(), c.wantConfig);
        EXPECT_EQ(dirs.data.native(), c.wantData);
        EXPECT_EQ(dirs.state.native(), c.wantState);
        // In every case the log folder is state/log, whichever source decided the state folder.
        EXPECT_EQ(dirs.log, dirs.state / "log");
    }
}

TEST(UserDirs, MissingHomeNamesTheFirstVariableThatNeededIt)
{
    struct Case {
        const char* what;
        Opt home, config, data, state;
        const char* message;
    };
    // The variables are checked config, data, state in turn. The second case shows that an empty
    // HOME counts as missing.
    const Case cases[] = {
        {"data unset", {}, "/c", {}, "/s", "neither XDG_DATA_HOME nor HOME is set"},
        {"config relative, home empty", "", "c", "/d", "/s", "neither XDG_CONFIG_HOME nor HOME is set"},
        {"state empty", {}, "/c", "/d", "", "neither XDG_STATE_HOME nor HOME is set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env{{"HOME", c.home}, {"XDG_CONFIG_HOME", c.config}, {"XDG_DATA_HOME", c.data},
                      {"XDG_STATE_HOME", c.state}};
        EXPECT_THAT([] { userDirs("app"); },
                    testing::ThrowsMessage<std::runtime_error>(testing::StrEq(c.message)));
    }
}

TEST(UserDirs, CreatesNothing)
{
    vd26::fixtures::TempDir dir;
    // XDG_STATE_HOME points at a folder that does not exist yet. It must still be absent
    // afterwards, since userDirs only computes names.
    ScopedEnv env{{"HOME", dir.path().native()}, {"XDG_CONFIG_HOME", {}}, {"XDG_DATA_HOME", {}},
                  {"XDG_STATE_HOME", (dir / "state").native()}};
    const auto dirs = userDirs("vd26-native");
    EXPECT_EQ(dirs.log, dir / "state/vd26-native/log");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
