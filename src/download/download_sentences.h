#pragma once
// download/download_sentences.h: what the player reads when a request for a
// link fails on the way (a refused host, no answer, a refused redirect), and
// when a file is larger than the launcher downloads. Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvoranth::download {

// 8 GiB: a file of exactly this size is downloaded, one byte more is not.
inline constexpr std::uint64_t max_download_bytes = 8'589'934'592;

inline constexpr std::string_view nothing_found_sentence = "Nothing was found at that link (the server answered 404).";

// A failed request's description as a sentence: the private-network sentence
// when the resolver refused a host on the way, the only-web-links sentence
// when the agent refused a hop with a user name or password, else "Could not
// reach that link: {error}".
[[nodiscard]] std::string transport_failure_sentence(std::string_view description);

// The sentence for an answer of status 400 or more: a login for 401, 403
// and 407, nothing found for 404 and 410 (both worded with 404), else the
// status itself.
[[nodiscard]] std::string status_failure_sentence(long status);

// "The file is 9.0 GB, more than the 8 GB the launcher downloads.": the size
// in decimal gigabytes, one digit after the point.
[[nodiscard]] std::string size_limit_sentence(std::uint64_t bytes);

}  // namespace kelvoranth::download
