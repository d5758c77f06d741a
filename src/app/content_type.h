// app/content_type.h: the content type of a page file. Pure; any thread.
#pragma once

#include <string_view>

namespace kelvoranth::app {

// By extension for the page's text files, by content signature for pictures
// and fonts, application/octet-stream when neither tells.
[[nodiscard]] std::string_view content_type_for(std::string_view key, std::string_view bytes);

}  // namespace kelvoranth::app
