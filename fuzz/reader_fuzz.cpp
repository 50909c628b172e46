// Drives the byte reader with a script taken from the input itself: every
// operation either succeeds or throws FormatError, and never reads outside.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "core/reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    vd26::Reader script(bytes);
    vd26::Reader r(bytes.subspan(size / 2));
    try {
        while (script.remaining()) {
            const uint8_t op = script.u8();
            switch (op % 8) {
            case 0: (void)r.u8(); break;
            case 1: (void)r.u16le(); break;
            case 2: (void)r.u32le(); break;
            case 3: (void)r.bytes(op >> 3); break;
            case 4: r.seek(op >> 2); break;
            case 5: r.skip(op >> 4); break;
            case 6: (void)vd26::be32(r); break;
            default: (void)vd26::be24(r); break;
            }
        }
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
