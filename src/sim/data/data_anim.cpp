// Animation inputs of a match: the sequence table, the clips of the archive,
// the player rig and the locomotion and skill-move choice tables.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "core/ascii.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/big.hpp"
#include "formats/pcmd.hpp"
#include "formats/refpack.hpp"
#include "sim/anim/anim.hpp"
#include "sim/data/data.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim {

namespace {

constexpr size_t kSeqRecordSize = 20;
constexpr size_t kNameEntrySize = 24;
constexpr size_t kMaxClipName = 10;
// A member this short cannot hold the header words the simulation reads.
constexpr size_t kMinClipBytes = 18;

AnimSeq readSeq(Reader& r, uint64_t nameTable, size_t clipCount)
{
    AnimSeq s;
    s.wordA = r.u16le();
    s.wordB = r.u16le();
    s.fallback = r.u16le();
    s.wordC = r.u16le();
    const uint64_t ref = r.u32le();
    // The record names its clip by the file offset of the clip's name entry.
    if (ref >= nameTable && (ref - nameTable) % kNameEntrySize == 0 &&
        (ref - nameTable) / kNameEntrySize < clipCount)
        s.clip = static_cast<int32_t>((ref - nameTable) / kNameEntrySize);
    s.markA = r.u16le();
    s.markB = r.u16le();
    s.flags = r.u32le();
    return s;
}

// The member name's base part, as clip names are matched: after the last
// folder separator, before the first '.', at most ten characters.
std::string_view clipBaseName(std::string_view member)
{
    const size_t slash = member.find_last_of("/\\");
    if (slash != std::string_view::npos)
        member.remove_prefix(slash + 1);
    member = member.substr(0, member.find('.'));
    return member.substr(0, kMaxClipName);
}

bool sameName(std::string_view a, std::string_view b)
{
    return asciiEqualNoCase(a, b);
}

// Reads the header words and the base channels of every key into `clip`; true
// when all keys were there. A clip cut short keeps what was written.
bool readRootTrack(AnimClip& clip, std::span<const uint8_t> bytes)
{
    const formats::AnimHeader h = formats::AnimHeader::read(bytes);
    clip.frameCount = h.keyCount;
    clip.mark0 = h.mark0;
    clip.mark1 = h.mark1;
    clip.mark2 = h.mark2;
    clip.flags = h.flags;
    clip.rootTrack.clear();
    // The walk reads the stored base channels only, so a clip whose full
    // decode fails still has its root motion and contact points.
    return formats::readAnimBaseKeys(bytes, clip.frameCount, clip.rootTrack);
}

void loadClips(AnimData& anim, std::span<const uint8_t> archiveBytes)
{
    const Bytes unpacked = formats::refpack::decompressIfNeeded(archiveBytes);
    const formats::BigArchive archive = formats::BigArchive::parse(unpacked, false);
    for (const formats::BigEntry& entry : archive.entries) {
        const std::string_view base = clipBaseName(entry.name);
        auto clip = std::find_if(anim.clips.begin(), anim.clips.end(),
                                 [&](const AnimClip& c) { return !c.loaded && sameName(c.name, base); });
        if (clip == anim.clips.end())
            continue;
        const Bytes bytes =
            formats::refpack::decompressIfNeeded(formats::BigArchive::payload(unpacked, entry));
        if (bytes.size() < kMinClipBytes)
            continue;
        if (!readRootTrack(*clip, bytes))
            continue;
        // A member whose full parse fails is damaged data: its sequences fall
        // back to others rather than play keys the drawing side cannot show.
        try {
            clip->payload = std::make_shared<const formats::AnimClip>(formats::AnimClip::parse(bytes));
            clip->loaded = true;
        } catch (const FormatError&) {
        }
    }
}

void loadRig(MatchData& staged, const std::filesystem::path& root)
{
    const std::filesystem::path file = findCaseInsensitive(root, "INGAME/PLAYER/MODELS/HIG_30.PC");
    if (file.empty())
        return;
    try {
        const formats::PcmdModel model = formats::PcmdModel::parse(readFile(file));
        staged.playerRig = formats::PlayerRig::fromModel(model);
        staged.playerRigLoaded = true;
    } catch (const std::exception&) {
        // The rig only poses bodies; without it their users fall back.
    }
}

// Clip length in 1/256 tick: frame duration times the frames after the first.
int32_t clipSpan(const AnimClip& clip)
{
    return static_cast<int32_t>(int64_t{512} << (clip.flags & 1)) * (int32_t{clip.frameCount} - 1);
}

// Marks of a sequence may not run past its clip; a clamped mark is even.
void clampMark(uint16_t& mark, int32_t limit)
{
    if (int32_t{mark} > limit)
        mark = static_cast<uint16_t>(limit & ~1);
}

void clampMarks(AnimData& anim)
{
    for (AnimSeq& seq : anim.sequences) {
        if (seq.clip < 0 || static_cast<size_t>(seq.clip) >= anim.clips.size())
            continue;
        const AnimClip& clip = anim.clips[static_cast<size_t>(seq.clip)];
        if (!clip.loaded && !(seq.flags & kSeqAlwaysPlayable))
            continue;
        const int32_t x = clipSpan(clip);
        const int32_t whole = x >> 8;
        const int32_t half = x >> 9;
        const int32_t m = clip.mark0;
        const int32_t e = clip.mark1 - 2;
        if (m < 0 && e < 0) {
            if (whole <= m) {
                seq.markA = static_cast<uint16_t>(m & ~1);
                if (whole <= e)
                    seq.markB = static_cast<uint16_t>(e & ~1);
                else
                    clampMark(seq.markB, half);
                continue;
            }
            clampMark(seq.markA, half);
        } else {
            seq.flags |= kSeqClipHasMark;
            clampMark(seq.markA, whole <= m ? m : half);
        }
        clampMark(seq.markB, whole <= e ? e : half);
    }
}

// Root point of a clip at a time in 1/256 tick, in 16.16, sampled as the
// animation engine samples it.
Vec3 rootPointAt(const AnimClip& clip, int32_t time)
{
    return clipPoint(clip, time, false, false);
}

// Average ground speed of a clip over its length, 16.16 units per tick / 32.
uint16_t clipSpeed(const AnimData& anim, int32_t clipIndex)
{
    if (clipIndex < 0 || static_cast<size_t>(clipIndex) >= anim.clips.size())
        return 0;
    const AnimClip& clip = anim.clips[static_cast<size_t>(clipIndex)];
    const int32_t x = clipSpan(clip);
    if (x <= 0)
        return 0;
    const Vec3 a = rootPointAt(clip, 0);
    const Vec3 b = rootPointAt(clip, x);
    const int32_t dx = b.x - a.x;
    const int32_t dz = b.z - a.z;
    const int32_t length = Math_length(std::abs(dx) >> 16, std::abs(dz) >> 16);
    // The divisor wraps in 32 bits: a clip of 2^24 / 256 ticks or any multiple
    // of that length would divide by zero, and it gets no speed instead.
    const auto divisor = static_cast<int32_t>(static_cast<uint32_t>(x) << 8);
    if (divisor == 0)
        return 0;
    const auto numerator = static_cast<int32_t>(static_cast<uint32_t>(length) << 16);
    const int32_t whole = numerator / divisor;
    const int32_t rest = numerator % divisor;
    const auto fraction = static_cast<int32_t>((int64_t{rest} * 65536) / divisor);
    const auto sum = static_cast<int32_t>((static_cast<uint32_t>(whole) << 16) + static_cast<uint32_t>(fraction));
    return static_cast<uint16_t>(sum >> 5);
}

// Looks sequence ids up for the choice tables; every id is checked against
// the table before its record is read, and the first bad one is remembered.
class SeqLookup {
public:
    explicit SeqLookup(const AnimData& anim) : anim_(anim) {}

