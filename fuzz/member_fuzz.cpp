// Member references through nested BIG archives and RefPack: the first byte
// gives the length of a "MEMBER[:MEMBER...]" name taken from the input, the
// rest is the outer archive's bytes.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "assets/vfs.hpp"
#include "core/format_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0] & 0x7F, size - 1);
    const bool decompress = (data[0] & 0x80) != 0;
    const std::string_view name(reinterpret_cast<const char*>(data + 1), nameLength);
    const std::span<const uint8_t> archive(data + 1 + nameLength, size - 1 - nameLength);
    std::vector<std::string_view> members;
    for (std::string_view rest = name;;) {
        const size_t colon = rest.find(':');
        members.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    try {
        (void)vd26::assets::readMemberChain(archive, members, decompress, name);
    } catch (const vd26::FormatError&) {
    } catch (const std::runtime_error&) {  // no such member
    }
    return 0;
}
