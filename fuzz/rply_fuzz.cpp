// Parses any bytes as a replay; the records read must each match their own
// length field, and the replay must read back the same after writing.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/rply.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vd26::formats::RplyFile;
    try {
        const RplyFile file = RplyFile::parse(std::span<const uint8_t>(data, size));
        if (file.records.size() > file.headerWords[0])
            std::abort();
        for (const auto& record : file.records)
            if (vd26::formats::rplyRecordSize(record) != record.size())
                std::abort();
        if (!(RplyFile::parse(file.serialize()) == file))
            std::abort();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
