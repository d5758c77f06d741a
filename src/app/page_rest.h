// app/page_rest.h: what the window and its extension of the web process
// (kelvoranth-page-rest.so) share: where the extension lies, the rule it
// collects the page's garbage by, and the name of its report to the window.
#pragma once

#include <chrono>
#include <string_view>

namespace kelvoranth::app {

// The folder beside the program that holds the extension. WebKit loads every
// module of the folder it is given: it holds nothing else.
inline constexpr std::string_view page_extensions_folder = "page-extensions";

// Collect once no input has reached the page for `rest`, and never again
// within `spacing` of the last collection. The page at rest costs no wake-up:
// the next collection waits for the next input.
struct PageRestRule {
    std::chrono::milliseconds rest{30'000};
    std::chrono::milliseconds spacing{60'000};
};

// Sent by the extension to the view after each collection.
inline constexpr std::string_view page_collected_message = "kelvoranth-page-collected";

}  // namespace kelvoranth::app
