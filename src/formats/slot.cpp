#include "core/bytes_out.hpp"
#include "formats/slot.hpp"

#include <exception>

#include "core/files.hpp"
#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/saveframe.hpp"

namespace vd26::formats {

namespace {

constexpr size_t kSummaryBytes = 24;

} // namespace

std::vector<uint8_t> SlotSave::serialize() const
{
    // Refuse before building a payload whose size the record cannot hold.
    saveFramePayloadSize(static_cast<uint64_t>(kSummaryBytes) + body.size());
    SaveChunk chunk;
    chunk.tag = kSlotTag;
    chunk.formatId = kSlotFormatId;
    chunk.payload.reserve(kSummaryBytes + body.size());
    for (uint32_t v : summary)
        putLe32(chunk.payload, v);
    chunk.payload.insert(chunk.payload.end(), body.begin(), body.end());
    SaveFrameStream stream;
    stream.chunks.push_back(std::move(chunk));
    return stream.serialize();
}

SlotSave SlotSave::parse(std::span<const uint8_t> data)
{
    const SaveFrameStream stream = SaveFrameStream::parse(data);
    const SaveChunk* slot = nullptr;
    for (const SaveChunk& chunk : stream.chunks) {
        if (chunk.tag == kSlotTag) {
            slot = &chunk;
            break;
        }
    }
    if (!slot)
        throw FormatError("slot: no SLOT record in stream");
    if (slot->formatId != kSlotFormatId)
        throw FormatError(format("slot: format id 0x{:X} != 0x10000", slot->formatId));
    if (slot->payload.size() < kSummaryBytes)
        throw FormatError("slot: payload shorter than summary record");

    SlotSave save;
    Reader r(slot->payload);
    for (uint32_t& v : save.summary)
        v = r.u32le();
    const auto body = r.bytes(r.remaining());
    save.body.assign(body.begin(), body.end());
    return save;
}

std::string slotFileName(int slot)
{
    return format("SLOT{:02d}.SAV", slot);
}

std::vector<SlotInfo> scanSlots(const std::filesystem::path& folder)
{
    std::vector<SlotInfo> slots;
    for (int n = 0; n < kSlotCount; ++n) {
        SlotInfo info;
        info.slot = n;
        const std::filesystem::path path = folder / slotFileName(n);
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        // Only a name that is certainly missing counts as free; an entry whose
        // state cannot be read might still hold a save.
        info.present = status.type() != std::filesystem::file_type::not_found;
        // A folder or device under a slot's name is no save, and reading it as
        // one would ask for nonsense sizes.
        if (info.present && std::filesystem::is_regular_file(status)) {
            try {
                info.summary = SlotSave::parse(readFile(path)).summary;
                info.valid = true;
            } catch (const std::exception&) {
            }
        }
        slots.push_back(info);
    }
    return slots;
}

} // namespace vd26::formats
