/*
 * Lists OpenAL's output devices: outputDevices asks for the full list when the enumeration
 * extension is present, else the basic one, and splitDeviceList cuts that NUL-separated block into
 * strings.
 */
#include "audio/devices.hpp"

#include <AL/alc.h>
#include <cstring>

namespace vd26::audio {

std::vector<std::string> splitDeviceList(const char* list)
{
    std::vector<std::string> names;
    if (!list)
        return names;
    for (const char* name = list; *name; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return names;
}

std::vector<std::string> outputDevices()
{
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    return splitDeviceList(alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER));
}

} // namespace vd26::audio
