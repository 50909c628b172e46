/*
 * Tests the fixed-layout save image of a tournament state. encodeState writes little-endian fields
 * at offsets that shift with the group-result count, and decodeState must return an equal state.
 * Decoding must also reject truncated or out-of-range images with a FormatError message and ignore
 * trailing bytes. The file also checks the summaryFields counts and how defaultSlotDir builds the
 * slot folder from XDG_DATA_HOME or HOME.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/scoped_env.hpp"
#include "synthtree/tree.hpp"
#include "tournament/state_fixture.hpp"

using namespace vd26::app;
using vd26::FormatError;
using vd26::synthtree::putLe16;
using vd26::synthtree::putLe32;
using vd26::testing_states::randomState;
using vd26::tournament::kNoTeam;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

namespace {

// Copies the first n bytes of v; the iterator arithmetic has no bound check, so n must not exceed
// v.size().
std::vector<uint8_t> prefix(const std::vector<uint8_t>& v, size_t n)
{
    return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace

TEST(State, ImageMatchesTheOffsetTable)
{
    TournamentState s;
    for (size_t i = 0; i < s.teams.size(); ++i)
        s.teams[i] = static_cast<uint16_t>(0x1200 + i);
    // Gives teams[0] a known value for the byte-order check: 0x1234 is stored as 0x34 then 0x12.
    s.teams[0] = 0x1234;
    s.scheduleSeed = 160242088;
    s.groupResults = {{0x0102, 0x0304, 5, 6}, {0xFFFF, 0, 0, 255}};
    for (uint32_t k = 0; k < 16; ++k) {
        s.koWinners[k] = 0xA0000000u + k;
        s.koLosers[k] = k < 8 ? 0xB0000000u + k : kNoTeam;
    }
    s.champion = 0xC0C0C0C0u;
    s.userTeam = 7;

    // Builds the expected image field by field; each trailing number is a byte offset, with n the
    // result count.
    std::vector<uint8_t> golden;
    for (uint16_t t : s.teams)
        putLe16(golden, t); // offset 0
    putLe32(golden, 160242088); // 64
    putLe32(golden, 2);         // 68
    for (const auto& r : s.groupResults) { // 72, 6 bytes each
        putLe16(golden, r.homeTeam);
        putLe16(golden, r.awayTeam);
        golden.push_back(r.homeGoals);
        golden.push_back(r.awayGoals);
    }
    for (uint32_t w : s.koWinners)
        putLe32(golden, w); // 72 + 6n
    for (uint32_t l : s.koLosers)
        putLe32(golden, l); // 136 + 6n
    putLe32(golden, s.champion); // 200 + 6n
    putLe32(golden, s.userTeam); // 204 + 6n

    const auto image = encodeState(s);
    EXPECT_EQ(image, golden);
    // With n = 2: 208 fixed bytes plus 6 per result gives 220.
    EXPECT_EQ(image.size(), 220u);
    EXPECT_EQ(image[0], 0x34);
    EXPECT_EQ(image[1], 0x12);
    EXPECT_EQ(decodeState(image), s);
}

TEST(State, SizesFollowTheResultCount)
{
    // The 208 fixed bytes are 64 for team ids, 4 each for seed and count, 128 for the two knockout
    // arrays and 8 for champion and user team; 48 results add 288, 64 add 384.
    EXPECT_EQ(encodeState(TournamentState{}).size(), 208u);
    EXPECT_EQ(encodeState(randomState(1, 48)).size(), 496u);
    EXPECT_EQ(encodeState(randomState(2, 64)).size(), 592u);
}

TEST(State, RandomStatesRoundTrip)
{
    std::mt19937 gen(20261214);
    // One shared generator covers every accepted count from 0 to kMaxGroupResults.
    for (size_t n = 0; n <= kMaxGroupResults; ++n) {
        const auto s = randomState(gen, n);
        EXPECT_EQ(decodeState(encodeState(s)), s) << n;
    }
}

TEST(State, DecodeRejectsBadImages)
{
    const auto empty = encodeState(TournamentState{});
    const auto two = encodeState(randomState(3, 2));
    auto count65 = encodeState(randomState(4, 64));
    // Byte 68 is the low byte of the little-endian count; inserting a 65th record keeps the length
    // consistent, so only the range check can refuse the image.
    count65[68] = 65;
    count65.insert(count65.begin() + 72 + 6 * 64, 6, 0x11); // and a 65th result
    auto hugeCount = empty;
    // Byte 71 is the top byte of the count, which makes it 2^31.
    hugeCount[71] = 0x80;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Results start at 72, so 75 bytes ends inside the first 6-byte record and 84 ends just after
    // both records, before the knockout winners.
    const Case cases[] = {
        {"empty", {}, "saveload: state image truncated"},
        {"207 of 208 bytes", prefix(empty, 207), "saveload: state image truncated"},
        {"count cut (71 bytes)", prefix(empty, 71), "saveload: state image truncated"},
        {"cut inside the results", prefix(two, 75), "saveload: state image truncated"},
        {"cut after the results", prefix(two, 84), "saveload: state image truncated"},
        {"count 65 with 65 results", count65, "saveload: group match count out of range"},
        {"count 2^31", hugeCount, "saveload: group match count out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { decodeState(c.bytes); }, throwsFormat(c.message));
    }
    // Every cut of a whole image is refused, whatever field it splits.
    for (size_t n = 0; n < two.size(); ++n)
        EXPECT_THROW(decodeState(prefix(two, n)), FormatError) << n;
}

TEST(State, TrailingBytesAreIgnored)
{
    const auto s = randomState(5, 3);
    auto image = encodeState(s);
    // The decoder reads only as many bytes as the count calls for.
    image.insert(image.end(), 16, 0xEE);
    EXPECT_EQ(decodeState(image), s);
}

TEST(State, EncodeRefusesMoreResultsThanTheDecoderTakes)
{
    // 65 is one past the decoder's limit, so encoding fails with the decoder's own message.
    const auto s = randomState(6, 65);
    EXPECT_THAT([&] { encodeState(s); },
                throwsFormat("saveload: group match count out of range"));
}

TEST(State, SummaryCountsDecidedMatches)
{
    TournamentState s = randomState(7, 5);
    s.koWinners.fill(kNoTeam);
    // The second field is the group-result count, 5; the third counts knockout winners other than
    // kNoTeam, here 0.
    EXPECT_EQ(summaryFields(s), (std::array<uint32_t, 6>{1, 5, 0, s.champion, s.scheduleSeed, s.userTeam}));
    for (size_t k = 0; k < 8; ++k)
        s.koWinners[k] = static_cast<uint32_t>(k);
    EXPECT_EQ(summaryFields(s)[2], 8u);
    // A default state keeps zero arrays: all sixteen count as decided.
    const TournamentState fresh;
    EXPECT_EQ(summaryFields(fresh), (std::array<uint32_t, 6>{1, 0, 16, kNoTeam, 0, kNoTeam}));
}

TEST(State, SlotFolderIsTheDataFolderUserSubfolder)
{
    EXPECT_EQ(defaultSlotDir("/home/u/.local/share/vd26-native"), "/home/u/.local/share/vd26-native/user");
    struct Case {
        std::optional<std::string> xdg, home;
        std::string folder; // empty: the lookup fails
    };
    // A relative XDG_DATA_HOME is not used, so the lookup falls back to HOME/.local/share.
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/vd26-native/user"},
        {std::nullopt, "/home/u", "/home/u/.local/share/vd26-native/user"},
        {"relative/data", "/home/u", "/home/u/.local/share/vd26-native/user"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The other homes are set, so only the data folder can be missing.
        vd26::fixtures::ScopedEnv env({{"XDG_DATA_HOME", c.xdg},
                                       {"HOME", c.home},
                                       {"XDG_CONFIG_HOME", "/x/config"},
                                       {"XDG_STATE_HOME", "/x/state"}});
        // An empty expected folder marks the case with both variables unset, where the lookup
        // throws.
        if (c.folder.empty())
            EXPECT_THAT([] { defaultSlotDir(); },
                        ThrowsMessage<std::runtime_error>(StrEq("neither XDG_DATA_HOME nor HOME is set")));
        else
            EXPECT_EQ(defaultSlotDir(), c.folder);
    }
}
