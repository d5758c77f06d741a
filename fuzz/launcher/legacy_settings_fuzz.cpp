// Any text, taken over as the older settings file would be: read as the whole
// file (a map of strings around the record text) and as the record text
// alone. No read may crash or read outside the text; a failure names a place
// inside its text; and whatever record a text yields must be written as
// settings.json text that the settings reader reads back into a record that
// writes the same text again. A record that could not be written or read
// back would cost the player every setting at the next start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "launcher/settings/legacy.h"
#include "launcher/settings/settings.h"
#include "records/utf8.h"

namespace {

using namespace kelvoranth;

void require(bool condition) {
    if (!condition) std::abort();
}

// The place of an error in the record text counts within that text: its
// "\n" escapes are line breaks there, so only the length bounds the place.
// (A decoded string is never longer than its written form.)
void check_place(const ron::RonError& error, std::string_view text, bool own_text) {
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    require(error.line >= 1 && error.line <= (own_text ? lines : text.size() + 1));
    require(error.column >= 1 && error.column <= text.size() + 1);
}

void check_record(const ron::Result<settings::Saved>& saved, std::string_view text, bool own_text) {
    if (!saved) {
        check_place(saved.error(), text, own_text);
        return;
    }
    const auto written = settings::write_settings_text(*saved);
    require(written.has_value());
    require(records::is_valid_utf8(*written));
    const auto reread = settings::read_settings_text(*written);
    require(reread.has_value());
    const auto rewritten = settings::write_settings_text(*reread);
    require(rewritten.has_value() && *rewritten == *written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The loader hands over only UTF-8 text; the readers must cope with any.
    check_record(settings::read_legacy_file_text(text), text, false);
    check_record(settings::read_saved_record_text(text), text, true);
    return 0;
}
