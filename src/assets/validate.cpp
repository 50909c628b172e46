/*
 * Decides whether a data folder can run the game. validate confirms the root is a game tree,
 * mounts it in an uncached Vfs and, per manifest row, records an Observed (size, then a digest or
 * a structure verdict only when the size fits) keyed by the row's path text. classify is pure: it
 * judges each row, counts good and bad files per feature and sets playable from the required
 * features. variant turns the finished report into a label.
 */
#include "assets/validate.hpp"

#include <stdexcept>

#include "assets/paths.hpp"
#include "assets/structure.hpp"
#include "assets/vfs.hpp"

namespace vd26::assets {

namespace fs = std::filesystem;

namespace {

// The order decides the status: absent before size, size before content. A row expecting 15 bytes
// that finds 14 is unknownVariant without being hashed; a row with no size goes straight to digest
// or structure, and structureOk defaults to true.
FileStatus judge(const ManifestEntry& row, const Observed* seen)
{
    if (!seen)
        return FileStatus::missing;
    if (row.size && seen->size != *row.size)
        return FileStatus::unknownVariant;
    if (!row.sha256.empty())
        return seen->sha256 == row.sha256 ? FileStatus::ok : FileStatus::mismatch;
    return seen->structureOk ? FileStatus::ok : FileStatus::mismatch;
}

} // namespace

std::string Report::variant() const
{
    if (!playable)
        return "unknown or incomplete (required data missing)";
    std::string damaged;
    // Required features with bad files already made playable false above, so only optional
    // features are named here, joined with ", " in feature order.
    for (const FeatureResult& f : features) {
        if (f.bad == 0)
            continue;
        if (!damaged.empty())
            damaged += ", ";
        damaged += f.name;
    }
    if (damaged.empty())
        return "Vendaro (Win95 CD)";
    return "Vendaro (Win95 CD, incomplete: " + damaged + ")";
}

Report classify(const std::map<std::string, Observed>& observed, std::span<const ManifestEntry> manifest)
{
    Report report;
    // Features are laid out in kFeatures order, so featureIndex must give positions in that same
    // order.
    for (const ManifestFeature& f : kFeatures)
        report.features.push_back({f.name, f.required, f.withoutIt, 0, 0});
    report.files.reserve(manifest.size());
    for (const ManifestEntry& row : manifest) {
        const auto hit = observed.find(std::string(row.path));
        const Observed* seen = hit == observed.end() ? nullptr : &hit->second;
        const FileStatus status = judge(row, seen);
        FeatureResult& feature = report.features[featureIndex(row.path)];
        (status == FileStatus::ok ? feature.ok : feature.bad) += 1;
        report.files.push_back({std::string(row.path), status, seen ? seen->size : 0});
    }
    // A required feature with no manifest rows counts as intact.
    report.playable = true;
    for (const FeatureResult& f : report.features)
        if (f.required && f.bad > 0)
            report.playable = false;
    return report;
}

Report classify(const std::map<std::string, Observed>& observed)
{
    return classify(observed, kEntries);
}

Report validate(const fs::path& root, std::span<const ManifestEntry> manifest)
{
    const Detection found = detect(root);
    if (found.layout != Layout::gameTree)
        throw std::runtime_error("not a Vendaro game tree: " + root.string() + " (" + found.note + ")");

    // Used only to find the real file of each path: nothing is cached.
    Vfs vfs(0);
    // One base mount is enough: only file locations are needed.
    vfs.mountTree(root, Layer::base);

    std::map<std::string, Observed> observed;
    for (const ManifestEntry& row : manifest) {
        const std::optional<Resolved> file = vfs.resolve(row.path);
        // Unresolved rows get no observation, which classify reports as missing.
        if (!file)
            continue;
        Observed seen;
        // file_size throws on failure, which propagates out of validate.
        seen.size = fs::file_size(file->file);
        // A file of the wrong size is never read.
        if (!row.size || *row.size == seen.size) {
            if (!row.sha256.empty())
                seen.sha256 = sha256File(file->file);
            else
                seen.structureOk = checkFileStructure(row.kind, file->file);
        }
        // If a path appears twice in the manifest, emplace keeps the first observation.
        observed.emplace(std::string(row.path), std::move(seen));
    }

    Report report = classify(observed, manifest);
    report.layout = found.layout;
    report.root = root;
    report.note = found.note;
    return report;
}

Report validate(const fs::path& root)
{
    return validate(root, kEntries);
}

} // namespace vd26::assets
