// The forgiving read of settings.json: a value that cannot be used costs only
// its own field (or its own entry of a list or map), never the player's
// other settings. Only a text that is not JSON at all fails.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "launcher/settings/settings.h"

namespace kelvoranth::settings {
namespace {

using SavedCodec = json::RecordCodec<Saved>;

// At most this many notes name their value; a file broken everywhere would
// otherwise fill the log with one line per entry.
constexpr std::size_t most_notes = 20;

// Tells at compile time whether a field's codec is a plain list codec and names its element codec,
// so that field can read such a value entry by entry.
template <class C>
struct ListOf : std::false_type {};
template <class E>
struct ListOf<json::ListCodec<E>> : std::true_type {
    using element = E;
};

// The same for maps. PlayStatsFieldCodec does not match, being a wrapper around a MapCodec, so
// field has a separate branch for it.
template <class C>
struct MapOf : std::false_type {};
template <class E, class Compare>
struct MapOf<json::MapCodec<E, Compare>> : std::true_type {
    using element = E;
};

// What a value of the member's type has to be, in the player's words.
template <class T>
std::string kind_words() {
    using records::Finite;
    // The order of the tests matters: bool is also an integral type, and std::string and TextPairs
    // would also pass the push_back test for a general list further down.
    if constexpr (std::is_same_v<T, bool>) {
        return "a true/false value";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "a text";
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        return "a text or null";
    } else if constexpr (std::is_integral_v<T>) {
        // The lower bound is fixed at 0 because the integer members are unsigned. For
        // notice_accepted, 32 bits wide, the upper bound comes out as 4294967295.
        return fmt::format("a whole number from 0 to {}", std::numeric_limits<T>::max());
    } else if constexpr (std::is_same_v<T, Finite<float>>) {
        return "a number in range";
    } else if constexpr (std::is_same_v<T, std::optional<double>>) {
        return "a number in range or null";
    } else if constexpr (std::is_same_v<T, records::OutputResolution>) {
        return "an output size it knows";
    } else if constexpr (std::is_same_v<T, records::MemorySaver>) {
        return "a memory mode it knows";
    } else if constexpr (std::is_same_v<T, records::Choice>) {
        return "a way of starting programs it knows";
    } else if constexpr (std::is_same_v<T, records::Project>) {
        return "a project";
    } else if constexpr (std::is_same_v<T, records::LaunchPreset>) {
        return "a launch preset";
    } else if constexpr (std::is_same_v<T, records::ProjectLaunch>) {
        return "a project's launch settings";
    } else if constexpr (std::is_same_v<T, play_stats::Record>) {
        return "a project's play statistics";
    } else if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>) {
        return "a pair of texts";
    } else if constexpr (std::is_same_v<T, TextPairs>) {
        return "a list of pairs of texts";
    } else if constexpr (requires(T list) { list.push_back(list.front()); }) {
        return "a list";
    } else {
        // What is left for this branch among the members of Saved is the maps and the play-stats
        // store.
        return "a set of named entries";
    }
}

// Reads one Saved from the cursor, field by field. An error returned by a method ends the whole
// read; a value that merely cannot be used is skipped and noted, and the method still reports
// success. The cursor and the notes are held by reference and must outlive the object, and the
// count of unnamed notes runs through the whole read, so each text needs a new object.
class KeepingRead {
public:
    KeepingRead(json::Cursor& cursor, std::vector<std::string>& notes) : c_(cursor), notes_(notes) {}

    json::ReadResult<Saved> object_form() {
        Saved out;
        if (auto ok = c_.begin_object(); !ok) return std::unexpected(ok.error());
        std::array<bool, SavedCodec::field_count> seen{};
        bool first = true;
        std::string scratch;
        while (true) {
            auto key = c_.next_key(first, scratch);
            if (!key) return std::unexpected(key.error());
            if (!*key) break;
            const std::size_t index = SavedCodec::find_key(**key);
            if (c_.skip_whitespace() < 0) return std::unexpected(c_.no_value_here());
            // An index of field_count means the key is not known. Its value is passed over without
            // a note, and the index must not reach `seen`, which has no place for it.
            if (index == SavedCodec::field_count) {
                if (auto ok = c_.skip_value(); !ok) return std::unexpected(ok.error());
                continue;
            }
            // As in any JSON value read from this file, the later of two
            // values counts, so the command line's own look agrees.
            if (seen[index]) note(fmt::format("{} is given twice; the later value is kept.", SavedCodec::keys[index]));
            seen[index] = true;
            // with_field turns the run-time index into a compile-time one, which field needs to
            // choose the codec and the member.
            if (auto ok = SavedCodec::with_field(index, [&](auto i) { return field<i>(out); }); !ok)
                return std::unexpected(ok.error());
        }
        c_.leave();
        return out;
    }

