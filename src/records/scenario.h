#pragma once
// records/scenario.h: a test-harness scenario (`harness::Scenario`): how long
// a run may take and must stay up, which log lines pass or fail it, and what
// extra switches and arguments the program gets; the three built-in
// scenarios, and the list a project can run (`ScenarioList`) with the
// problems of the files left out. Plain values; any thread. Reading files and
// checking limits are the harness's (devmode/harness).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::harness {

struct Scenario {
    std::string name;
    std::string description;
    std::uint64_t timeout_s = 0;
    std::uint64_t min_alive_s = 0;
    std::vector<std::string> pass_markers;
    std::vector<std::string> fail_markers;
    std::map<std::string, std::string, std::less<>> env;
    std::vector<std::string> args;
    // "builtin", "repo" or "workspace"; never read from a file.
    std::string source;

    // No markers, no env, no args, source "builtin".
    [[nodiscard]] static Scenario builtin(std::string name, std::string description, std::uint64_t timeout_s,
                                          std::uint64_t min_alive_s);

    // The nine keys, `source` included.
    [[nodiscard]] json::Value to_value() const;

    friend bool operator==(const Scenario&, const Scenario&) = default;
};

// `boot`, `smoke` and `soak`, in this order.
[[nodiscard]] std::vector<Scenario> builtin_scenarios();

struct ScenarioList {
    std::vector<Scenario> scenarios;
    std::vector<std::string> problems;  // one line per file not used, in the order met

    // {"problems": [...], "scenarios": [...]}.
    [[nodiscard]] json::Value to_value() const;

    friend bool operator==(const ScenarioList&, const ScenarioList&) = default;
};

// What a scenario file may hold: the eight fields in this order, as an object
// (any other key refuses it, `source` too) or as an array whose trailing
// optional fields may be left off.
constexpr auto describe_json(json::Type<Scenario>) {
    using S = Scenario;
    return json::record<S>("Scenario", json::required("name", &S::name), json::defaulted("description", &S::description),
                           json::required("timeout_s", &S::timeout_s), json::defaulted("min_alive_s", &S::min_alive_s),
                           json::defaulted("pass_markers", &S::pass_markers),
                           json::defaulted("fail_markers", &S::fail_markers), json::defaulted("env", &S::env),
                           json::defaulted("args", &S::args))
        .refusing_unknown();
}

}  // namespace kelvoranth::harness
