/*
 * Builds the three built-in scenarios and turns scenarios and their list into JSON. The list's
 * form is put together from each scenario's own, so both show the same keys.
 */
#include "records/scenario.h"

#include <utility>

namespace kelvoranth::harness {

Scenario Scenario::builtin(std::string name, std::string description, std::uint64_t timeout_s,
                           std::uint64_t min_alive_s) {
    Scenario scenario;
    scenario.name = std::move(name);
    scenario.description = std::move(description);
    scenario.timeout_s = timeout_s;
    scenario.min_alive_s = min_alive_s;
    scenario.source = "builtin";
    return scenario;
}

std::vector<Scenario> builtin_scenarios() {
    // Built apart from the others because builtin() leaves the markers empty, and this one needs
    // some.
    Scenario smoke =
        Scenario::builtin("smoke", "The first frame (or a pass marker) within 5 minutes, with no crash.", 300, 0);
    // The second marker matches the runtime's frame-rate lines.
    smoke.pass_markers = {"first frame presented", R"(quastel_gpu::host.*\d fps, )"};
    // boot and soak must stay up for as long as they may run: 60 of 60 seconds and 600 of 600.
    return {Scenario::builtin("boot", "Still running after 60 s, with no crash.", 60, 60), std::move(smoke),
            Scenario::builtin("soak", "Runs for 10 minutes (--minutes to change): peak memory and frame rate.", 600,
                              600)};
}

json::Value Scenario::to_value() const {
    json::Value value = json::to_value(*this);
    // describe_json leaves `source` out so that no file can set it; it has to be added by hand
    // here.
    if (json::Object* object = value.if_object()) object->insert_or_assign("source", json::Value(source));
    return value;
}

json::Value ScenarioList::to_value() const {
    json::Array listed;
    listed.reserve(scenarios.size());
    // The member function, not json::to_value, so that `source` is included.
    for (const Scenario& scenario : scenarios) listed.push_back(scenario.to_value());
    json::Array problem_texts;
    for (const std::string& problem : problems) problem_texts.emplace_back(problem);
    json::Object object;
    object.insert_or_assign("problems", json::Value(std::move(problem_texts)));
    object.insert_or_assign("scenarios", json::Value(std::move(listed)));
    return json::Value(std::move(object));
}

}  // namespace kelvoranth::harness
