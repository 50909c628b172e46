/*
 * A layered virtual file system over folder trees with reads into nested archives and a shared
 * byte cache. mountTree walks a folder, keys each regular file or link to one by its canonical
 * path, and inserts the mount so higher layers come first; resolve returns the first mount holding
 * a key. read splits "file:member:member" names, resolves the first part and walks BIG archives
 * with readMemberChain. Whole files and member results go through a size-limited LRU cache guarded
 * by cacheMutex; buffers are shared pointers to const bytes, so eviction never frees bytes a
 * caller still holds.
 */
#include "assets/vfs.hpp"

#include <set>
#include <stdexcept>

#include "assets/paths.hpp"
#include "core/files.hpp"
#include "formats/big.hpp"
#include "formats/refpack.hpp"

namespace vd26::assets {

namespace fs = std::filesystem;
namespace refpack = formats::refpack;

namespace {

SharedBytes share(Bytes bytes)
{
    return std::make_shared<const Bytes>(std::move(bytes));
}

// "A:B:C" gives {"A","B","C"}; a name without a colon gives one part, and empty parts such as the
// middle of "A::B" are kept.
std::vector<std::string_view> splitParts(std::string_view name)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t colon = name.find(':');
        parts.push_back(name.substr(0, colon));
        if (colon == std::string_view::npos)
            return parts;
        name.remove_prefix(colon + 1);
    }
}

// other covers everything not added: folders, devices, dangling or looping links.
enum class EntryKind { other, file, fileLink };

// What a walked entry stands for: links are followed, and a link that dangles
// or loops adds nothing. Other failures propagate.
EntryKind kindOf(const fs::directory_entry& e)
{
    std::error_code ec;
    fs::file_type type = e.symlink_status(ec).type();
    if (ec)
        throw fs::filesystem_error("cannot read the type of", e.path(), ec);
    // A dangling or looping link is folded into other instead of throwing.
    if (type == fs::file_type::symlink) {
        const fs::file_status target = fs::status(e.path(), ec);
        return !ec && fs::is_regular_file(target) ? EntryKind::fileLink : EntryKind::other;
    }
    // none or unknown means the walk could not tell the type, so status is asked directly.
    if (type == fs::file_type::none || type == fs::file_type::unknown) {
        const fs::file_status st = fs::status(e.path(), ec);
        if (ec)
            throw fs::filesystem_error("cannot read the type of", e.path(), ec);
        type = st.type();
    }
    return type == fs::file_type::regular ? EntryKind::file : EntryKind::other;
}

} // namespace

// cacheLimit is in bytes; with 0, as validate uses, only empty buffers are ever stored.
Vfs::Vfs(std::size_t cacheBudget) : cacheLimit(cacheBudget) {}

void Vfs::mountTree(const fs::path& root, Layer layer)
{
    std::error_code ec;
    const fs::file_status st = fs::status(root, ec);
    // A missing root falls through to the directory check and gets the "not a directory" message.
    if (ec && st.type() != fs::file_type::not_found)
        throw fs::filesystem_error("cannot read the status of", root, ec);
    if (!fs::is_directory(st))
        throw std::runtime_error("not a directory: " + root.string());
    // Link targets are canonical, so they must be compared with a canonical root.
    const fs::path canonicalRoot = fs::canonical(root);

    Mount mount{layer, {}};
    // Iterative walk that never follows folder links, so neither depth nor a
    // link cycle can run away; the first folder that cannot be listed ends
    // the mount with an error naming it.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec)
        throw fs::filesystem_error("cannot list folder", root, ec);
    // increment takes an error code so a listing failure can name the folder it happened in.
    for (const fs::recursive_directory_iterator end; it != end;) {
        const fs::directory_entry& e = *it;
        const EntryKind kind = kindOf(e);
        if (kind != EntryKind::other) {
            // Relative to the root between resolved forms: a link is filed
            // under its target's path, and a target outside the root (its
            // path starts with "..") is rejected by the normal form. The walk
            // follows no folder links, so a plain file's path is resolved.
            fs::path rel;
            if (kind == EntryKind::file) {
                rel = e.path().lexically_relative(root);
            } else {
                const fs::path target = fs::canonical(e.path(), ec);
                if (!ec)
                    rel = target.lexically_relative(canonicalRoot);
                ec.clear();
            }
            // normalizeGamePath rejects ".." parts, so a link leading outside the root, or one
            // whose canonical failed and left rel empty, gives "" and is skipped.
            const std::string key = normalizeGamePath(rel.generic_string());
            // "a.dat" and "A.DAT" share the key "A.DAT"; emplace keeps whichever the walk reached
            // first.
            if (!key.empty())
                mount.files.emplace(key, e.path());
        }
        const fs::path at = e.path();
        it.increment(ec);
        if (ec)
            throw fs::filesystem_error("cannot list folder", at, ec);
    }

    // Mounts stay sorted by descending layer; the new one goes before any mount of equal layer, so
    // among equal layers the latest mount wins.
    auto pos = mounts.begin();
    while (pos != mounts.end() && static_cast<int32_t>(pos->layer) > static_cast<int32_t>(layer))
        ++pos;
    mounts.insert(pos, std::move(mount));
}

