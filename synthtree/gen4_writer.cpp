/*
 * Turns formation tables into named archive members and packs them into a BIG archive. gen4Members
 * names each table by the prefix plus a fixed suffix, and gen4Archive adds them to a BigWriter in
 * that order.
 */
#include "synthtree/gen4_writer.hpp"

#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"

namespace vd26::synthtree {

std::vector<Gen4Member> gen4Members(const formats::Gen4Tables& t)
{
    const std::string& p = t.prefix;
    std::vector<Gen4Member> members = {
        {p + "HD", {t.header.begin(), t.header.end()}},
        {p + "KO.FMT", {t.ko.begin(), t.ko.end()}},
        {p + "PL.FMT", {t.pl.begin(), t.pl.end()}},
        {p + "PK.FMT", {t.pk.begin(), t.pk.end()}},
        {p + "FK.FMT", {t.fk.begin(), t.fk.end()}},
    };
    if (t.hasAtDf) {
        members.push_back({p + "AT.FMT", {t.at.begin(), t.at.end()}});
        members.push_back({p + "DF.FMT", {t.df.begin(), t.df.end()}});
    }
    return members;
}

std::vector<uint8_t> gen4Archive(const std::vector<Gen4Member>& members, bool packed)
{
    BigWriter big;
    for (const auto& m : members)
        big.add(m.name, m.bytes);
    const auto bytes = big.build();
    // Packing applies to the finished archive as one block, not member by member.
    return packed ? refpackCompress(bytes) : bytes;
}

} // namespace vd26::synthtree