    // Here the place of an element decides its field: the first is game_dir, the second proxy_url,
    // and so on in the order of the record's description.
    json::ReadResult<Saved> array_form() {
        Saved out;
        if (auto ok = c_.begin_array(); !ok) return std::unexpected(ok.error());
        bool first = true;
        if (auto ok = elements<0>(out, first); !ok) return std::unexpected(ok.error());
        c_.leave();
        return out;
    }

private:
    json::Cursor& c_;
    std::vector<std::string>& notes_;
    std::size_t unnamed_ = 0;

    void note(std::string text) {
        // The first 20 notes name their value. The 21st adds one counting line, and each later one
        // rewrites that line with a higher count, so there are at most 21 lines.
        if (notes_.size() < most_notes) {
            notes_.push_back("settings.json: " + std::move(text));
            return;
        }
        // The last line counts the rest instead of naming them.
        ++unnamed_;
        const std::string more =
            fmt::format("settings.json: {} more value{} could not be used and took {} default{}.", unnamed_,
                        unnamed_ == 1 ? "" : "s", unnamed_ == 1 ? "its" : "their", unnamed_ == 1 ? "" : "s");
        if (notes_.size() == most_notes)
            notes_.push_back(more);
        else
            notes_.back() = more;
    }

    // Reads one value with `read`. When the value cannot be used the cursor
    // skips it whole and the reason comes back; a value that is not even
    // JSON fails the read.
    template <class Read>
    json::ReadResult<std::optional<json::JsonReadError>> read_or_skip(Read&& read) {
        const json::Cursor::Mark start = c_.mark();
        json::Status ok = read();
        // An empty optional means the value was read, a filled one carries the reason it was
        // skipped, and the outer error is kept for text that cannot be skipped either.
        if (ok) return std::nullopt;
        // The failed read may have stopped anywhere inside the value. Going back to its start lets
        // skip_value pass over it as a whole, so the cursor stands behind it and the next field
        // can be read.
        c_.return_to(start);
        if (auto skipped = c_.skip_value(); !skipped) return std::unexpected(skipped.error());
        return std::optional<json::JsonReadError>(std::move(ok.error()));
    }

    template <std::size_t I>
    json::Status field(Saved& out) {
        using Codec = SavedCodec::field_codec<I>;
        constexpr std::string_view key = SavedCodec::keys[I];
        auto& member = SavedCodec::member<I>(out);
        using Member = std::remove_cvref_t<decltype(member)>;
        // Only a value that opens with the right bracket is read entry by entry. Any other goes to
        // the codec below as one value, to be taken or refused whole.
        const int opening = c_.peek();
        if constexpr (ListOf<Codec>::value) {
            if (opening == '[') return list<typename ListOf<Codec>::element>(key, member);
        } else if constexpr (MapOf<Codec>::value) {
            if (opening == '{') return map<typename MapOf<Codec>::element>(key, member);
        } else if constexpr (std::is_same_v<Codec, PlayStatsFieldCodec>) {
            if (opening == '{') {
                // The codec's own read gives up when its map read fails, which would cost all the
                // statistics. Reading the entries here into a plain map, and making the store from
                // it afterwards, loses just the bad records.
                play_stats::RecordMap records;
                if (auto ok = map<json::CodecOf<play_stats::Record>>(key, records); !ok) return ok;
                member = play_stats::PlayStatsStore(std::move(records));
                return {};
            }
        }
        auto failed = read_or_skip([&] { return Codec::read(c_, member); });
        if (!failed) return std::unexpected(std::move(failed.error()));
        if (*failed) {
            // Clears whatever the failed read had already put there, and also the earlier value
            // when the key is given twice.
            member = Member{};
            note(fmt::format("{} was not {} ({}); it starts from its default.", key, kind_words<Member>(),
                             (*failed)->text()));
        }
        return {};
    }

