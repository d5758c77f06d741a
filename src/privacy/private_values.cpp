// The private values of this PC, built anew on every call.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/env.h"
#include "privacy/privacy.h"
#include "privacy/text_impl.h"

namespace kelvoranth::privacy {

namespace {

namespace fs = std::filesystem;

// Folders every profile has: their names tell nothing about the user.
constexpr std::array<std::string_view, 28> ordinary_profile_folders = {
    "3d objects",  "appdata",      "application data", "applications", "contacts",   "cookies",        "desktop",
    "documents",   "downloads",    "favorites",        "library",      "links",      "local settings", "movies",
    "music",       "my documents", "nethood",          "pictures",     "printhood",  "public",         "recent",
    "saved games", "searches",     "sendto",           "snap",         "start menu", "templates",      "videos",
};

// A name holding one of these (in any ASCII case) may carry a credential.
constexpr std::array<std::string_view, 8> secret_name_words = {"TOKEN",   "SECRET", "PASSWORD", "PASSWD",
                                                               "API_KEY", "APIKEY", "PROXY",    "CREDENTIAL"};

// Read, split into their parts, by the proxy step.
constexpr std::array<std::string_view, 6> proxy_variables = {"ALL_PROXY",   "all_proxy",  "HTTPS_PROXY",
                                                             "https_proxy", "HTTP_PROXY", "http_proxy"};

// Bytes of the path that are not UTF-8 are replaced, not refused, so a path always yields some
// text to search for.
std::string path_text(const fs::path& path) { return detail::lossy_utf8(path.native()); }

bool is_blank(std::string_view text) { return detail::trim_white_space(text).empty(); }

// The last component, ignoring trailing separators; none for "/" or "..".
std::optional<std::string> last_component(std::string_view value) {
    while (!value.empty() && value.back() == '/') value.remove_suffix(1);
    // With trailing slashes gone, "/home/ann/Work/" is cut after its last slash and gives "Work";
    // a value without a slash is its own last component, and "/" has been stripped to nothing.
    const std::size_t slash = value.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? value : value.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return std::string(name);
}

void append_variants(std::vector<std::string>& out, std::string_view name) {
    for (std::string& variant : folder_name_variants(name)) out.push_back(std::move(variant));
}

// A cloud_drive entry gives its name, the name's variants and its path; a telling one gives its
// path alone; an ordinary one gives nothing.
enum class HomeEntry { cloud_drive, ordinary, telling };

// Expects a name already in lower case, since every comparison here is exact.
HomeEntry classify_home_entry(std::string_view lower) {
    if (lower.size() >= 8 && lower.starts_with("onedrive")) return HomeEntry::cloud_drive;
    // Hidden files, the registry hive and the standard profile folders say
    // nothing about who the user is.
    if (lower.starts_with('.')) return HomeEntry::ordinary;
    if (lower.size() >= 6 && lower.starts_with("ntuser")) return HomeEntry::ordinary;
    // The whole name must match: "music" is ordinary, while "music-ann" falls through to telling.
    if (std::ranges::find(ordinary_profile_folders, lower) != ordinary_profile_folders.end())
        return HomeEntry::ordinary;
    return HomeEntry::telling;
}

// Entries of the home folder whose names may reveal a person, a company or
// a cloud account, then the cloud-storage provider folders.
void add_home_entries(std::vector<std::string>& out, const fs::path& home) {
    // HOME may be set but empty; going on would turn the cloud path below into a relative one,
    // looked up in the working directory.
    if (home.empty()) return;
    for (const std::string& name : list_subfolder_names(home)) {
        // Only the classification sees the lower-cased copy; the values keep the spelling on disk.
        switch (classify_home_entry(detail::ascii_lower(name))) {
            case HomeEntry::cloud_drive:
                append_variants(out, name);
                // For home "/home/ann" and entry "OneDrive - Contoso" the values are "OneDrive -
                // Contoso", "Contoso" and "/home/ann/OneDrive - Contoso".
                out.push_back(path_text(home / name));
                break;
            // The bare name stays out: a folder called "build" would otherwise hide that word
            // everywhere in a log.
            case HomeEntry::telling: out.push_back(path_text(home / name)); break;
            case HomeEntry::ordinary: break;
        }
    }
    // "library" counts as ordinary above, so this folder inside it needs a listing of its own;
    // where it does not exist the list is empty and nothing is added.
    const fs::path cloud_storage = home / "Library" / "CloudStorage";
    for (const std::string& name : list_subfolder_names(cloud_storage)) {
        append_variants(out, name);
        out.push_back(path_text(cloud_storage / name));
    }
}

// Gives the parts and the full text of each proxy setting, sorted and without repeats, as the
// upper- and lower-case variables often hold the same value.
std::vector<std::string> proxy_values(const Machine& machine) {
    std::vector<std::string> out;
    for (const std::string_view name : proxy_variables) {
        const auto raw = machine.variable(name);
        if (!raw || !detail::is_valid_utf8(*raw)) continue;
        // This is a view into `raw`, which therefore has to live until the end of the iteration.
        const std::string_view value = detail::trim_white_space(*raw);
        if (value.empty()) continue;
        // Calling an empty std::function throws, so a missing reader is treated like a value that
        // does not parse.
        if (const auto parts = machine.read_proxy ? machine.read_proxy(value) : std::nullopt) {
            if (!parts->username.empty()) out.push_back(parts->username);
            if (!parts->password.empty()) out.push_back(parts->password);
            if (parts->host) out.push_back(*parts->host);
        }
        // Added whether or not the value was split, so one that does not parse is still hidden as
        // a whole.
        out.emplace_back(value);
    }
    // std::unique drops only neighbouring repeats, hence the sort first.
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Switches such as TOKENIZERS_PARALLELISM=false or SESSION_TOKEN_TTL=3600
// hold no secret, and hiding their values would hide every "false" and every
// such number in a log.
bool is_plain_setting(std::string_view value) {
    static constexpr std::array<std::string_view, 8> flags = {"true", "false", "yes",  "no",
                                                              "on",   "off",   "none", "null"};
    const std::string lower = detail::ascii_lower(detail::trim_white_space(value));
    // all_of is true for an empty string, so a blank value counts as plain too. "3600" is plain;
    // "-1" and "3.5" are not, because of the sign and the point.
    return std::ranges::all_of(lower, [](char c) { return c >= '0' && c <= '9'; }) ||
           std::ranges::find(flags, lower) != flags.end();
}

// The values of the variables whose names look secret, as a child's output
// would carry them (lossy UTF-8), in listing order. The proxy variables gave
// their parts already.
std::vector<std::string> secret_variable_values(const Machine& machine) {
    std::vector<std::string> out;
    if (!machine.all_variables) return out;
    for (const auto& [name, value] : machine.all_variables()) {
        // "PROXY" is itself a secret word, so the six variables already split are excluded by
        // exact name. Others, such as NO_PROXY, pass this test and give their whole value.
        if (!is_secret_name(name) || std::ranges::find(proxy_variables, name) != proxy_variables.end()) continue;
        if (is_plain_setting(value)) continue;
        out.push_back(detail::lossy_utf8(value));
    }
    return out;
}

}  // namespace

bool is_secret_name(std::string_view name) {
    const std::string upper = detail::ascii_upper(name);
    // The word may stand anywhere in the name: "github_token" matches through TOKEN, and so does
    // "TOKENIZERS_PARALLELISM", which is why values are checked by is_plain_setting as well.
    return std::ranges::any_of(secret_name_words,
                               [&](std::string_view word) { return upper.find(word) != std::string::npos; });
}

Machine this_machine(ProxyReader read_proxy) {
    Machine machine;
    machine.variable = [](std::string_view name) { return platform::env_var(name); };
    machine.all_variables = [] { return platform::env_vars(); };
    machine.host_name = [] {
        std::array<char, 256> buffer{};
        // The buffer starts zeroed and its last byte is never offered, so the text ends in a zero
        // even if a long name is cut off without one.
        if (gethostname(buffer.data(), buffer.size() - 1) != 0) return std::string();
        return std::string(buffer.data());
    };
    machine.read_proxy = std::move(read_proxy);
    return machine;
}

// No entry's type is tested, so files are listed along with folders. The error_code overloads keep
// a failure from throwing, and names gathered before a failure are still returned.
std::vector<std::string> list_subfolder_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        names.push_back(detail::lossy_utf8(it->path().filename().native()));
    }
    return names;
}

