#include "synthtree/tree_database.hpp"

#include <algorithm>
#include <array>

#include "synthtree/fcdb_writer.hpp"
#include "synthtree/fclg_writer.hpp"
#include "synthtree/gen4_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_fe_setup.hpp"
#include "synthtree/tree_texts.hpp"

namespace vd26::synthtree {

namespace {

constexpr int kLeagues = 5;
constexpr int kTeamsPerLeague = 8;
constexpr int kRosterSize = 20;

// Style codes the teams cycle through, with their line counts (sweepers,
// defenders, midfielders, attackers; always one keeper).
struct Style {
    uint8_t code;
    int lines[4];
};
constexpr Style kStyles[] = {
    {5, {0, 4, 4, 2}}, {0, {1, 4, 4, 1}}, {6, {0, 4, 3, 3}}, {1, {1, 4, 3, 2}},
    {8, {0, 3, 4, 3}}, {3, {1, 3, 4, 2}}, {9, {0, 5, 4, 1}}, {7, {0, 3, 5, 2}},
};

// Each team's strength on the 0..15 scale of the ratings, by team index: a
// league's spread, the first division strongest on average and every division
// holding strong, middling and weak sides. The pairs that play without being
// picked (teams 0 and 1, 0 and 26) are ordinary sides of the middle.
constexpr int kTeamStrength[kLeagues * kTeamsPerLeague] = {
    8, 8, 13, 11, 14, 10, 12, 9, // Division A
    10, 7, 12, 8, 11, 9, 13, 6,  // Division B
    9, 6, 10, 7, 11, 5, 8, 12,   // Division C
    7, 5, 8, 4, 9, 6, 10, 3,     // Division D
    6, 3, 7, 2, 5, 8, 4, 9,      // Division E
};

// A player's level around his team's strength: up to two above or below it,
// so a squad has its stars and its weak links, and the reserves one lower
// than the first eleven. The first-choice keeper is never a weak link: a side
// picks its best keeper, so he stands at his team's strength or above it.
int playerLevel(int strength, int rosterSlot, uint32_t draw)
{
    const int spread = rosterSlot == 0 ? static_cast<int>(draw % 3)      // 0..2
                                       : static_cast<int>(draw % 5) - 2; // -2..2
    return strength + spread + (rosterSlot < 11 ? 0 : -1);
}

// Made-up syllables; names are built from them and never taken from anywhere.
constexpr const char* kOnsets[] = {"Ar", "Bel", "Cor", "Dav", "El", "Fen", "Gar", "Hal", "Ir", "Jov", "Kel", "Lor",
                                   "Mar", "Nol", "Or", "Pel", "Quin", "Ros", "Sel", "Tor", "Ul", "Var", "Wen", "Zal"};
constexpr const char* kEndings[] = {"an", "el", "o", "ic", "us", "en", "ar", "is", "\xE9n", "ov", "ard", "\xE8s"};
constexpr const char* kTownEnds[] = {"holm", "ford", "wick", "stad", "burg", "mouth", "vale", "by"};
constexpr const char* kClubWords[] = {"Athletic", "Rovers", "United", "Town", "City", "Wanderers", "Albion", "Sporting"};

// Deterministic mixing of small integers into pseudo-random bits.
uint32_t mix(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

std::string syllableName(uint32_t seed, bool withEnding)
{
    std::string s = kOnsets[seed % std::size(kOnsets)];
    s += kEndings[(seed >> 8) % std::size(kEndings)];
    if (withEnding)
        s += kEndings[(seed >> 16) % std::size(kEndings)];
    return s;
}

// The formation slots a style uses, ascending: in each line of five the middle
// slot for an odd count, the inner pair from two, the outer pair from four.
std::vector<uint8_t> usedSlots(const Style& style)
{
    std::vector<uint8_t> slots = {0};
    if (style.lines[0] > 0)
        slots.push_back(1);
    for (int line = 0; line < 3; ++line) {
        const int n = style.lines[line + 1];
        const uint8_t base = static_cast<uint8_t>(2 + 5 * line);
        const bool use[5] = {n >= 4, n >= 2, n % 2 == 1, n >= 2, n >= 4};
        for (uint8_t k = 0; k < 5; ++k)
            if (use[k])
                slots.push_back(static_cast<uint8_t>(base + k));
    }
    return slots;
}

// Position codes in roster order: the eleven of the formation, the codes it
// leaves out, then a second keeper, a defender, a midfielder and a forward.
// The record's position field has four bits, so code 16 (the second outer
// forward slot) cannot be stored; no style here plays four forwards.
std::vector<uint8_t> rosterPositions(const Style& style)
{
    std::vector<uint8_t> order = usedSlots(style);
    for (uint8_t code = 0; code < 16; ++code)
        if (std::find(order.begin(), order.end(), code) == order.end())
            order.push_back(code);
    order.insert(order.end(), {0, 4, 9, 14});
    return order;
}

formats::FcdbPlayer makePlayer(uint16_t id, uint8_t position, uint8_t shirt, int level)
{
    formats::FcdbPlayer p;
    p.id = id;
    p.position = position;
    p.shirtNumber = shirt;
    for (size_t a = 0; a < 17; ++a)
        p.attributes[a] = static_cast<uint8_t>(std::clamp<int>(level + int(mix(id, uint32_t(a)) % 5) - 2, 0, 15));
    // Keepers react, defenders tackle, forwards shoot (attribute order of the
    // database: 10 Reaction, 12 Shot Power, 15 Shot Accuracy, 16 Tackle).
    auto lift = [&](size_t a, int by) { p.attributes[a] = static_cast<uint8_t>(std::min(15, p.attributes[a] + by)); };
    if (position == 0)
        lift(10, 4);
    else if (position <= 6)
        lift(16, 3);
    else if (position >= 12) {
        lift(12, 3);
        lift(15, 3);
    }
    const uint32_t look = mix(id, 99);
    p.face = static_cast<uint8_t>(look % 32);
    p.hair = static_cast<uint8_t>((look >> 5) % 16);
    p.facialHair = static_cast<uint8_t>((look >> 9) % 8);
    p.lookA = static_cast<uint8_t>((look >> 12) % 4);
    p.lookB = static_cast<uint8_t>((look >> 14) % 4);
    p.value32 = static_cast<uint16_t>(look >> 16);
    p.value32Wide = p.value32;
    p.value24 = static_cast<uint8_t>(shirt <= 16 ? 1 : 0);
    uint32_t sum = 0;
    for (uint8_t a : p.attributes)
        sum += 4u * a + 39u;
    p.rating = static_cast<uint8_t>(sum / 17);
    return p;
}

// Three capitals, as a scoreboard shows a club: the town's first three
// letters, or its first two and a later one where another club took those.
std::string threeLetters(const std::string& town, const std::vector<formats::FcdbTeamName>& taken)
{
    const auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        return s;
    };
    const auto free = [&](const std::string& a) {
        return std::none_of(taken.begin(), taken.end(),
                            [&](const formats::FcdbTeamName& t) { return t.abbreviation == a; });
    };
    for (size_t j = 2; j < town.size(); ++j) {
        const std::string a = upper(town.substr(0, 2) + town[j]);
        if (free(a))
            return a;
    }
    for (size_t j = 1; j + 1 < town.size(); ++j)
        for (size_t k = j + 1; k < town.size(); ++k) {
            const std::string a = upper(std::string{town[0], town[j], town[k]});
            if (free(a))
                return a;
        }
    return upper(town.substr(0, 3));
}

SyntheticLeague buildLeague()
{
    SyntheticLeague out;
    out.db.schema = formats::FcdbSchema::Layout68;
    for (int l = 0; l < kLeagues; ++l) {
        out.db.leagues.push_back({static_cast<uint16_t>(l), static_cast<uint16_t>(kTeamsPerLeague), 0,
                                  static_cast<uint8_t>(l == 0), {}});
        out.leagueNames.push_back("Division " + std::string(1, static_cast<char>('A' + l)));
    }
    for (int i = 0; i < kLeagues * kTeamsPerLeague; ++i) {
        const Style& style = kStyles[i % std::size(kStyles)];
        formats::FcdbTeam t;
        // Ids differ from indices on purpose; they are the head-to-head
        // list's (ids 6 to 45), so every team of the front end's pool has a
        // name, a flag and a squad.
        t.id = static_cast<uint16_t>(45 - i);
        t.styleCode = style.code;
        t.kit = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i % 23), static_cast<uint8_t>((i * 7 + 3) % 23),
                 static_cast<uint8_t>((i * 11 + 5) % 23)};
        for (size_t v = 0; v < t.values.size(); ++v)
            t.values[v] = static_cast<uint8_t>(mix(uint32_t(i), uint32_t(v)) % 4);
        t.shared180 = static_cast<uint8_t>(i);
        const auto positions = rosterPositions(style);
        for (int k = 0; k < kRosterSize; ++k) {
            const uint16_t id = static_cast<uint16_t>(1000 + kRosterSize * i + k);
            t.roster.push_back(id);
            const int level = playerLevel(kTeamStrength[i], k, mix(id, 31));
            formats::FcdbPlayer p = makePlayer(id, positions[k], static_cast<uint8_t>(k + 1), level);
            if (i == kSquadTeamIndex) {
                // The squad grid's pictures: aggression 12, 10, 8 in turn (red
                // card, yellow card, none), a status flag of 0 on every fifth
                // player, and one shirt 0.
                p.attributes[0] = static_cast<uint8_t>(12 - 2 * (k % 3));
                p.value24 = k % 5 == 0 ? 0 : 1;
                if (k == 3)
                    p.shirtNumber = 0;
            }
            out.db.players.push_back(p);
            const uint32_t seed = mix(id, 7);
            out.playerNames.push_back(syllableName(seed, false) + " " + syllableName(seed >> 3, true));
        }
        t.rosterCount = static_cast<uint8_t>(t.roster.size());
        out.db.leagues[i / kTeamsPerLeague].teamIds.push_back(t.id);
        out.db.teams.push_back(std::move(t));

