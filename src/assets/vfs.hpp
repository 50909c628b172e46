#pragma once
// One view over one or more data trees: every canonical data path maps to the
// real file that holds it, whatever the case on disk, and whole files or BIG
// archive members (RefPack undone on request) are read through a shared cache
// held to a byte budget. A tree on a higher layer hides the same paths in
// lower ones; within a layer the tree mounted last wins.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/bytes.hpp"

namespace vd26::assets {

static_assert(sizeof(std::size_t) >= 8, "file sizes and the cache budget are counted in 64 bits");

using SharedBytes = std::shared_ptr<const Bytes>;

// Mount precedence, compared as a signed number; larger is searched first.
enum class Layer : int32_t {
    base = 0,
};

struct Resolved {
    std::filesystem::path file;
    Layer layer = Layer::base;
};

class Vfs {
public:
    explicit Vfs(std::size_t cacheBudget);

    // Walks the tree (folder links are not followed) and adds it as a mount.
    // Throws std::runtime_error "not a directory: <root>" and the file
    // system's errors for folders that cannot be listed; on a throw the Vfs is
    // unchanged.
    void mountTree(const std::filesystem::path& root, Layer layer);

    // A data path in any case with '\' or '/'.
    std::optional<Resolved> resolve(std::string_view name) const;
    // Every canonical path of every mount, once, in byte order.
    std::vector<std::string> files() const;

    // "PATH" or "PATH:MEMBER[:MEMBER...]".
    bool exists(std::string_view name) const;
    // Throws "not found: <path>", "no member '<m>' in <name>", and the
    // readers' errors.
    SharedBytes read(std::string_view name, bool decompress) const;
    SharedBytes readFileCached(const std::filesystem::path& file, bool decompress) const;

    std::size_t cachedBytes() const;

private:
    struct Mount {
        Layer layer;
        std::unordered_map<std::string, std::filesystem::path> files;
    };
    using Lru = std::list<std::pair<std::string, SharedBytes>>;

    SharedBytes cacheGet(const std::string& key) const;
    void cachePut(const std::string& key, const SharedBytes& buffer) const;

    std::vector<Mount> mounts;
    const std::size_t cacheLimit;
    mutable std::mutex cacheMutex;
    mutable std::size_t cacheUsed = 0;
    mutable Lru lru;
    mutable std::unordered_map<std::string, Lru::iterator> lruIndex;
};

// Follows a chain of member names through nested BIG archives held in
// `archive` (parsed strictly, each level RefPack-undone), returning the last
// member's bytes, unpacked only when `decompress` is set. Throws FormatError
// for damaged data and std::runtime_error "no member '<m>' in <whole>".
Bytes readMemberChain(std::span<const uint8_t> archive, std::span<const std::string_view> members,
                     bool decompress, std::string_view whole);

} // namespace vd26::assets
