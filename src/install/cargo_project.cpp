/*
 * Finds out from a clone's manifests and from cargo's JSON whether the runtime is there and which
 * built program counts. `may_hold_runtime_package` searches the manifests' raw text and answers
 * true when in doubt, while `find_runtime_package` gives the precise answer from parsed metadata.
 * `cargo_package_fields` joins one build message to its package in that metadata and returns a
 * candidate that can be ranked. JSON of an unexpected shape leads to no match, not to an error.
 * The functions share no changing state, so they may be called in any order.
 */
#include "install/cargo_project.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "install/cargo_targets.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/utf8_text.h"
#include "records/replace_file.h"

namespace kelvoranth::install {
namespace {

// Serves as the package name, the text searched for in manifests and the program's file name. The
// companion names and the test in `has_quastel_bin_target` are spelled out separately and do not
// follow a change here.
constexpr std::string_view runtime_name = "quastel";
// Past this many entries the clone is not looked through: the metadata decides.
constexpr std::size_t entries_looked_at = 20000;

bool is_text(const json::Value* value, std::string_view text) {
    return value != nullptr && value->if_string() != nullptr && *value->if_string() == text;
}

const json::Array* array_at(const json::Value& owner, std::string_view key) {
    const json::Value* member = owner.find(key);
    return member != nullptr ? member->if_array() : nullptr;
}

bool lists_bin_kind(const json::Value& target) {
    const json::Array* kinds = array_at(target, "kind");
    return kinds != nullptr &&
           std::ranges::any_of(*kinds, [](const json::Value& kind) { return is_text(&kind, "bin"); });
}

// Absent reads as null, as cargo's own readers would see it.
const json::Value& member_or_null(const json::Value& owner, std::string_view key) {
    // Static because a reference to it is returned and must outlive the call.
    static const json::Value null_value;
    const json::Value* member = owner.find(key);
    return member != nullptr ? *member : null_value;
}

}  // namespace

bool has_hle_target(const json::Value& packages) {
    const json::Array* list = packages.if_array();
    if (list == nullptr) return false;
    return std::ranges::any_of(*list, [](const json::Value& package) {
        const json::Value* name = package.find("name");
        return is_text(name, "quastel-hle") || is_text(name, "quastel-loader");
    });
}

bool may_hold_runtime_package(const fs::path& clone) {
    std::error_code ec;
    // With no options set, links to folders are not followed, and a folder that may not be read is
    // an error, which counts as "may hold".
    fs::recursive_directory_iterator it(clone, fs::directory_options::none, ec);
    if (ec) return true;
    std::size_t seen = 0;
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Folders and skipped entries count too: the 20,000th entry is still looked at, the
        // 20,001st ends the search with true.
        if (ec || ++seen > entries_looked_at) return true;
        const fs::path name = it->path().filename();
        std::error_code kind_error;
        // Only the descent is stopped, and only for folders: a plain file called "target" goes on
        // to the name test below.
        if (it->is_directory(kind_error) && (name == ".git" || name == "target")) {
            it.disable_recursion_pending();
            continue;
        }
        if (name != "Cargo.toml") continue;
        // The text is searched, not parsed, so a mere dependency on the runtime or a comment
        // naming it gives true as well. That costs precision but cannot hide a runtime package.
        const std::optional<std::string> text = records::read_whole_file(it->path());
        if (!text) return true;
        // A TOML string may spell the name with escapes.
        if (text->find(runtime_name) != std::string::npos || text->find("\\u") != std::string::npos ||
            text->find("\\U") != std::string::npos)
            return true;
    }
    // A failed increment can leave the iterator at its end, which skips the test inside the loop.
    // The error must still count as "may hold".
    return ec.operator bool();
}

std::optional<std::string> find_runtime_package(const json::Value& metadata) {
    const json::Value* packages = metadata.find("packages");
    const json::Array* list = packages != nullptr ? packages->if_array() : nullptr;
    if (list == nullptr || list->empty()) return std::nullopt;
    // Only the first package of that name is the runtime's.
    const auto runtime = std::ranges::find_if(
        *list, [](const json::Value& package) { return is_text(package.find("name"), runtime_name); });
    if (runtime == list->end()) return std::nullopt;
    const json::Value& targets = member_or_null(*runtime, "targets");
    if (has_quastel_bin_target(targets)) return std::string(runtime_name);

    std::vector<std::string> binaries;
    if (const json::Array* target_list = targets.if_array())
        for (const json::Value& target : *target_list) {
            if (!lists_bin_kind(target)) continue;
            const json::Value* name = target.find("name");
            if (name != nullptr && name->if_string() != nullptr) binaries.push_back(*name->if_string());
        }
    // A "quastel" package whose only binary is "qs" gives "qs" if "quastel-hle" is in the list. No
    // binary, two binaries or no companion gives none.
    if (binaries.size() != 1 || !has_hle_target(*packages)) return std::nullopt;
    return std::move(binaries.front());
}

std::optional<BinaryCandidate> cargo_package_fields(const json::Value& packages, const json::Value& default_members,
                                                    const json::Value& message) {
    const json::Array* package_list = packages.if_array();
    if (package_list == nullptr) return std::nullopt;
    const json::Value& package_id = member_or_null(message, "package_id");
    // The message names its package only by id, so the id leads to the entry holding the targets,
    // `default_run` and name needed below.
    const auto package = std::ranges::find_if(*package_list, [&](const json::Value& entry) {
        return entry.if_object() != nullptr && member_or_null(entry, "id") == package_id;
    });
    if (package == package_list->end()) return std::nullopt;

    const json::Value* target = message.find("target");
    const json::Value* target_name = target != nullptr ? target->find("name") : nullptr;
    if (target_name == nullptr || target_name->if_string() == nullptr) return std::nullopt;
    const std::string& name = *target_name->if_string();

    const json::Array* targets = array_at(*package, "targets");
    // Only the name is compared, so a library sharing its name with a binary passes here. Its
    // message is turned away below, where it has no executable.
    if (targets == nullptr || std::ranges::none_of(*targets, [&](const json::Value& entry) {
            return lists_bin_kind(entry) && is_text(entry.find("name"), name);
        }))
        return std::nullopt;

    // Cargo writes null here for an artifact that is not a program.
    const json::Value* executable = message.find("executable");
    if (executable == nullptr || executable->if_string() == nullptr) return std::nullopt;

    const json::Array* members = default_members.if_array();
    const bool is_default_member =
        members != nullptr && std::ranges::any_of(*members, [&](const json::Value& id) { return id == package_id; });
    // The flags are negated because false sorts before true. Within default members, a
    // `default_run` binary with another name {false, false, true} beats one only named like its
    // package {false, true, false}.
    return BinaryCandidate{
        .not_default_member = !is_default_member,
        .not_default_run = !is_text(package->find("default_run"), name),
        .name_differs = !is_text(package->find("name"), name),
        .target_name = name,
        .executable = *executable->if_string(),
    };
}

fs::path runtime_program_in(const fs::path& folder) { return folder / runtime_name; }

}  // namespace kelvoranth::install
