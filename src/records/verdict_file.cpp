/*
 * Names, writes, lists, prunes and reads back the harness's verdict files. The file name is the
 * sole index: the slug's prefix tells whose verdict it is and the UTC stamp gives its age, so
 * listing and sorting open no file. Writing scrubs the value tree, replaces the file and then
 * lists the folder again to delete the surplus; loading walks the same listing from the newest on.
 */
#include "records/verdict_file.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "records/remote_text.h"
#include "records/replace_file.h"
#include "records/utf8.h"

namespace kelvoranth::harness {
namespace {

// "-" + "YYYYMMDDTHHMMSSZ" + ".json"
constexpr std::size_t stamp_length = 16;
constexpr std::string_view extension = ".json";

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The size is tested first, which keeps the indexes 8 and 15 in range. Only the shape counts:
// 99999999T999999Z passes.
bool is_stamp(std::string_view s) noexcept {
    if (s.size() != stamp_length || s[8] != 'T' || s[15] != 'Z') return false;
    for (std::size_t i = 0; i < stamp_length; ++i)
        if (i != 8 && i != 15 && !is_digit(s[i])) return false;
    return true;
}

// The name must have passed parse_verdict_file_name, since a shorter one would make the unsigned
// subtraction wrap. For "demo-20240305T070809Z.json", 26 characters, the stamp starts at 26 - 5 -
// 16 = 5.
std::string_view stamp_of(std::string_view name) noexcept {
    return name.substr(name.size() - extension.size() - stamp_length, stamp_length);
}

bool is_kept_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '-' || c == '.';
}

}  // namespace

std::filesystem::path verdict_folder(const std::filesystem::path& data_dir) { return data_dir / "logs" / "harness"; }

std::string verdict_file_prefix(std::string_view slug) {
    std::string prefix;
    // Per character, not per byte: one "_" stands for a whole non-ASCII letter.
    for (std::size_t i = 0; i < slug.size();) {
        const std::size_t next = records::remote_text::first_characters(slug.substr(i), 1).size() + i;
        // A character is copied only if it is one byte long and in the kept set. "aé/b" gives
        // "a__b": one "_" for the two bytes of "é", one for the slash.
        prefix += next == i + 1 && is_kept_char(slug[i]) ? slug[i] : '_';
        i = next;
    }
    return prefix;
}

std::string verdict_file_name(std::string_view slug, std::chrono::system_clock::time_point written_at) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day from going negative for moments before
    // 1970.
    const auto seconds = floor<std::chrono::seconds>(written_at);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    // The zero padding gives each field a fixed width, so comparing four-digit-year stamps as text
    // compares them as times.
    return fmt::format("{}-{:04}{:02}{:02}T{:02}{:02}{:02}Z.json", verdict_file_prefix(slug),
                       static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), time.hours().count(), time.minutes().count(),
                       time.seconds().count());
}

std::optional<VerdictFileName> parse_verdict_file_name(std::string_view name) noexcept {
    if (!name.ends_with(extension)) return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    // A slug may hold "-" itself but a stamp cannot, so the last dash is the boundary:
    // "my-app-20240305T070809Z" splits into "my-app" and the stamp. A dash at index 0 would leave
    // an empty stem and is refused.
    const std::size_t dash = stem.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    const std::string_view stamp = stem.substr(dash + 1);
    if (!is_stamp(stamp)) return std::nullopt;
    return VerdictFileName{stem.substr(0, dash), stamp};
}

bool is_verdict_file_name(std::string_view name) noexcept {
    return parse_verdict_file_name(name).has_value() && std::ranges::all_of(name, is_kept_char);
}

std::vector<std::string> list_verdict_files(const std::filesystem::path& folder, std::optional<std::string_view> slug) {
    const std::optional<std::string> stem = slug ? std::optional(verdict_file_prefix(*slug)) : std::nullopt;
    std::vector<std::string> names;
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the body never runs; an error midway ends the
    // loop and keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = records::repair_utf8(it->path().filename().string());
        const std::optional<VerdictFileName> parsed = parse_verdict_file_name(name);
        // The whole stem is compared, not the start of the name, so a listing for "app" leaves out
        // the files of "app-two".
        if (parsed && (!stem || parsed->stem == *stem)) names.push_back(std::move(name));
    }
    // Every kept name parses, so its stamp sits just before ".json".
    std::ranges::stable_sort(names, [](const std::string& a, const std::string& b) {
        const std::string_view as = stamp_of(a);
        const std::string_view bs = stamp_of(b);
        return as != bs ? as > bs : a > b;
    });
    return names;
}

void scrub_strings(json::Value& tree, const Scrubber& scrub) {
    if (const std::string* text = tree.if_string()) {
        // The scrubbed copy is complete before the assignment replaces the string that text points
        // to, so text must not be used after this line.
        tree = json::Value(scrub(*text));
    } else if (json::Array* array = tree.if_array()) {
        for (json::Value& element : *array) scrub_strings(element, scrub);
    } else if (json::Object* object = tree.if_object()) {
        for (auto& member : *object) scrub_strings(member.second, scrub);
    }
}

std::expected<std::filesystem::path, std::string> write_verdict_file(
    const std::filesystem::path& folder, std::string_view slug, const Verdict& verdict,
    std::chrono::system_clock::time_point written_at, const Scrubber& scrub) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::unexpected(ec.message());
    json::Value tree = verdict.to_value();
    // Scrubbing comes before the tree becomes text, so whatever the scrubber returns is still
    // written as a JSON string and cannot break the syntax.
    scrub_strings(tree, scrub);
    const std::string name = verdict_file_name(slug, written_at);
    const std::string text = json::to_text(tree, json::pretty_value_layout);
    if (auto written = records::replace_file(folder, name, name + ".tmp", text); !written)
        return std::unexpected(written.error());

    // Reached only after a successful write, so a failed one deletes no older verdict. The new
    // file counts too: with 51 names listed, index 50, the last in the order, is removed.
    const std::vector<std::string> files = list_verdict_files(folder, slug);
    for (std::size_t i = kept_verdict_files; i < files.size(); ++i) {
        std::error_code remove_ec;
        // A file that cannot be deleted stays; the verdict itself is written.
        std::filesystem::remove(folder / files[i], remove_ec);
    }
    return folder / name;
}

std::optional<StoredVerdict> read_verdict(const std::filesystem::path& folder, std::string_view name) {
    // The name is joined to the folder as given; one that comes from the window or command line
    // has to pass is_verdict_file_name first.
    const std::optional<std::string> text = records::read_whole_file(folder / name);
    if (!text || !records::remote_text::is_valid_utf8(*text)) return std::nullopt;
    auto verdict = Verdict::deserialize(*text);
    if (!verdict) return std::nullopt;
    return StoredVerdict{std::string(name), std::move(*verdict)};
}

std::vector<StoredVerdict> load_verdicts(const std::filesystem::path& folder, std::optional<std::string_view> slug,
                                         std::size_t limit) {
    std::vector<StoredVerdict> verdicts;
    for (const std::string& name : list_verdict_files(folder, slug)) {
        // Tested before the next read, so a limit of 0 opens no file. With a limit of 2 and an
        // unreadable newest file, the second and third are returned.
        if (verdicts.size() >= limit) break;
        if (auto verdict = read_verdict(folder, name)) verdicts.push_back(std::move(*verdict));
    }
    return verdicts;
}

}  // namespace kelvoranth::harness
