// privacy/privacy.h: the values that give this PC's user away (home folder
// entries, user and machine names, proxy credentials, secrets in the
// environment, chosen folders) and the scrubbing of text that may leave the
// machine. Nothing is cached; every call reads the `Machine` it is given.
// Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoranth::privacy {

// What every hidden value becomes.
inline constexpr std::string_view private_marker = "<private>";

// The parts of a proxy link that are private on their own.
struct ProxyParts {
    std::string username;             // as the URL parser leaves it; empty: none
    std::string password;             // empty: none
    std::optional<std::string> host;  // absent when the link has no host
};

// Reads a proxy value by the URL Standard; none when it does not parse.
// privacy/ does not parse URLs itself: the caller hands in net/'s parser.
using ProxyReader = std::function<std::optional<ProxyParts>(std::string_view value)>;

// Where the private values come from. Tests fill it by hand; `this_machine`
// reads the real process.
struct Machine {
    // A variable's bytes, none when unset. Called on every use, never cached.
    std::function<std::optional<std::string>(std::string_view name)> variable;
    // Every variable as (name, bytes), read anew on each call. When unset, no
    // variable counts for its secret-looking name.
    std::function<std::vector<std::pair<std::string, std::string>>()> all_variables;
    // The system's own host name, "" when unknown. Linux shells keep HOSTNAME
    // to themselves, so the variable alone would miss the machine's name.
    std::function<std::string()> host_name;
    ProxyReader read_proxy;
};

// The running process: its environment (only read, never set) and
// gethostname(). `read_proxy` must be given: without it proxy passwords
// would only be hidden inside the whole proxy text.
[[nodiscard]] Machine this_machine(ProxyReader read_proxy);

// True when a variable's name, in any ASCII case, holds a word that marks a
// credential (TOKEN, SECRET, PASSWORD, API_KEY and the like).
[[nodiscard]] bool is_secret_name(std::string_view name);

// This PC's private values, then `extra` (the chosen install, cache, saves and
// game folders); entries that are empty or white space only are left out.
// The values of variables with secret-looking names count too, unless they
// are a plain number or a word such as "false": the game inherits them and
// may print them.
// Never fails: what cannot be read is skipped.
[[nodiscard]] std::vector<std::string> redact_personal_values(
    const std::filesystem::path& data_dir, std::span<const std::string> extra, const Machine& machine);

// The names of a folder's entries in listing order, as text (bytes that are
// no UTF-8 become U+FFFD); an empty list when the folder cannot be listed.
[[nodiscard]] std::vector<std::string> list_subfolder_names(const std::filesystem::path& folder);

// The name, and for "OneDrive - Contoso" also "Contoso": the text after the
// first '-', trimmed, when it is at least 3 bytes long.
[[nodiscard]] std::vector<std::string> folder_name_variants(std::string_view name);

// Every occurrence of a private value (either slash form, any ASCII case,
// longest value first) becomes "<private>", then account numbers
// (7656119 + 10 digits), "[U:1:n]" ids and hardware addresses do too. A value
// longer than any path (`platform::longest_path_bytes`) names no folder and
// is left out. The cost is one pass over the text per search form.
[[nodiscard]] std::string scrub_private_tokens(std::string_view text, std::span<const std::string> private_values);

// `scrub_private_tokens` with its search forms prepared once, for callers
// that scrub many texts with one list (every string of a JSON value).
class Scrubber {
public:
    // The buffers of one caller that scrubs text after text (a whole log's
    // batches): they keep their room from one scrub to the next, so a long
    // log does not pay for fresh memory each time.
    class Room {
        friend class Scrubber;
        struct Piece {
            std::size_t begin = 0;
            std::size_t end = 0;
            bool hidden = false;
        };
        std::string lower_;
        std::string joined_;
        std::vector<Piece> pieces_;
        std::vector<Piece> next_;
        std::vector<std::size_t> hits_;
    };

    explicit Scrubber(std::span<const std::string> private_values);
    [[nodiscard]] std::string scrub(std::string_view text) const;
    // `scrub(text)` appended to `out`, in `room`'s buffers.
    void scrub_into(std::string_view text, std::string& out, Room& room) const;

private:
    struct SearchForm {
        std::string lower;                  // the form with ASCII letters lower-cased
        std::vector<std::size_t> fallback;  // per prefix: the longest proper border
    };
    std::vector<SearchForm> forms_;  // longest first
};

// The text without terminal colour and cursor sequences.
[[nodiscard]] std::string strip_ansi_escapes(std::string_view text);

}  // namespace kelvoranth::privacy
