#pragma once
// app/splash_page.h: the splash page: the game's picture on its colour,
// faded in once the picture is decoded and out when the root element gets
// the class "out"; a mouse press asks for "/dismiss". Pure; any thread.

#include <chrono>
#include <string>
#include <string_view>

namespace kelvoranth::app {

inline constexpr auto splash_fade_in = std::chrono::milliseconds(700);
inline constexpr auto splash_fade_out = std::chrono::milliseconds(900);

// The script the splash thread runs to start the fade-out.
inline constexpr std::string_view splash_fade_script = "document.documentElement.classList.add('out')";

// UTF-8 HTML; `colour` is "#" and six hexadecimal digits.
[[nodiscard]] std::string splash_page_html(std::string_view colour);

}  // namespace kelvoranth::app
