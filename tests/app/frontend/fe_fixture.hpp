#pragma once
// Front ends on small trees: a layout archive made from the generated
// front-end screens, with members left out or replaced, packed or plain.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/frontend/fe_flow.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_frontend.hpp"
#include "kit/recording_renderer.hpp"

namespace vd26::app::fetest {

namespace fs = std::filesystem;

struct ArchiveSpec {
    // Members kept (the member names as spelt); null keeps all.
    std::function<bool(const synthtree::FrontendScreen&)> keep = nullptr;
    // Member name -> LAY text in place of the generated one.
    std::map<std::string, std::string> replace = {};
    bool packed = false; // true: the archive and its members RefPack-packed
};

inline fs::path writeLayoutArchive(const fs::path& root, const ArchiveSpec& spec,
                                   const char* where = "FE/PACK/LAYOUTS/LAYOUTS.BIG")
{
    synthtree::BigWriter big;
    for (const synthtree::FrontendScreen& s : synthtree::frontendScreens()) {
        if (spec.keep && !spec.keep(s))
            continue;
        const auto r = spec.replace.find(s.member);
        const std::string text = r != spec.replace.end() ? r->second : synthtree::frontendLayoutText(s);
        const auto bytes = synthtree::bytesOf(text);
        if (spec.packed)
            big.add("LAYOUTS\\" + s.member, synthtree::refpackCompress(bytes));
        else
            big.add("LAYOUTS\\" + s.member, std::span<const uint8_t>(bytes));
    }
    auto bytes = big.build();
    if (spec.packed)
        bytes = synthtree::refpackCompress(bytes);
    synthtree::TreeBuilder tree(root);
    return tree.file(where, bytes);
}

// A data tree holding only the layout archive.
struct SmallTree {
    fixtures::TempDir dir;
    fs::path root = dir / "tree";
    explicit SmallTree(const ArchiveSpec& spec = {}) { writeLayoutArchive(root, spec); }
};

inline std::unique_ptr<FeFlow> makeFlow(presentation::testkit::RecordingRenderer& renderer, const fs::path& root,
                                        std::string language = "eng")
{
    return std::make_unique<FeFlow>(renderer, root, std::move(language));
}

// A pool of n teams with ids 100, 101, ... and no database.
inline void givePool(FeFlow& fe, int n)
{
    fe.poolIds.clear();
    for (int i = 0; i < n; ++i)
        fe.poolIds.push_back(uint16_t(100 + i));
    fe.poolNames.assign(size_t(n), "");
    fe.poolArt.assign(size_t(n), "");
    fe.poolCount = n;
}

} // namespace vd26::app::fetest
