/*
 * Works out from a path's names alone which drive it lies on, then asks the mount tables or the
 * file system whether that drive is connected. Table text passes through `parse_mount_points` into
 * a `DriveFacts`, which `drive_reachable` and `drive_roots` consult. The overloads without facts
 * gather them from this machine, afresh each time they need them.
 */
#include "launcher/drives/drives.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <system_error>

#include "records/replace_file.h"

namespace kelvoranth::drives {
namespace {

// Names of a path, without the root and without the empty name a trailing
// separator leaves.
std::vector<std::string> names_of(const fs::path& path) {
    std::vector<std::string> names;
    for (const fs::path& part : path.relative_path()) {
        if (!part.empty()) names.push_back(part.string());
    }
    return names;
}

// Compares whole names, so /mnt/games2 is not below /mnt/games, as a plain text prefix would
// suggest. A path counts as below itself.
bool is_at_or_below(const fs::path& path, const fs::path& root) {
    // `names_of` drops the root, so without this test the relative path mnt/a would match /mnt/a.
    if (path.has_root_directory() != root.has_root_directory()) return false;
    const auto path_names = names_of(path);
    const auto root_names = names_of(root);
    // The size test must come first: `std::equal` reads as many names from the path as the root
    // has.
    return root_names.size() <= path_names.size() &&
           std::equal(root_names.begin(), root_names.end(), path_names.begin());
}

bool contains(const std::vector<fs::path>& points, const fs::path& root) {
    return std::any_of(points.begin(), points.end(), [&](const fs::path& point) {
        // Each at or below the other means equal names, so a trailing separator makes no
        // difference.
        return is_at_or_below(point, root) && is_at_or_below(root, point);
    });
}

std::string decode_octal(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto is_octal = [](char c) { return c >= '0' && c <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && is_octal(field[i + 1]) && is_octal(field[i + 2]) &&
            is_octal(field[i + 3])) {
            // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three
            // octal digits after it is kept as it stands.
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::vector<fs::path> read_table(const char* file) {
    const auto text = records::read_whole_file(file);
    return text ? parse_mount_points(*text) : std::vector<fs::path>{};
}

}  // namespace

DriveFacts system_drive_facts() {
    DriveFacts facts;
    facts.mounted = read_table("/proc/self/mounts");
    facts.fstab = read_table("/etc/fstab");
    facts.exists = [](const fs::path& path) {
        // With an error code a failed look-up does not throw; it counts as not existing.
        std::error_code ec;
        return fs::exists(path, ec);
    };
    return facts;
}

std::vector<fs::path> parse_mount_points(std::string_view table) {
    std::vector<fs::path> points;
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        // A last line without a newline empties the table, which ends the loop.
        table = end == std::string_view::npos ? std::string_view{} : table.substr(end + 1);
        const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        const auto skip_blanks = [&] {
            while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
        };
        const auto take_field = [&] {
            skip_blanks();
            std::size_t n = 0;
            while (n < line.size() && !is_blank(line[n])) ++n;
            const std::string_view field = line.substr(0, n);
            line.remove_prefix(n);
            return field;
        };
        skip_blanks();
        if (line.empty() || line.front() == '#') continue;
        (void)take_field();
        const std::string_view point = take_field();
        // Decoding comes after the split: a space decoded earlier would cut /mnt/my\040disk in
        // two. A line with a single field has no mount point and adds nothing.
        if (!point.empty()) points.emplace_back(decode_octal(point));
    }
    return points;
}

std::optional<MountRoot> mount_root_of(const fs::path& path) {
    if (!path.has_root_directory()) return std::nullopt;
    const auto names = names_of(path);
    // /media/user/usb/games gives the root /media/user/usb and the label usb; /media/user alone is
    // too short to name a drive. Below /run/media the same rule needs one name more.
    if (names.size() >= 3 && names[0] == "media")
        return MountRoot{fs::path("/media") / names[1] / names[2], names[2], true};
    if (names.size() >= 4 && names[0] == "run" && names[1] == "media")
        return MountRoot{fs::path("/run/media") / names[2] / names[3], names[3], true};
    if (names.size() >= 2 && names[0] == "mnt") return MountRoot{fs::path("/mnt") / names[1], names[1], false};
    return std::nullopt;
}

bool drive_reachable(const fs::path& path, const DriveFacts& facts) {
    const auto root = mount_root_of(path);
    if (!root) return true;
    // The test of `facts.exists` comes first because calling an empty `std::function` throws;
    // without one, a removable drive counts as not connected.
    if (root->removable) return facts.exists && facts.exists(root->root);
    // A folder below /mnt that fstab does not list may be an ordinary folder, so its absence from
    // the mount table proves nothing.
    return !contains(facts.fstab, root->root) || contains(facts.mounted, root->root);
}

// A path on no drive of its own is reachable whatever the tables say: they
// are read only for one that is.
bool drive_reachable(const fs::path& path) {
    return !mount_root_of(path) || drive_reachable(path, system_drive_facts());
}

std::string drive_label(const fs::path& path) {
    if (const auto root = mount_root_of(path)) return root->label;
    const auto names = names_of(path);
    // `mount_root_of` does not know /Volumes, so such a path gets a label here yet counts as
    // reachable.
    if (path.has_root_directory() && names.size() >= 2 && names[0] == "Volumes") return names[1];
    return path.string();
}

bool is_system_root(const fs::path& path) {
    static constexpr std::array<std::string_view, 17> system_roots = {
        "/proc", "/sys",  "/dev", "/run",   "/boot",  "/usr",    "/etc",        "/var", "/snap",
        "/bin",  "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/lost+found", "/efi"};
    // Must precede the list, since /run/media lies below /run and would match it.
    if (is_at_or_below(path, "/run/media")) return false;
    // The path "/" has no names, fewer than any entry here, so it matches none.
    return std::any_of(system_roots.begin(), system_roots.end(),
                       [&](std::string_view root) { return is_at_or_below(path, fs::path(root)); });
}

std::vector<fs::path> drive_roots(const DriveFacts& facts) {
    // As "/" is already in the list, `contains` also drops the mount table's own entry for it.
    std::vector<fs::path> roots{"/"};
    for (const fs::path& point : facts.mounted) {
        if (!point.has_root_directory() || is_system_root(point) || contains(roots, point)) continue;
        std::error_code ec;
        // `symlink_status` looks at the entry itself, so a link to a folder is left out; a failed
        // look-up yields another type and is left out too.
        if (fs::symlink_status(point, ec).type() == fs::file_type::directory) roots.push_back(point);
    }
    return roots;
}

std::vector<fs::path> drive_roots() { return drive_roots(system_drive_facts()); }

}  // namespace kelvoranth::drives
