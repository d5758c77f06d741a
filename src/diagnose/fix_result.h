#pragma once
// diagnose/fix_result.h: what every fix body answers, and the progress-line
// writer the fix engine hands the bodies that report as they go. Plain
// types; any thread.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace kelvoranth::diagnose {

// Success: the sentence of what was fixed and checked; failure: why not.
using FixResult = std::expected<std::string, std::string>;

// Appends one line to the job's log, then tells the page.
using FixLog = std::function<void(std::string_view)>;

}  // namespace kelvoranth::diagnose