    const std::string& error() const { return error_; }

    bool playable(AnimSeqId id) const
    {
        const AnimSeq& s = anim_.sequences[id];
        if (s.flags & kSeqAlwaysPlayable)
            return true;
        return s.clip >= 0 && static_cast<size_t>(s.clip) < anim_.clips.size() &&
               anim_.clips[static_cast<size_t>(s.clip)].loaded;
    }

    const AnimSeq& seq(AnimSeqId id) const { return anim_.sequences[id]; }

    // The id of a table entry, when the table holds it.
    std::optional<AnimSeqId> entry(AnimSeqId id, const char* table, int row, int column)
    {
        if (id < anim_.sequences.size())
            return id;
        fail(format("{}[{}][{}] names sequence {}, but the sequence table has {} records", table, row, column, id,
                    anim_.sequences.size()));
        return std::nullopt;
    }

    // The fallback of a sequence, when the table holds it.
    std::optional<AnimSeqId> fallback(AnimSeqId id)
    {
        const AnimSeqId f = anim_.sequences[id].fallback;
        if (f < anim_.sequences.size())
            return f;
        fail(format("sequence {} falls back to sequence {}, but the sequence table has {} records", id, f,
                    anim_.sequences.size()));
        return std::nullopt;
    }

    // One level of resolution: the id when playable, else its fallback.
    std::optional<AnimSeqId> resolve(AnimSeqId id) { return playable(id) ? std::optional<AnimSeqId>(id) : fallback(id); }

private:
    void fail(std::string message)
    {
        if (error_.empty())
            error_ = std::move(message);
    }