std::vector<std::string> folder_name_variants(std::string_view name) {
    std::vector<std::string> variants{std::string(name)};
    // Only the first dash splits: "Drive-Team-North" also gives "Team-North", never "North" alone.
    const std::size_t dash = name.find('-');
    if (dash != std::string_view::npos) {
        const std::string_view after = detail::trim_white_space(name.substr(dash + 1));
        // Three bytes is also the least that search_form_texts accepts, so a shorter variant would
        // never be searched for.
        if (after.size() >= 3) variants.emplace_back(after);
    }
    return variants;
}

// The order of the steps does not decide what is hidden first, since Scrubber sorts its forms by
// length. `machine.variable` must be callable, as it is used without a test; the other three
// functions may be empty.
std::vector<std::string> redact_personal_values(const fs::path& data_dir, std::span<const std::string> extra,
                                                const Machine& machine) {
    std::vector<std::string> values;

    std::optional<std::string> home = machine.variable("HOME");
    // The fallback applies only when HOME is unset; a HOME that is set but empty still counts as
    // found.
    if (!home) home = machine.variable("USERPROFILE");
    if (home) {
        add_home_entries(values, fs::path(*home));
        values.push_back(detail::lossy_utf8(*home));
    }

    for (const std::string_view name : {"OneDrive", "OneDriveCommercial", "OneDriveConsumer"}) {
        const auto root = machine.variable(name);
        if (!root) continue;
        // The folder's name is added beside its full path, so it is also hidden where a text shows
        // it without the path.
        if (const auto component = last_component(*root)) append_variants(values, detail::lossy_utf8(*component));
        values.push_back(detail::lossy_utf8(*root));
    }

    // Names that are not valid UTF-8 are dropped here, whereas the paths above are converted with
    // replacement characters.
    const auto add_if_text = [&](std::optional<std::string> value) {
        if (value && detail::is_valid_utf8(*value)) values.push_back(std::move(*value));
    };
    for (const std::string_view name : {"USER", "USERNAME", "LOGNAME"}) add_if_text(machine.variable(name));
    for (const std::string_view name : {"COMPUTERNAME", "HOSTNAME"}) add_if_text(machine.variable(name));
    if (machine.host_name) add_if_text(machine.host_name());

    values.push_back(path_text(data_dir));

    for (std::string& proxy : proxy_values(machine)) values.push_back(std::move(proxy));
    for (std::string& secret : secret_variable_values(machine)) values.push_back(std::move(secret));

    values.insert(values.end(), extra.begin(), extra.end());
    // Filtering comes last so that one test covers every source, including an empty HOME or data
    // folder and blank entries in `extra`.
    std::erase_if(values, [](const std::string& value) { return is_blank(value); });
    return values;
}

}  // namespace kelvoranth::privacy
