/*
 * Builds the comparison in three steps: `builds_of` collects the builds to compare, `classes_of`
 * picks one fitting bucket per build and card class and sorts the result, and `your_class_of` then
 * finds the player's class in that sorted list. The lookup must come last, because its result is a
 * position in the final order. Until the rows are made, the helpers pass around pointers and
 * string views into the aggregate, so it has to stay alive and unchanged for the whole call.
 */
#include "bench/community/community_view.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <vector>

#include "bench/community/gpu_model.h"

namespace kelvoranth::bench {
namespace {

using answers::ComparisonClass;
using answers::ComparisonRow;

// Build key to the build's data, in key order.
using BuildMap = std::map<std::string, const BuildData*, std::less<>>;

// The project's builds; the player's build, when the project lacks it, is
// lent by the first project (in key order) that has it.
BuildMap builds_of(const Aggregate& aggregate, std::string_view project, const std::optional<std::string>& your_build) {
    BuildMap builds;
    if (const auto entry = aggregate.projects.find(project); entry != aggregate.projects.end())
        for (const auto& [key, data] : entry->second.builds) builds.emplace(key, &data);
    // The project's own data wins over another project's for the same build. For an unknown
    // project the map holds at most the lent build, and a build found nowhere adds nothing, so no
    // row is marked as the player's.
    if (your_build && !builds.contains(*your_build)) {
        for (const auto& [key, data] : aggregate.projects) {
            if (const auto lent = data.builds.find(*your_build); lent != data.builds.end()) {
                builds.emplace(*your_build, &lent->second);
                break;
            }
        }
    }
    return builds;
}

// The settings a bucket must share with the player. Only buckets measured
// on Windows, or not saying, compare with a player of this launcher, on
// every system it runs on.
bool fits(const BucketCfg& cfg, const PlayerCfg& player) {
    if (cfg.os && *cfg.os != "windows") return false;
    // Absent equals only absent here: a player without a `run` value does not fit a bucket that
    // names one. For `fg` below, absent counts as off, so absent and false fit each other.
    if (cfg.run != player.run) return false;
    return (cfg.fg == true) == (player.fg == true);
}

// Gives 0 to 3 points. A matching `rt` (2) outweighs a matching `up` (1). The bare `player.rt`
// tests presence and not the value, so a known false that equals the bucket's false earns its 2
// points too.
int score(const BucketCfg& cfg, const PlayerCfg& player) {
    int points = 0;
    if (player.rt && player.rt == cfg.rt) points += 2;
    if (player.up && cfg.up && *player.up == *cfg.up) points += 1;
    return points;
}

// The best fitting bucket of each class: higher score, then more players,
// then the first listed.
std::map<std::string_view, const Bucket*> best_per_class(const BuildData& build, const PlayerCfg& player) {
    std::map<std::string_view, std::pair<const Bucket*, int>> best;
    for (const Bucket& bucket : build.buckets) {
        if (!fits(bucket.cfg, player)) continue;
        const int points = score(bucket.cfg, player);
        // `try_emplace` leaves an existing entry alone, and the test below replaces it only when
        // strictly better, so a full tie keeps the earlier bucket. Example: 2 points with 40
        // players yields to 2 points with 55, which yields to 3 points with only 5.
        const auto [at, added] = best.try_emplace(bucket.gpu, &bucket, points);
        if (added) continue;
        const auto& [kept, kept_points] = at->second;
        if (points > kept_points || (points == kept_points && bucket.n > kept->n)) at->second = {&bucket, points};
    }
    std::map<std::string_view, const Bucket*> chosen;
    for (const auto& [gpu, entry] : best) chosen.emplace(gpu, entry.first);
    return chosen;
}

// The 64-bit zero sets the type of the running sum; a plain 0 would add up in int.
std::uint64_t players(const ComparisonClass& group) {
    return std::accumulate(group.rows.begin(), group.rows.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const ComparisonRow& row) { return sum + row.bucket.n; });
}

std::vector<ComparisonClass> classes_of(const BuildMap& builds, const std::optional<std::string>& your_build,
                                        const PlayerCfg& player) {
    std::map<std::string, ComparisonClass, std::less<>> by_gpu;
    for (const auto& [key, build] : builds) {
        for (const auto& [gpu, bucket] : best_per_class(*build, player)) {
            ComparisonClass& group = by_gpu[std::string(gpu)];
            group.gpu = gpu;
            // An absent `your_build` equals no key, so then no row is marked.
            group.rows.push_back(ComparisonRow{key, your_build == key, *bucket});
        }
    }
    std::vector<ComparisonClass> classes;
    for (auto& [gpu, group] : by_gpu) {
        // Rows were added in build key order, and the stable sort keeps that order among equal
        // player counts.
        std::ranges::stable_sort(group.rows, [](const ComparisonRow& a, const ComparisonRow& b) {
            if (a.yours != b.yours) return a.yours;
            return a.bucket.n > b.bucket.n;
        });
        classes.push_back(std::move(group));
    }
    // Compares the sums over all rows: a class with rows of 30 and 20 players (50) comes before
    // one with a single row of 45. Equal sums stay in the text order of `by_gpu`.
    std::ranges::stable_sort(classes,
                             [](const ComparisonClass& a, const ComparisonClass& b) { return players(a) > players(b); });
    return classes;
}

std::optional<std::size_t> index_of(const std::vector<ComparisonClass>& classes, std::string_view gpu) {
    const auto found = std::ranges::find(classes, gpu, &ComparisonClass::gpu);
    if (found == classes.end()) return std::nullopt;
    return static_cast<std::size_t>(found - classes.begin());
}

// A row whose level is anything but "none" (an empty level too) has data.
bool has_data(const ComparisonClass& group) {
    return std::ranges::any_of(group.rows, [](const ComparisonRow& row) { return row.bucket.level != "none"; });
}

// Both members are set or both are empty; `matched` tells whether the class came from the "model"
// or the "tier".
struct YourClass {
    std::optional<std::size_t> index;
    std::optional<std::string> matched;
};

// The exact model's class, unless only the model's tier has data yet.
YourClass your_class_of(const std::vector<ComparisonClass>& classes, const Aggregate& aggregate,
                        const std::string& model, const std::string& class_text) {
    const std::optional<std::size_t> model_class = index_of(classes, class_text);
    std::optional<std::size_t> tier_class;
    if (const auto tier = aggregate.tiers.find(model); tier != aggregate.tiers.end())
        tier_class = index_of(classes, tier->second);
    // With data in neither class or in both, the exact model's class wins. The tier also serves
    // when the model has no class in the list at all.
    if (model_class && tier_class && !has_data(classes[*model_class]) && has_data(classes[*tier_class]))
        return {tier_class, "tier"};
    if (model_class) return {model_class, "model"};
    if (tier_class) return {tier_class, "tier"};
    return {};
}

}  // namespace

