#pragma once
// launcher/activity/build_activity.h: the record kept beside an installed
// build (`build-activity.json` in its build folder): when the build was
// installed or updated, whether it has run since, when the project last ran.
// A record is trusted only for the commit named in `built-from.txt` beside
// it; otherwise readers get one derived from that file. Caller's thread, no
// lock of its own: two writers of one folder end with the last rename.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace kelvoranth::activity {

struct BuildActivity {
    std::uint64_t updated = 0;  // seconds since 1970-01-01 UTC
    std::optional<bool> ran;    // none in a record derived from built-from.txt
    std::optional<std::uint64_t> last_run;
    bool new_install = false;
    std::string commit;

    // Whole document; a duplicate key, a missing required key or a wrong type fails.
    static json::ReadResult<BuildActivity> from_json(std::string_view bytes);
    // Compact, keys in declaration order, null for none.
    [[nodiscard]] std::string to_json() const;

    friend bool operator==(const BuildActivity&, const BuildActivity&) = default;
};

constexpr auto describe_json(json::Type<BuildActivity>) {
    using B = BuildActivity;
    return json::record<B>("BuildActivity", json::required("updated", &B::updated), json::optional("ran", &B::ran),
                           json::optional("last_run", &B::last_run), json::defaulted("new_install", &B::new_install),
                           json::required("commit", &B::commit));
}

inline constexpr std::string_view build_activity_file = "build-activity.json";
inline constexpr std::string_view built_from_file = "built-from.txt";

// The record of the build in `build_folder`; none without a readable built-from.txt.
[[nodiscard]] std::optional<BuildActivity> read_build_activity(const std::filesystem::path& build_folder);

// After an install (`is_update` false) or update: `ran` false, the earlier
// `last_run` kept. Fails with the system's words when built-from.txt cannot
// be read (nothing written) or the write fails.
[[nodiscard]] std::expected<void, std::string> record_build(const std::filesystem::path& build_folder, bool is_update);

// The build was started: `ran` true, `last_run` now. A folder without
// built-from.txt is left alone and answers ok.
[[nodiscard]] std::expected<void, std::string> record_build_run(const std::filesystem::path& build_folder);

// "just now", "1 minute ago", "{} minutes ago", ... for a time in seconds
// since 1970 (English; translated when shown). A future time is "just now".
[[nodiscard]] std::string build_activity_note(std::uint64_t time);

// The clock's time in whole seconds since 1970 (0 before 1970).
[[nodiscard]] std::uint64_t now_seconds();

}  // namespace kelvoranth::activity
