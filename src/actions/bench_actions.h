/*
 * Declares four plain payload structs and, for each, a `describe_json` overload, chosen by its
 * `json::Type` tag, that ties the struct to a wire name and its JSON keys. The closing type list
 * sets their order and with it their variant indices, so a row put in the middle shifts those
 * after it.
 */
#pragma once
// actions/bench_actions.h: the benchmark sharing actions (indices 49
// to 52), one table row per variant.

#include <cstdint>
#include <string>

#include "actions/variant_table.h"

namespace kelvoranth::actions {

struct BenchShare {
    std::string repo;
    std::uint64_t at = 0;  // the session, by its start in whole seconds since the Unix epoch
    bool log = false;      // also offer the session's log for attaching
};
// `at` names the session as in `BenchShare`.
struct BenchSaveLog {
    std::string repo;
    std::uint64_t at = 0;
};
struct BenchCommunity {
    std::string repo;
};
struct SetNeverAskShare {
    bool value = false;
};

// The keys are all declared required; the defaults above serve values built in code. The wire name
// must be the variant name in snake case, which action.h checks at compile time.
constexpr auto describe_json(json::Type<BenchShare>) {
    return struct_variant<BenchShare, "BenchShare">("bench_share", json::required("repo", &BenchShare::repo),
                                                    json::required("at", &BenchShare::at),
                                                    json::required("log", &BenchShare::log));
}
constexpr auto describe_json(json::Type<BenchSaveLog>) {
    return struct_variant<BenchSaveLog, "BenchSaveLog">("bench_save_log", json::required("repo", &BenchSaveLog::repo),
                                                        json::required("at", &BenchSaveLog::at));
}
constexpr auto describe_json(json::Type<BenchCommunity>) {
    return struct_variant<BenchCommunity, "BenchCommunity">("bench_community",
                                                            json::required("repo", &BenchCommunity::repo));
}
constexpr auto describe_json(json::Type<SetNeverAskShare>) {
    return struct_variant<SetNeverAskShare, "SetNeverAskShare">("set_never_ask_share",
                                                                json::required("value", &SetNeverAskShare::value));
}

using BenchActions = TypeList<BenchShare, BenchSaveLog, BenchCommunity, SetNeverAskShare>;

}  // namespace kelvoranth::actions
