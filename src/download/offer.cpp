/*
 * Writes a resolved link as reply text, passing an empty optional when it holds no offer.
 */
#include "download/offer.h"

namespace kelvoranth::download {

std::string resolved_link_text(const ResolvedLink& resolved) {
    if (const auto* offer = std::get_if<DownloadOffer>(&resolved)) return answers::link_probe_text(*offer);
    return answers::link_probe_text(std::nullopt);
}

}  // namespace kelvoranth::download
