#pragma once
// bench/community/community_view.h: the community comparison of one project:
// the aggregate's buckets that fit the player's launch settings, at most one
// per build and card class, grouped by class, the player's build first in
// each class and the player's own class marked, by exact model or by speed
// tier. Every figure is the aggregate's as published. Any thread; pure (the
// aggregate is only read).

#include <optional>
#include <string>
#include <string_view>

#include "launcher/answers/answers.h"
#include "records/bench_aggregate.h"

namespace kelvoranth::bench {

// The answer of `bench_community`; `community_view_to_value` writes it.
using CommunityView = answers::BenchComparisonAnswer;
using answers::community_view_to_value;

// The player's launch settings, from the project's latest kept session;
// all absent without one.
struct PlayerCfg {
    std::optional<std::string> up;
    std::optional<std::string> run;
    std::optional<bool> rt;
    std::optional<bool> fg;
};

// `aggregate` none: the "missing" answer (with the player's class text when
// a card name is given). `fetching` is false; the caller fills it. Never fails.
[[nodiscard]] CommunityView community_view(const Aggregate* aggregate, std::string_view project,
                                           const std::optional<std::string>& your_build,
                                           const std::optional<std::string>& card_name, const PlayerCfg& player);

}  // namespace kelvoranth::bench
