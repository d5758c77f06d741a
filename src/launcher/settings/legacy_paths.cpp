/*
 * Empties those file and folder texts of a filled `Saved` that contain a NUL, and tells the caller
 * which ones went. drop_paths_holding_nul owns the list of notes and lends it to a NulDropper,
 * which runner and projects feed with the single texts of larger records. The text overloads do
 * the testing and emptying, and note words the message. The settings change in place, so the
 * returned lines are the only trace of a dropped text.
 */
#include "launcher/settings/legacy_paths.h"

#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace kelvoranth::settings::legacy {
namespace {

// The view carries its length, so the search goes past what a C string would show: in the nine
// characters "/games\0/x" the NUL is found at index 6.
bool path_holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

class NulDropper {
public:
    explicit NulDropper(std::vector<std::string>& notes) : notes_(notes) {}

    void text(std::string& field, std::string_view name) {
        if (!path_holds_nul(field)) return;
        field.clear();
        note(name);
    }
    void text(std::optional<std::string>& field, std::string_view name) {
        if (!field || !path_holds_nul(*field)) return;
        field.reset();
        note(name);
    }
    void text(std::optional<records::TextPath>& field, std::string_view name) {
        if (!field || !path_holds_nul(field->text())) return;
        field.reset();
        note(name);
    }

    void runner(records::Choice& choice, std::string_view name) {
        // The composed name is a temporary that lives until the call ends, which is enough because
        // note formats it into a new string.
        text(choice.wine, fmt::format("{}.wine", name));
        text(choice.prefix, fmt::format("{}.prefix", name));
        text(choice.streamline_dir, fmt::format("{}.streamline_dir", name));
    }

    void projects(std::vector<records::Project>& list, std::string_view name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Entries are counted from 1 for the reader of the note: index 0 of `custom` gives
            // "local_exe of entry 1 of custom".
            text(list[i].local_exe, fmt::format("local_exe of entry {} of {}", i + 1, name));
            text(list[i].archive_exe, fmt::format("archive_exe of entry {} of {}", i + 1, name));
        }
    }

private:
    // Borrowed, so the list must outlive the dropper; drop_paths_holding_nul declares it first for
    // that reason.
    std::vector<std::string>& notes_;

    void note(std::string_view name) {
        notes_.push_back(
            fmt::format("{} holds a NUL character, so it cannot name a file; it starts from its default.", name));
    }
};

}  // namespace

std::vector<std::string> drop_paths_holding_nul(Saved& saved) {
    std::vector<std::string> notes;
    NulDropper drop(notes);
    // The calls follow the field numbers of read_saved_field (0, 5, 6, 10, 11, 12, 18, 19), and
    // this sequence alone sets the order of the notes.
    drop.text(saved.game_dir, "game_dir");
    drop.text(saved.fsr_dll, "fsr_dll");
    drop.runner(saved.mac_runner, "mac_runner");
    drop.text(saved.install_dir, "install_dir");
    drop.text(saved.cache_dir, "cache_dir");
    drop.text(saved.saves_dir, "saves_dir");
    drop.projects(saved.custom, "custom");
    drop.projects(saved.kept, "kept");
    return notes;
}

}  // namespace kelvoranth::settings::legacy
