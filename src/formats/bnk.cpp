#include "formats/bnk.hpp"

#include <cstring>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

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
    for (uint32_t i = 0; i < bank.count; ++i) {
        const size_t p = table + 4 * size_t{i};
        r.seek(p);
        const uint32_t v = r.u32le();
        if (v == 0)
            continue;
        const uint64_t at = uint64_t{p} + v;
        if (at > data.size())
            throw FormatError(format("seek to {} past end ({})", at, data.size()));
        BnkSound sound{i, static_cast<size_t>(at), PtHeader::parse(data, static_cast<size_t>(at))};
        if (!sound.header.dataOffset)
            throw FormatError(format("BNK sound {} has no data offset (tag 0x88)", i));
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