std::optional<Resolved> Vfs::resolve(std::string_view name) const
{
    const std::string key = normalizeGamePath(name);
    if (key.empty())
        return std::nullopt;
    // The first match is the one from the highest layer.
    for (const Mount& m : mounts)
        if (auto hit = m.files.find(key); hit != m.files.end())
            return Resolved{hit->second, m.layer};
    return std::nullopt;
}

std::vector<std::string> Vfs::files() const
{
    // The set merges keys found in several mounts and sorts them.
    std::set<std::string> all;
    for (const Mount& m : mounts)
        for (const auto& [key, file] : m.files)
            all.insert(key);
    return {all.begin(), all.end()};
}

bool Vfs::exists(std::string_view name) const
{
    // A member can only be found by reading through its archives, so any exception, including a
    // parse error, counts as absent; the read may also fill the cache.
    if (!name.empty() && name.find(':') != std::string_view::npos) {
        try {
            (void)read(name, false);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    return resolve(name).has_value();
}

SharedBytes Vfs::readFileCached(const fs::path& file, bool decompress) const
{
    // The suffix keeps decompressed and raw bytes of the same file under separate keys.
    const std::string key = file.native() + (decompress ? "|d" : "|r");
    if (SharedBytes hit = cacheGet(key))
        return hit;
    Bytes bytes = readFileBytes(file);
    SharedBytes buffer = share(decompress ? refpack::decompressIfNeeded(bytes) : std::move(bytes));
    cachePut(key, buffer);
    return buffer;
}

Bytes readMemberChain(std::span<const uint8_t> archive, std::span<const std::string_view> members,
                                     bool decompress, std::string_view whole)
{
    // One level per loop turn: nesting costs no stack, and each level's bytes
    // replace the previous ones.
    Bytes current;
    std::span<const uint8_t> view = archive;
    for (size_t i = 0; i < members.size(); ++i) {
        const formats::BigArchive big = formats::BigArchive::parse(view, false);
        const formats::BigEntry* entry = big.find(members[i]);
        if (!entry)
            throw std::runtime_error("no member '" + std::string(members[i]) + "' in " + std::string(whole));
        const std::span<const uint8_t> payload = formats::BigArchive::payload(view, *entry);
        const bool last = i + 1 == members.size();
        // Intermediate levels must be parsed as archives, so only the last level honours
        // decompress.
        Bytes next = (!last || decompress) ? refpack::decompressIfNeeded(payload) : Bytes(payload.begin(), payload.end());
        current = std::move(next);
        view = current;
    }
    return current;
}

SharedBytes Vfs::read(std::string_view name, bool decompress) const
{
    const std::vector<std::string_view> parts = splitParts(name);
    // splitParts always returns at least one part, so parts[0] exists.
    const std::optional<Resolved> found = resolve(parts[0]);
    if (!found)
        throw std::runtime_error("not found: " + std::string(parts[0]));
    if (parts.size() == 1)
        return readFileCached(found->file, decompress);

    std::string key = found->file.native();
    for (size_t i = 1; i < parts.size(); ++i)
        key.append(":").append(parts[i]);
    key += decompress ? "|d" : "|r";
    if (SharedBytes hit = cacheGet(key))
        return hit;

    // The outer archive is always read unpacked, under its own whole-file key.
    const SharedBytes outer = readFileCached(found->file, true);
    SharedBytes member = share(readMemberChain(*outer, std::span(parts).subspan(1), decompress, name));
    cachePut(key, member);
    return member;
}

std::size_t Vfs::cachedBytes() const
{
    std::lock_guard lock(cacheMutex);
    return cacheUsed;
}

SharedBytes Vfs::cacheGet(const std::string& key) const
{
    std::lock_guard lock(cacheMutex);
    const auto hit = lruIndex.find(key);
    if (hit == lruIndex.end())
        return {};
    // splice moves the hit to the front without invalidating the iterators lruIndex stores.
    lru.splice(lru.begin(), lru, hit->second);
    return hit->second->second;
}

void Vfs::cachePut(const std::string& key, const SharedBytes& buffer) const
{
    // A buffer larger than the whole budget could never fit, so it is skipped before taking the
    // lock.
    if (buffer->size() > cacheLimit)
        return;
    std::lock_guard lock(cacheMutex);
    // Two threads may both build the same buffer; the second one is returned to its caller but not
    // stored.
    if (lruIndex.contains(key))
        return;
    lru.emplace_front(key, buffer);
    lruIndex.emplace(key, lru.begin());
    cacheUsed += buffer->size();
    // Example: limit 10, used 8, adding 5 makes 13, so the oldest entries go until at most 10
    // remain; the new entry fits alone, so it is never evicted here.
    while (cacheUsed > cacheLimit) {
        auto& [oldKey, oldBytes] = lru.back();
        cacheUsed -= oldBytes->size();
        lruIndex.erase(oldKey);
        lru.pop_back();
    }
}

} // namespace vd26::assets
