#pragma once
// SCHl audio streams: an SCHl chunk with the stream's PT header, an optional
// SCCl block count, SCDl data blocks and an SCEl end chunk. Streams are
// decoded a block at a time so music can be fed to the mixer as it plays.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/lqk.hpp"
#include "formats/pt.hpp"

namespace vd26::formats {

struct SchlStream {
    size_t offset = 0;            // of the SCHl chunk
    size_t end = 0;               // just past the SCEl chunk
    PtHeader header;
    std::vector<size_t> blocks;   // file offsets of the SCDl chunks
};

// The stream whose SCHl chunk starts at offset. Throws FormatError.
SchlStream parseSchl(std::span<const uint8_t> file, size_t offset);
// Every stream of the file in order; unknown chunks between streams are skipped.
std::vector<SchlStream> scanSchl(std::span<const uint8_t> file);

// Decodes one stream block by block. Holds a view of the file: the caller
// keeps the bytes alive and unchanged while the decoder exists.
class SchlDecoder {
public:
    SchlDecoder(std::span<const uint8_t> file, const SchlStream& stream);

    // Appends the next block's samples; false when no block is left. Throws
    // FormatError for a damaged block, having moved past it.
    bool next(std::vector<int16_t>& out);
    // Back to the first block; a Loquel stream needs its header block again.
    void rewind();

    const SchlStream& stream() const { return stream_; }
    QkCodec codec() const { return codec_; }

private:
    std::span<const uint8_t> file_;
    SchlStream stream_;
    QkCodec codec_;
    size_t nextBlock_ = 0;
    lqk::Decoder loquel_;
    std::vector<int16_t> scratch_;
};

// The whole stream at once; the decoded frames must match the header's count.
Pcm decodeSchl(std::span<const uint8_t> file, const SchlStream& stream);

} // namespace vd26::formats
