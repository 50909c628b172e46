#pragma once
// The sound output devices OpenAL offers, for the launcher's audio settings
// and diagnostics; no OpenAL type appears here.
#include <string>
#include <vector>

namespace vd26::audio {

// Every output device OpenAL names (all of them where the enumeration
// extension exists), in its order; empty when OpenAL names none.
std::vector<std::string> outputDevices();

// A list as OpenAL gives it: names each ended by a NUL, the list by an empty
// name. Null gives an empty list.
std::vector<std::string> splitDeviceList(const char* list);

} // namespace vd26::audio