    // A list whose bad entries are left out, each with a note.
    template <class Element, class List>
    json::Status list(std::string_view key, List& out) {
        if (auto ok = c_.begin_array(); !ok) return ok;
        // Gathered apart and moved over `out` at the end, so a list given twice ends as the later
        // one and not as both joined.
        List kept;
        bool first = true;
        // Counts from 1 and includes entries that are left out, so the number is the place in the
        // file: for favorites ["a", 5, "b"] the note names entry 2 and the list becomes a, b.
        for (std::size_t position = 1;; ++position) {
            auto more = c_.next_element(first);
            if (!more) return std::unexpected(more.error());
            if (!*more) break;
            c_.skip_whitespace();
            typename Element::type entry{};
            auto failed = read_or_skip([&] { return Element::read(c_, entry); });
            if (!failed) return std::unexpected(std::move(failed.error()));
            if (*failed) {
                note(fmt::format("entry {} of {} was not {} ({}); it was left out.", position, key,
                                 kind_words<typename Element::type>(), (*failed)->text()));
                continue;
            }
            kept.push_back(std::move(entry));
        }
        c_.leave();
        out = std::move(kept);
        return {};
    }

    // A map whose bad entries are left out; a key given again replaces the
    // earlier value, as the strict reader has it.
    template <class Element, class Map>
    json::Status map(std::string_view key, Map& out) {
        if (auto ok = c_.begin_object(); !ok) return ok;
        Map kept;
        bool first = true;
        std::string scratch;
        while (true) {
            auto name = c_.next_key(first, scratch);
            if (!name) return std::unexpected(name.error());
            if (!*name) break;
            // An owned copy, since the map keeps the name while `scratch` is handed to next_key
            // again.
            std::string entry_name(**name);
            c_.skip_whitespace();
            typename Element::type entry{};
            auto failed = read_or_skip([&] { return Element::read(c_, entry); });
            if (!failed) return std::unexpected(std::move(failed.error()));
            if (*failed) {
                // The name comes from the file, so it is written as a JSON text: quoted, and with
                // control characters such as a line break escaped, which keeps the note on one
                // line.
                note(fmt::format("the entry {} of {} was not {} ({}); it was left out.",
                                 json::to_text(json::Value(entry_name)), key, kind_words<typename Element::type>(),
                                 (*failed)->text()));
                // Nothing is inserted, so when a name is repeated with a bad value, the good one
                // read before it stays.
                continue;
            }
            kept.insert_or_assign(std::move(entry_name), std::move(entry));
        }
        c_.leave();
        out = std::move(kept);
        return {};
    }

    // Steps through the fields by recursion at compile time, because field takes its index as a
    // template argument. `first` is shared by all the steps, as they read one and the same array.
    template <std::size_t I>
    json::Status elements(Saved& out, bool& first) {
        if constexpr (I == SavedCodec::field_count) {
            // All fields are filled, so the array has to end here.
            return c_.end_fixed_array();
        } else {
            auto more = c_.next_element(first);
            if (!more) return std::unexpected(more.error());
            if (!*more) return {};
            if (c_.skip_whitespace() < 0) return std::unexpected(c_.no_value_here());
            if (auto ok = field<I>(out); !ok) return ok;
            return elements<I + 1>(out, first);
        }
    }
};

}  // namespace

json::ReadResult<SettingsRead> read_settings_text_keeping(std::string_view text) {
    json::ReadOptions options = settings_read_options;
    // Set on a copy, as the strict reader uses settings_read_options unchanged. A number too large
    // for its field should cost that field alone, so skipping over it must not fail on its size.
    options.skipped_numbers_unbounded = true;
    json::Cursor cursor(text, json::InputForm::text, options);
    SettingsRead read;
    KeepingRead reader(cursor, read.notes);
    const int first = cursor.skip_whitespace();
    // Any other first character, or a text with nothing but whitespace, fails with an error that
    // names the kind of value wanted.
    json::ReadResult<Saved> saved = first == '{'   ? reader.object_form()
                                    : first == '[' ? reader.array_form()
                                                   : std::unexpected(cursor.unexpected(SavedCodec::wanted()));
    if (!saved) return std::unexpected(std::move(saved.error()));
    // skip_whitespace gives a negative number at the end of the text, so zero or more means that
    // something still follows the record.
    if (cursor.skip_whitespace() >= 0) return std::unexpected(cursor.error_here(json::msg::trailing_characters));
    read.saved = std::move(*saved);
    return read;
}

}  // namespace kelvoranth::settings
