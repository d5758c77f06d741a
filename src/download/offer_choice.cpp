/*
 * Picks the offered file that suits this PC and builds the offer around it. Clue weights are
 * summed per card maker, and the sums give each file its leaning. decide_offer then tries a lone
 * candidate, the best match for the PC's maker or else a single file without clues, and last the
 * rating of the names. A step that ends on more than one file chooses nothing. Files are passed
 * between the steps as indices into the full list, so its order must not change on the way.
 */
#include "download/offer_choice.h"

#include <algorithm>
#include <vector>

namespace kelvoranth::download {
namespace {

// Weights add up per clue, so a dll and a text clue for one maker (6 + 2 = 8) beat a lone program
// clue for another (5).
constexpr unsigned clue_weight(ClueKind kind) {
    switch (kind) {
        case ClueKind::dll: return 6;
        case ClueKind::program: return 5;
        case ClueKind::cargo: return 4;
        case ClueKind::name:
        case ClueKind::key: return 3;
        case ClueKind::text: return 2;
    }
    return 0;
}

// The enumerator's value is the slot in the three-element score arrays, so the makers must stay
// numbered 0 to 2.
std::size_t maker_index(CardMaker maker) { return static_cast<std::size_t>(maker); }

std::vector<std::size_t> candidates_of(std::span<const FileEntry> files, bool fall_back_to_all) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i].extra) indices.push_back(i);
    // When every file is an extra, the fallback offers them all rather than none.
    if (indices.empty() && fall_back_to_all)
        for (std::size_t i = 0; i < files.size(); ++i) indices.push_back(i);
    return indices;
}

// The only index of the list, else none.
std::optional<std::size_t> single(const std::vector<std::size_t>& indices) {
    if (indices.size() == 1) return indices.front();
    return std::nullopt;
}

}  // namespace

std::array<unsigned, 3> maker_scores(const FileEntry& file) {
    std::array<unsigned, 3> scores{};
    for (const Clue& clue : file.clues) scores[maker_index(clue.vendor)] += clue_weight(clue.kind);
    return scores;
}

std::optional<CardMaker> leaning(const FileEntry& file) {
    const std::array<unsigned, 3> scores = maker_scores(file);
    for (const CardMaker maker : {CardMaker::nvidia, CardMaker::amd, CardMaker::intel}) {
        const std::size_t m = maker_index(maker);
        bool above_others = scores[m] > 0;
        // A tie disqualifies both makers: 6, 6, 0 gives no leaning, while 6, 5, 0 gives the first.
        for (std::size_t other = 0; other < scores.size(); ++other)
            if (other != m && scores[other] >= scores[m]) above_others = false;
        if (above_others) return maker;
    }
    return std::nullopt;
}

std::optional<std::size_t> choose_file_for_system(std::span<const FileEntry> files, const AssetTarget& target) {
    const std::vector<std::size_t> candidates = candidates_of(files, false);
    if (candidates.size() < 2) return std::nullopt;
    // Reads the leanings decide_offer stored beforehand. Files without a leaning count as alike,
    // since two empty optionals are equal; a mixed list is left undecided because names can't
    // settle it.
    const auto& first_leaning = files[candidates.front()].leans;
    if (!std::ranges::all_of(candidates, [&](std::size_t i) { return files[i].leans == first_leaning; }))
        return std::nullopt;
    std::optional<AssetRating> best;
    std::vector<std::size_t> best_indices;
    for (const std::size_t i : candidates) {
        const std::optional<AssetRating> rating = choose_release_asset(files[i].name, target);
        if (!rating) continue;
        // A strictly better rating restarts the list and an equal one joins it, so the list holds
        // just the files sharing the best rating so far.
        if (!best || rates_better(*rating, *best)) {
            best = rating;
            best_indices = {i};
        } else if (!rates_better(*best, *rating)) {
            best_indices.push_back(i);
        }
    }
    return single(best_indices);
}

DownloadOffer decide_offer(std::vector<FileEntry> files, const OfferInputs& inputs) {
    // Has to come first: the maker step below and choose_file_for_system both read `leans`.
    for (FileEntry& file : files) file.leans = leaning(file);

    std::optional<std::size_t> chosen;
    ChoiceDecision decision = ChoiceDecision::unsure;
    const std::vector<std::size_t> candidates = candidates_of(files, true);
    if (candidates.size() == 1) {
        chosen = candidates.front();
        decision = ChoiceDecision::only;
    } else {
        std::vector<std::size_t> leaning_to_maker;
        if (inputs.card_maker)
            for (const std::size_t i : candidates)
                if (files[i].leans == inputs.card_maker) leaning_to_maker.push_back(i);
        if (!leaning_to_maker.empty()) {
            const std::size_t m = maker_index(*inputs.card_maker);
            unsigned top = 0;
            // Only the PC's own maker counts here. Scores of 11, 6 and 5 choose the first file;
            // 11, 11 and 5 choose none, and the neutral step is then skipped in favour of the
            // system step.
            for (const std::size_t i : leaning_to_maker) top = std::max(top, maker_scores(files[i])[m]);
            std::vector<std::size_t> at_top;
            for (const std::size_t i : leaning_to_maker)
                if (maker_scores(files[i])[m] == top) at_top.push_back(i);
            chosen = single(at_top);
            if (chosen) decision = ChoiceDecision::matched;
        } else {
            std::vector<std::size_t> neutral;
            // Tests for all-zero scores instead of a missing leaning, because a file tied at 5 and
            // 5 leans nowhere yet does carry clues.
            for (const std::size_t i : candidates)
                if (maker_scores(files[i]) == std::array<unsigned, 3>{}) neutral.push_back(i);
            chosen = single(neutral);
            if (chosen) decision = ChoiceDecision::neutral;
        }
        if (!chosen) {
            chosen = choose_file_for_system(files, asset_target_for(inputs.windows_build));
            if (chosen) decision = ChoiceDecision::system;
        }
    }

    DownloadOffer offer;
    // Without a choice the first file lends its name, but the version stays unset unless one was
    // given.
    if (inputs.given_name)
        offer.name = *inputs.given_name;
    else if (!files.empty())
        offer.name = offer_name(files[chosen.value_or(0)].name);
    if (inputs.given_version)
        offer.version = inputs.given_version;
    else if (chosen)
        offer.version = files[*chosen].version;
    if (chosen) offer.chosen = *chosen;
    offer.host = inputs.host;
    offer.link = inputs.link;
    // Moved only now, since the name and version above are read from the list.
    offer.files = std::move(files);
    offer.vendor = inputs.card_maker;
    offer.decision = decision;
    return offer;
}

std::string offer_name(std::string_view file_name) {
    // Only the last extension goes: "tool.tar.gz" becomes "tool.tar".
    const std::size_t dot = file_name.rfind('.');
    return std::string(dot == std::string_view::npos ? file_name : file_name.substr(0, dot));
}

std::optional<std::string> download_version_label(const FileEntry& file) {
    if (file.version) return file.version;
    if (file.sha256) return file.sha256->substr(0, std::min<std::size_t>(file.sha256->size(), 12));
    return std::nullopt;
}

}  // namespace kelvoranth::download
