// checktree TREE [--reference REFTREE]: validates TREE against the built-in
// manifest, or against one made from REFTREE, and prints the report: a
// header, one line per feature, every file that is not ok, and the label.
// Exit status 0 playable, 1 not playable, 2 error.
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "assets/manifest_builder.hpp"
#include "assets/validate.hpp"

namespace a = vd26::assets;

namespace {

void print(const a::Report& r)
{
    fmt::print("tree: {} ({}: {})\n", r.root.string(), a::layoutName(r.layout), r.note);
    for (const auto& f : r.features)
        fmt::print("feature {:<13} {:<8} ok {:>5} bad {:>5}{}\n", f.name, f.required ? "required" : "optional",
                   f.ok, f.bad, f.bad ? fmt::format("  ({})", f.withoutIt) : "");
    for (const auto& f : r.files)
        if (f.status != a::FileStatus::ok)
            fmt::print("{:<15} {} ({} bytes)\n", a::statusName(f.status), f.path, f.size);
    fmt::print("variant: {}\n", r.variant());
}

} // namespace

int main(int argc, char** argv)
{
    const bool withReference = argc == 4 && std::string_view(argv[2]) == "--reference";
    if (argc != 2 && !withReference) {
        std::fputs("usage: checktree TREE [--reference REFTREE]\n", stderr);
        return 2;
    }
    try {
        std::optional<a::GeneratedManifest> reference;
        if (withReference)
            reference.emplace(a::manifestOfTree(argv[3]));
        const a::Report r = reference ? a::validate(argv[1], reference->entries()) : a::validate(argv[1]);
        print(r);
        return r.playable ? 0 : 1;
    } catch (const std::exception& e) {
        fmt::print(stderr, "checktree: {}\n", e.what());
        return 2;
    }
}
