/*
 * Tests OptionsSave, a block of kSize (132) bytes. parse checks the length first, then the two
 * magic words, then the language byte at 0x23, and decodes members little-endian at fixed offsets.
 * serialize returns the raw bytes, and edits to members reach those bytes only after syncToRaw.
 * defaults builds a block of magic, zeros and a given language. A patterned buffer with no two
 * bytes alike makes any misplaced read or write change the compared result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "core/format.hpp"
#include "fixtures/expect.hpp"
#include "formats/options_save.hpp"

using vd26::fixtures::throwsFormat;
using vd26::formats::OptionsSave;

namespace {

// Two copies of one four-byte group, read by parse as two little-endian words; the expected
// messages below print them as 5a41524e.
std::vector<uint8_t> magic() { return {'N', 'R', 'A', 'Z', 'N', 'R', 'A', 'Z'}; }

// A valid block whose every byte past the magic differs, so a byte moved or
// rewritten by mistake shows. The language byte stays in range.
std::vector<uint8_t> patterned(size_t size = OptionsSave::kSize)
{
    std::vector<uint8_t> b(size);
    // Byte i is i*7+1 mod 256, and since 7 is odd no value repeats within 256 bytes, so the 132-
    // and 200-byte blocks used here hold distinct bytes.
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 1);
    const auto m = magic();
    std::copy(m.begin(), m.end(), b.begin());
    // The pattern would put 35*7+1 = 246 here, outside the accepted languages, so it is set to 5.
    b[0x23] = 5;
    return b;
}

std::string sha256(const std::vector<uint8_t>& bytes)
{
    // Sized for the largest digest; EVP_Digest writes the real length, 32 for SHA-256, into
    // length.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < length; ++i)
        hex += vd26::format("{:02x}", digest[i]);
    return hex;
}

} // namespace

TEST(OptionsSave, RejectsLengthMagicAndLanguageInThatOrder)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // The first magic word stays intact, so the message shows which word differs.
    auto secondWordZero = patterned();
    std::fill(secondWordZero.begin() + 4, secondWordZero.begin() + 8, 0);
    auto language9 = patterned();
    language9[0x23] = 9;
    // Both too short and with bad magic; the expected message names only the length, so length is
    // checked first.
    auto shortAndWrong = patterned(131);
    shortAndWrong[0] = 'X';
    // Bad language and bad magic together; the message names the magic, which proves it is checked
    // before the language.
    auto badMagicAndLanguage = language9;
    // Byte 7 is the high byte of the second word, so 'Q' turns 5a41524e into 5141524e.
    badMagicAndLanguage[7] = 'Q';
    const Case cases[] = {
        {"131 bytes", patterned(131), "options.sav: 131 bytes, need 132"},
        {"empty", {}, "options.sav: 0 bytes, need 132"},
        {"length before magic", shortAndWrong, "options.sav: 131 bytes, need 132"},
        {"second word zero", secondWordZero, "options.sav: bad magic 5a41524e/00000000"},
        {"magic before language", badMagicAndLanguage, "options.sav: bad magic 5a41524e/5141524e"},
        {"language 9", language9, "options.sav: language byte 9 out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { OptionsSave::parse(c.bytes); }, throwsFormat(c.message));
    }
    // 8 is the largest language parse accepts, since 9 is refused above.
    auto language8 = patterned();
    language8[0x23] = 8;
    EXPECT_EQ(OptionsSave::parse(language8).language, 8);
}

TEST(OptionsSave, DecodesMembersAndWritesBackEveryOtherByteUnchanged)
{
    // Input longer than kSize parses, and serialize returns only its first kSize bytes, which is
    // why the buffer is cut before comparing.
    auto bytes = patterned(200);
    const auto block = OptionsSave::parse(bytes);
    bytes.resize(OptionsSave::kSize);
    EXPECT_EQ(block.serialize(), bytes);

    // Members sit little-endian at their offsets.
    EXPECT_EQ(block.stadium, bytes[8] | bytes[9] << 8);
    // The day/night setting is a single byte at 0x0A, right after the 16-bit stadium at 8..9.
    EXPECT_EQ(block.dayNight, bytes[0x0A]);
    EXPECT_EQ(block.gameSpeed, 0xA29B948Du); // bytes 0x14.. are 7i+1: 8D 94 9B A2
    EXPECT_EQ(block.language, 5);
    // cameraMode holds 4-byte entries, so entry 5 sits at 0x78 and entry 0 at 0x64.
    EXPECT_EQ(block.cameraMode[5], static_cast<uint32_t>(bytes[0x78] | bytes[0x79] << 8 |
                                                         bytes[0x7A] << 16 | bytes[0x7B] << 24));

    // A full sync of unchanged members is the identity too.
    auto synced = block;
    // Writing every unchanged member back over the raw bytes must not disturb any byte.
    synced.syncToRaw();
    EXPECT_EQ(synced.serialize(), bytes);
}

TEST(OptionsSave, EditsReachTheBlockOnlyThroughSyncToRaw)
{
    auto block = OptionsSave::parse(patterned());
    const auto before = block.serialize();
    block.stadium = 7;
    block.dayNight = 1;
    block.halfLength = 45;
    block.cameraMode[2] = 6;
    // serialize still returns the parsed bytes, because the edits live only in the members until
    // syncToRaw.
    EXPECT_EQ(block.serialize(), before);

    block.syncToRaw();
    const auto after = block.serialize();
    const auto again = OptionsSave::parse(after);
    EXPECT_EQ(again.stadium, 7);
    EXPECT_EQ(again.dayNight, 1);
    EXPECT_EQ(again.halfLength, 45u);
    EXPECT_EQ(again.cameraMode[2], 6u);
    // Stadium 7 is stored as the two bytes 7, 0 and dayNight follows at 0x0A.
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 8, after.begin() + 11), (std::vector<uint8_t>{7, 0, 1}));
    // Only the four members' bytes changed.
    std::vector<size_t> changed;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.push_back(i);
    // The allowed ranges are stadium and dayNight (8..0x0A), halfLength (0x24..0x27) and
    // cameraMode[2] (0x6C..0x6F).
    for (size_t i : changed)
        EXPECT_TRUE((i >= 8 && i <= 0x0A) || (i >= 0x24 && i < 0x28) || (i >= 0x6C && i < 0x70)) << i;
}

TEST(OptionsSave, DefaultsAreTheMagicZerosAndTheLanguage)
{
    auto block = OptionsSave::defaults(3);
    std::vector<uint8_t> expected = magic();
    expected.resize(OptionsSave::kSize, 0);
    expected[0x23] = 3;
    EXPECT_EQ(block.serialize(), expected);
    // Pins the exact 132 bytes of a default block with language 3.
    EXPECT_EQ(sha256(block.serialize()), "666f0b3f8a13f53b02929b2a150f2c50b893ce485fd3977499157b0d3cc5b435");

    block.stadium = 7;
    block.dayNight = 1;
    block.halfLength = 45;
    block.cameraMode[2] = 6;
    block.syncToRaw();
    EXPECT_EQ(sha256(block.serialize()), "654b55ff00a633f705677d4b960ea1f50c6043c6250c88fdc10323d674bdac14");

    // Any language is accepted here, though parse would refuse it.
    EXPECT_EQ(OptionsSave::defaults(200).serialize()[0x23], 200);
}
