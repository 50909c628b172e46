#include "formats/bnk.hpp"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

// Slots may share a header and headers may overlap, so neither what a
// directory holds nor the header bytes its parse walks is bounded by the
// bank's size alone. Together they are held to a budget no real bank
// approaches: 64 times the bank's size plus 1 MiB.
constexpr uint64_t kBudgetPerBankByte = 64;
constexpr uint64_t kBudgetFloor = uint64_t{1} << 20;

// Non-empty slots of the table, up to where the bank ends.
size_t usedSlots(std::span<const uint8_t> data, size_t table, uint16_t count)
{
    size_t used = 0;
    for (size_t p = table; p + 4 <= data.size() && (p - table) / 4 < count; p += 4)
        used += (data[p] | data[p + 1] | data[p + 2] | data[p + 3]) != 0;
    return used;
}

} // namespace

Bnk Bnk::parse(std::span<const uint8_t> data)
{
    if (data.size() < 4 || std::memcmp(data.data(), "BNKl", 4) != 0)
        throw FormatError("not a BNKl bank");
    Reader r(data);
    Bnk bank;
    r.seek(4);
    bank.version = r.u8();
    r.seek(6);
    bank.count = r.u16le();
    bank.headerValue = r.u32le();
    size_t table = 0;
    if (bank.version == 2)
        table = 12;
    else if (bank.version == 4)
        table = 20;
    else
        throw FormatError(format("BNKl version {} not used by Vendaro", bank.version));
    r.seek(table);
    const uint64_t budget = kBudgetPerBankByte * data.size() + kBudgetFloor;
    uint64_t spent = 0;
    auto spend = [&](uint32_t slot, uint64_t bytes) {
        spent += bytes;
        if (spent > budget)
            throw FormatError(format("BNK sound {}: the directory passes its budget of {} bytes for a {}-byte bank",
                                     slot, budget, data.size()));
    };
    bank.sounds.reserve(std::min<size_t>(usedSlots(data, table, bank.count), budget / sizeof(BnkSound)));
    std::map<size_t, size_t> parsedAt;  // header offset -> the first sound parsed there
    for (uint32_t i = 0; i < bank.count; ++i) {
        const size_t p = table + 4 * size_t{i};
        r.seek(p);
        const uint32_t v = r.u32le();
        if (v == 0)
            continue;
        const uint64_t at = uint64_t{p} + v;
        if (at > data.size())
            throw FormatError(format("seek to {} past end ({})", at, data.size()));
        const auto same = parsedAt.find(static_cast<size_t>(at));
        if (same != parsedAt.end()) {
            // A header shared with an earlier slot: parsed once, copied within the budget.
            const PtHeader& header = bank.sounds[same->second].header;
            spend(i, sizeof(BnkSound) + header.tags.size() * sizeof(PtTag));
            BnkSound copy{i, static_cast<size_t>(at), header};
            bank.sounds.push_back(std::move(copy));
            continue;
        }
        BnkSound sound{i, static_cast<size_t>(at), PtHeader::parse(data, static_cast<size_t>(at))};
        if (!sound.header.dataOffset)
            throw FormatError(format("BNK sound {} has no data offset (tag 0x88)", i));
        spend(i, sizeof(BnkSound) + sound.header.tags.capacity() * sizeof(PtTag) + sound.header.length);
        parsedAt.emplace(sound.offset, bank.sounds.size());
        bank.sounds.push_back(std::move(sound));
    }
    return bank;
}

Pcm Bnk::decode(std::span<const uint8_t> data, const BnkSound& sound)
{
    const uint64_t d = sound.header.dataOffset.value_or(uint64_t{data.size()} + 1);
    if (d > data.size())
        throw FormatError(format("BNK sound {}: data offset {} past end", sound.index, d));
    return decodePtData(sound.header, data.subspan(static_cast<size_t>(d)), format("BNK sound {}", sound.index));
}

const BnkSound* Bnk::find(uint32_t slot) const
{
    for (const auto& s : sounds)
        if (s.index == slot)
            return &s;
    return nullptr;
}

} // namespace vd26::formats