    const AnimData& anim_;
    std::string error_;
};

// Fills the choice tables of `staged` from their initial values resolved
// against its sequences; false at the first id outside the table.
bool buildChoiceTables(MatchData& staged, std::string& error)
{
    const AnimData& anim = staged.animData;
    SeqLookup lookup(anim);
    staged.gaitTypes = kInitialGaitTypes;
    staged.locomotionTurnNeg = kInitialLocomotionTurnNeg;
    staged.locomotionTurnPos = kInitialLocomotionTurnPos;
    staged.skillMoves = kInitialSkillMoves;
    staged.skillMovesAlt = kInitialSkillMovesAlt;

    bool ok = true;
    auto resolveEntry = [&](AnimSeqId& id, const char* table, int r, int c) {
        const auto in = lookup.entry(id, table, r, c);
        const auto out = in ? lookup.resolve(*in) : std::nullopt;
        if (out)
            id = *out;
        ok = ok && out.has_value();
        return out;
    };

    for (int r = 0; r < kAnimRows && ok; ++r) {
        for (int c = 0; c < kAnimColumns && ok; ++c) {
            resolveEntry(staged.locomotionTurnNeg[r][c], "locomotionTurnNeg", r, c);
            resolveEntry(staged.locomotionTurnPos[r][c], "locomotionTurnPos", r, c);

            LocomotionEntry& loco = staged.locomotion[r][c];
            loco = {kInitialLocomotion[r][c], 0};
            const auto stored = resolveEntry(loco.seq, "locomotion", r, c);
            if (!stored)
                break;
            std::optional<AnimSeqId> measured = stored;
            if (!lookup.playable(*stored))
                measured = lookup.fallback(*stored);
            if (!measured) {
                ok = false;
                break;
            }
            loco.speed = clipSpeed(anim, lookup.seq(*measured).clip);
        }
    }
    for (SeqTable* table : {&staged.skillMoves, &staged.skillMovesAlt}) {
        const char* name = table == &staged.skillMoves ? "skillMoves" : "skillMovesAlt";
        for (int r = 0; r < kAnimRows && ok; ++r) {
            for (int c = 0; c < kAnimColumns && ok; ++c) {
                AnimSeqId& id = (*table)[r][c];
                if (id == kNoSkillMove)
                    continue;
                const auto resolved = resolveEntry(id, name, r, c);
                // Locomotion is never offered as a skill move.
                if (resolved && (lookup.seq(*resolved).flags & kSeqLocomotion))
                    id = kNoSkillMove;
            }
        }
    }
    if (!ok)
        error = lookup.error();
    return ok;
}

} // namespace

bool parseAnimSeqTable(AnimData& anim, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 8)
        return false;
    Reader r(bytes);
    const uint32_t count = r.u32le();
    const uint32_t nameTable = r.u32le();
    if (bytes.size() < std::max<uint64_t>(8 + uint64_t{count} * kSeqRecordSize, nameTable))
        return false;

    AnimData out;
    // Name entries run to the first empty one or to the end of the file.
    for (uint64_t at = nameTable; bytes.size() - at >= kNameEntrySize; at += kNameEntrySize) {
        r.seek(at);
        const auto entry = r.bytes(kMaxClipName);
        if (entry[0] == 0)
            break;
        const auto end = std::find(entry.begin(), entry.end(), uint8_t{0});
        out.clips.emplace_back().name.assign(entry.begin(), end);
    }
    out.sequences.reserve(count);
    r.seek(8);
    for (uint32_t i = 0; i < count; ++i)
        out.sequences.push_back(readSeq(r, nameTable, out.clips.size()));
    anim = std::move(out);
    return true;
}

bool loadMatchAnimData(MatchData& data, const std::filesystem::path& root, std::string* why)
{
    auto fail = [&](std::string message) {
        if (why)
            *why = std::move(message);
        return false;
    };
    const std::filesystem::path seqFile = findCaseInsensitive(root, "COMMON/AISEQS.TBI");
    if (seqFile.empty())
        return fail("COMMON/AISEQS.TBI not found under " + root.string());
    const std::filesystem::path clipFile = findCaseInsensitive(root, "COMMON/ANIM.MO");
    if (clipFile.empty())
        return fail("COMMON/ANIM.MO not found under " + root.string());

    // Everything is built aside and taken over only when all of it loaded.
    auto staged = std::make_unique<MatchData>();
    if (!parseAnimSeqTable(staged->animData, readFile(seqFile)))
        return fail("AISEQS.TBI is shorter than its sequence records or name table");
    loadClips(staged->animData, readFile(clipFile));
    loadRig(*staged, root);
    clampMarks(staged->animData);
    std::string error;
    if (!buildChoiceTables(*staged, error))
        return fail("AISEQS.TBI: " + error);

    data.animData = std::move(staged->animData);
    data.gaitTypes = staged->gaitTypes;
    data.locomotion = staged->locomotion;
    data.locomotionTurnNeg = staged->locomotionTurnNeg;
    data.locomotionTurnPos = staged->locomotionTurnPos;
    data.skillMoves = staged->skillMoves;
    data.skillMovesAlt = staged->skillMovesAlt;
    data.playerRig = staged->playerRig;
    data.playerRigLoaded = staged->playerRigLoaded;
    return true;
}

} // namespace vd26::sim
