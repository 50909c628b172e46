#pragma once
// Writes test files in place: creates the parent folders and, with an offset,
// writes into an existing file (the gap stays a hole).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

namespace vd26::testing {

inline void put(const std::filesystem::path& p, std::string_view bytes, uint64_t at = 0)
{
    std::filesystem::create_directories(p.parent_path());
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    if (!f.is_open())
        f.open(p, std::ios::binary | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void put(const std::filesystem::path& p, std::span<const uint8_t> bytes)
{
    put(p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace vd26::testing
