#pragma once
// download/offer.h: the records the link resolution passes between its steps
// and hands to its callers: the kind a probed answer is, the offered files
// with their card-maker clues, the offer, and the resolved link with its JSON
// form for the `probe_link` reply. Data only; any thread.
//
// The offer and file records are the view's probe answer records: the reply
// the page reads is their JSON form, so both sides share one definition.

#include <optional>
#include <string>
#include <variant>

#include "launcher/answers/answers.h"

namespace kelvoranth::download {

using CardMaker = answers::CardMaker;
using ClueKind = answers::ClueKind;
using Clue = answers::ProbeClue;
using FileEntry = answers::ProbedFile;
using ChoiceDecision = answers::ProbeDecision;
using InstallFormat = answers::ProbeFormat;
using DownloadOffer = answers::DownloadProbe;

// What a probed answer is. The first four can be installed; `manifest` and
// `web_page` only steer the resolver and are never stored.
enum class DownloadKind : unsigned char { zip, program, setup, msi, manifest, web_page };

// The offered file's format of an installable kind; none for the other two.
[[nodiscard]] constexpr std::optional<InstallFormat> install_format(DownloadKind kind) noexcept {
    switch (kind) {
        case DownloadKind::zip: return InstallFormat::zip;
        case DownloadKind::program: return InstallFormat::program;
        case DownloadKind::setup: return InstallFormat::setup;
        case DownloadKind::msi: return InstallFormat::msi;
        case DownloadKind::manifest:
        case DownloadKind::web_page: break;
    }
    return std::nullopt;
}

// The link names a Git repository; callers use their own copy of the link.
struct GitRepositoryLink {
    friend bool operator==(const GitRepositoryLink&, const GitRepositoryLink&) = default;
};
using ResolvedLink = std::variant<GitRepositoryLink, DownloadOffer>;

// {"kind":"git"}, or the offer with "kind":"download" first.
[[nodiscard]] std::string resolved_link_text(const ResolvedLink& resolved);

}  // namespace kelvoranth::download
