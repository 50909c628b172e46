// mktree DIR: writes the synthetic data tree into DIR and lists what it holds.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "synthtree/tree.hpp"

int main(int argc, char** argv)
{
    // An option-looking argument (--help) is a request, not a folder to fill.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: mktree DIR\n");
        return 2;
    }
    try {
        vd26::synthtree::TreeBuilder tree(argv[1]);
        vd26::synthtree::writeSyntheticTree(tree);
        uintmax_t total = 0;
        for (const auto& [name, path] : tree.written()) {
            const auto size = std::filesystem::file_size(path);
            total += size;
            std::printf("%10ju  %s\n", size,
                        std::filesystem::relative(path, tree.root()).c_str());
        }
        std::printf("%zu files, %ju bytes in %s\n", tree.written().size(), total, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mktree: %s\n", e.what());
        return 1;
    }
    return 0;
}