        const uint32_t seed = mix(uint32_t(i), 1234);
        std::string town = kOnsets[seed % std::size(kOnsets)];
        town += kTownEnds[(seed >> 8) % std::size(kTownEnds)];
        const std::string abbreviation = threeLetters(town, out.teamNames);
        out.teamNames.push_back({abbreviation, town.substr(0, 11),
                                 town + " " + kClubWords[(seed >> 16) % std::size(kClubWords)]});
    }
    return out;
}

} // namespace

const SyntheticLeague& syntheticLeague()
{
    static const SyntheticLeague league = buildLeague();
    return league;
}

// Synthetic team database, name and string tables, formation tables.
void addDatabase(TreeBuilder& tree)
{
    const SyntheticLeague& league = syntheticLeague();
    tree.file("COMMON/FCDB.DBI", writeFcdb(league.db));
    tree.file("COMMON/FCDB_ENG.DBI", writeStr0(league.leagueNames, league.teamNames));
    tree.file("COMMON/FCDBPENG.DBI", writeStr1(league.playerNames));
    tree.file("COMMON/FCENG.BIN", writeFclg(syntheticTexts(), true));
    // Packed as a whole, as the loader must unpack it before reading the directory.
    tree.file("COMMON/GEN4TBLS.VIV", gen4Archive(gen4Members(syntheticGen4Tables()), true));
}

} // namespace vd26::synthtree
