/*
 * Merges three settings texts by their top-level keys, and builds a save and a reload on that
 * merge. A save turns the record into text, takes the lock file, reads the disk under that lock,
 * merges, and hands the result to save_settings_in. A reload runs the same merge on what it loads
 * and returns the record without taking the lock here. Both measure this side's changes from the
 * caller's `own` text, which moves forward only on success.
 */
#include "launcher/settings/settings_merge.h"

#include <cstdio>

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <system_error>

#include "json/document.h"
#include "json/writer.h"
#include "launcher/settings/file_ops.h"
#include "launcher/settings/settings.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/record_file.h"
#include "records/utf8.h"

namespace kelvoranth::settings {
namespace {

constexpr std::string_view merged_file_name = "settings.json";

// A save holds the lock for one read and one write; a holder that keeps it
// this long is stuck, and the save says so instead of waiting for ever.
constexpr std::chrono::seconds write_lock_patience{5};
constexpr std::chrono::milliseconds write_lock_retry{10};

// The strict reader has to accept the text first, so a single unusable value makes the whole text
// count as unreadable.
std::optional<json::Object> settings_members(std::string_view text) {
    if (text.empty() || !read_settings_text(text)) return std::nullopt;
    auto tree = json::parse_text(text);
    if (!tree || tree->if_object() == nullptr) return std::nullopt;
    return std::move(*tree->if_object());
}

const json::Value* member_of(const json::Object& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

// A null pointer is a missing member: two missing ones are the same, a missing and a present one
// differ.
bool same_member(const json::Value* a, const json::Value* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

// An empty result stands for no usable file, which merge_settings_text takes as nothing to merge
// with.
std::string disk_text_in(const std::filesystem::path& folder) {
    const std::optional<files::FileSpot> spot = files::resolve_links(folder, merged_file_name);
    if (!spot) return {};
    std::optional<std::string> text = files::read_whole_no_follow(spot->path());
    if (!text || !records::is_valid_utf8(*text)) return {};
    return std::move(*text);
}

std::expected<platform::FileLock, std::string> take_write_lock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / settings_lock_name;
    const auto deadline = platform::clock().steady_now() + write_lock_patience;
    // Nothing planted there may stop every later save: it goes aside.
    if (const std::optional<std::string> line = platform::set_aside_if_planted(file))
        std::fprintf(stderr, "kelvoranth: %s\n", line->c_str());
    for (;;) {
        auto taken = platform::FileLock::try_take(file, platform::LockKind::exclusive);
        if (!taken) return std::unexpected(fmt::format("The settings could not be saved: {}.", taken.error().text));
        if (*taken) return std::move(**taken);
        // Checked after a failed try, so at least one attempt is made however late the deadline is
        // looked at.
        if (platform::clock().steady_now() >= deadline)
            return std::unexpected(std::string(
                "The settings could not be saved: another Kelvoranth process kept them locked. Try the change again."));
        platform::clock().sleep_for(write_lock_retry);
    }
}

}  // namespace

std::string merge_settings_text(std::string_view base, std::string_view ours, std::string_view disk) {
    const std::optional<json::Object> base_members = settings_members(base);
    std::optional<json::Object> ours_members = settings_members(ours);
    std::optional<json::Object> disk_members = settings_members(disk);
    if (!ours_members) return std::string(ours);
    if (!base_members || !disk_members) return json::to_text(json::Value(std::move(*ours_members)));
    json::Object merged = std::move(*disk_members);
    // A key this side dropped (a value back at its default is left out)
    // counts as changed like any other value.
    for (const auto& [key, base_value] : *base_members)
        if (!ours_members->contains(key)) merged.erase(key);
    // Example: base has fullscreen and series_s false, ours has fullscreen true, disk has series_s
    // true. Only fullscreen differs from base, so it alone is laid over the disk's members and the
    // result has both true.
    for (auto& [key, value] : *ours_members)
        if (!same_member(member_of(*base_members, key), &value)) merged.insert_or_assign(key, std::move(value));
    return json::to_text(json::Value(std::move(merged)));
}

std::expected<void, std::string> save_settings_merged_in(const std::filesystem::path& folder, const Saved& saved,
                                                         std::string& own, std::string& written) {
    auto ours = write_settings_text(saved);
    if (!ours) return std::unexpected(fmt::format("The settings could not be saved: {}", ours.error()));
    if (*ours == own && !written.empty()) return {};
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    auto lock = take_write_lock(folder);
    if (!lock) return std::unexpected(std::move(lock.error()));
    // The disk is read only once the lock is held; read earlier, another process could save in
    // between and its change would be lost.
    const std::string merged_text = merge_settings_text(own, *ours, disk_text_in(folder));
    auto merged = read_settings_text(merged_text);
    if (auto saved_now = save_settings_in(folder, merged ? *merged : saved, written); !saved_now) return saved_now;
    // `own` takes this side's text and not the merged one. `saved` still lacks what the other
    // process changed, so with the merged text as base the next save would take those old values
    // for changes made here and write them back.
    own = std::move(*ours);
    return {};
}

Saved reload_settings_in(const std::filesystem::path& folder, const Saved& saved, std::string& own) {
    const Saved disk = load_settings_in(folder);
    auto disk_text = write_settings_text(disk);
    auto ours = write_settings_text(saved);
    if (!disk_text || !ours) return saved;
    auto merged = read_settings_text(merge_settings_text(own, *ours, *disk_text));
    if (!merged) return saved;
    // Replaced only after the merge, which still needs the old base.
    own = std::move(*disk_text);
    return std::move(*merged);
}

}  // namespace kelvoranth::settings