CommunityView community_view(const Aggregate* aggregate, std::string_view project,
                             const std::optional<std::string>& your_build, const std::optional<std::string>& card_name,
                             const PlayerCfg& player) {
    CommunityView out;
    std::optional<std::string> model;
    if (card_name) {
        model = gpu_model(*card_name);
        // Set before the early return below, so the "missing" answer carries it too, and set
        // together with `model`, which the dereference of `your_class` further down relies on.
        out.your_class = gpu_class_text(*model);
    }
    const Threshold threshold = aggregate != nullptr ? aggregate->threshold : default_threshold;
    out.threshold = answers::ComparisonThreshold{threshold.early, threshold.accounts, threshold.pcs};
    if (aggregate == nullptr) {
        out.status = "missing";
        return out;
    }
    out.status = "ready";
    out.generated = aggregate->generated;
    out.classes = classes_of(builds_of(*aggregate, project, your_build), your_build, player);
    if (model) {
        const YourClass yours = your_class_of(out.classes, *aggregate, *model, *out.your_class);
        // An index into `out.classes` as sorted above; reordering the classes afterwards would
        // make it mark another one.
        if (yours.index) out.yours = *yours.index;
        out.matched = yours.matched;
    }
    return out;
}

}  // namespace kelvoranth::bench
