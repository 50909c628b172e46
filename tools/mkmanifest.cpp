// mkmanifest TREE: prints one manifest row per regular file below the seven
// top data folders of TREE (path, size, digest, kind), sorted by path, in the
// form of the rows of the built-in table. Run on a copy of the CD to make the
// full table; tests run it on synthetic trees only.
#include <cstdio>
#include <exception>

#include <fmt/format.h>

#include "assets/manifest_builder.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: mkmanifest TREE\n", stderr);
        return 2;
    }
    try {
        const auto made = vd26::assets::manifestOfTree(argv[1]);
        for (const auto& row : made.entries())
            fmt::print("    {{\"{}\", {}, \"{}\", K::{}}},\n", row.path, *row.size, row.sha256,
                       vd26::assets::kindName(row.kind));
    } catch (const std::exception& e) {
        fmt::print(stderr, "mkmanifest: {}\n", e.what());
        return 2;
    }
    return 0;
}
