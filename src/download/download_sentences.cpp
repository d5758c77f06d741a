#include "download/download_sentences.h"

#include <fmt/format.h>

#include "download/download_agent.h"
#include "download/link_admission.h"
#include "download/private_address_resolver.h"

namespace kelvoranth::download {

std::string transport_failure_sentence(std::string_view description) {
    if (description.find(private_address_refusal) != std::string_view::npos)
        return std::string(private_network_sentence);
    if (description == credentials_refusal) return std::string(only_web_links_sentence);
    return fmt::format("Could not reach that link: {}", description);
}

std::string status_failure_sentence(long status) {
    if (status == 401 || status == 403 || status == 407)
        return fmt::format("The file needs a login or is not shared publicly (the server answered {}).", status);
    if (status == 404 || status == 410) return std::string(nothing_found_sentence);
    return fmt::format("The server answered {} for that link.", status);
}

std::string size_limit_sentence(std::uint64_t bytes) {
    // Tenths of a gigabyte in whole numbers, rounded half up: a double would
    // blur sizes near the 64-bit limit and could round 8.65 either way.
    constexpr std::uint64_t tenth = 100'000'000;
    const std::uint64_t tenths = bytes / tenth + (bytes % tenth >= tenth / 2 ? 1 : 0);
    return fmt::format("The file is {}.{} GB, more than the 8 GB the launcher downloads.", tenths / 10, tenths % 10);
}

}  // namespace kelvoranth::download
