#pragma once
// This folder: the match data (team sheets, formation tables, animation
// data) and its loaders.
//
// The read-only inputs of a match: the two team sheets, the formation tables
// of COMMON/GEN4TBLS.VIV and the animation data (the sequence table of
// COMMON/AISEQS.TBI, the clips of COMMON/ANIM.MO, the player rig and the
// engine's choice tables). A World points at one MatchData, which must outlive
// it and must not change while the match runs.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/anim.hpp"
#include "formats/fcdb.hpp"
#include "sim/data/data_tables.hpp"

namespace vd26::sim {

// One side of a match: a copy of its database team and of its players in
// roster order.
struct TeamSheet {
    formats::FcdbTeam team;
    std::vector<formats::FcdbPlayer> players;
};

// The attribute code reads a squad member as a 60-byte player record by byte
// offset. The database fills those offsets as follows:
//
//   offset 4        the player's quality, FcdbPlayer::rating (39..99)
//   offsets 11..27  attribute i (0..16) at offset 11 + i, in the database's
//                   attribute order: 11 Aggression, 12 Acceleration,
//                   13 Attack Bias, 14 Agility, 15 Ball Control, 16 Awareness,
//                   17 Fitness, 18 Creativity, 19 Passing, 20 Heading,
//                   21 Reaction, 22 Pass Bias, 23 Shot Power, 24 Shot Bias,
//                   25 Speed (the pace byte), 26 Shot Accuracy, 27 Tackle
//   offset 48       the position code, FcdbPlayer::position (0 = goalkeeper;
//                   non-zero marks an outfield member)
//   any other       0
//
// A squad index at or past the sheet's players also reads 0.
uint8_t sheetByte(const TeamSheet& sheet, size_t squadIndex, unsigned offset);

// One record of the sequence table.
struct AnimSeq {
    uint16_t wordA = 0;
    uint16_t wordB = 0;
    AnimSeqId fallback = 0; // the sequence used when this one is not playable
    uint16_t wordC = 0;
    int32_t clip = -1;     // index into AnimData::clips, -1 none
    uint16_t markA = 0;
    uint16_t markB = 0;
    uint32_t flags = 0;
};

// Sequence flags the loader reads or sets.
inline constexpr uint32_t kSeqLocomotion = 0x1;
inline constexpr uint32_t kSeqClipHasMark = 0x40;
inline constexpr uint32_t kSeqAlwaysPlayable = 0x80;
inline constexpr uint32_t kSeqMirrored = 0x8000;

// One named clip of the sequence table with what the simulation reads of its
// ANIM member: the header words and the nine base channels of every key.
struct AnimClip {
    std::string name; // at most 10 characters
    bool loaded = false;
    uint16_t frameCount = 0;
    uint16_t flags = 0; // bit 0: a key lasts 4 ticks instead of 2
    int16_t mark0 = -1;
    int16_t mark1 = -1;
    int16_t mark2 = -1;
    std::vector<std::array<int16_t, 9>> rootTrack;
    std::shared_ptr<const formats::AnimClip> payload; // empty: draw as missing
};

struct AnimData {
    std::vector<AnimSeq> sequences;
    std::vector<AnimClip> clips;
};

struct LocomotionEntry {
    AnimSeqId seq = 0;
    uint16_t speed = 0; // average ground speed, 16.16 units per tick / 32
};

using LocomotionTable = std::array<std::array<LocomotionEntry, kAnimColumns>, kAnimRows>;

struct MatchData {
    std::array<TeamSheet, 2> sheets; // 0 home, 1 away
    std::string header;
    std::string prefix = "G98";
    std::array<uint8_t, 68> ko{};
    std::array<uint8_t, 20332> pl{};
    std::array<uint8_t, 136> pk{};
    std::array<uint8_t, 20332> fk{};
    std::array<uint8_t, 100> at{};
    std::array<uint8_t, 20> df{};
    bool hasAtDf = false;
    AnimData animData;
    GaitTable gaitTypes{};
    LocomotionTable locomotion{};
    SeqTable locomotionTurnNeg{};
    SeqTable locomotionTurnPos{};
    SeqTable skillMoves{};
    SeqTable skillMovesAlt{};
    formats::PlayerRig playerRig;
    bool playerRigLoaded = false;
};

// Team `teamIndex` of the database with copies of its rostered players.
// Throws std::runtime_error "team index out of range".
TeamSheet makeTeamSheet(const formats::FcdbDatabase& db, unsigned teamIndex);

// COMMON/FCDB.DBI of the tree in the 68-byte layout. Throws
// std::runtime_error "FCDB.DBI not found under <root>", readFile's errors and
// FormatError.
formats::FcdbDatabase loadFcdb(const std::filesystem::path& root);

// Fills the GEN4TBLS members of `data`; false, with `data` untouched, when the
// archive is missing, unreadable or malformed.
bool loadFormationTables(MatchData& data, const std::filesystem::path& root);

// Replaces the sequences and clips from an AISEQS.TBI image; false, with
// `anim` untouched, when the image is too small for its own counts.
bool parseAnimSeqTable(AnimData& anim, const std::vector<uint8_t>& bytes);

// Fills the animation members of `data` from the tree. False when the sequence
// table or the clip archive is missing, when the table is too short for its
// counts, or when a sequence id the choice tables need (directly or as a
// fallback) lies outside the table; the animation members are then left as
// they were and `why`, when given, says what failed. An unreadable file, a
// malformed archive or a member that fails to unpack throws.
bool loadMatchAnimData(MatchData& data, const std::filesystem::path& root, std::string* why = nullptr);

} // namespace vd26::sim
