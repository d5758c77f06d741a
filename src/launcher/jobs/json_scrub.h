#pragma once
// launcher/jobs/json_scrub.h: scrubbing the private values out of a JSON
// value (printed command results, agent output). Any thread; pure.

#include <span>
#include <string>

#include "json/json.h"

namespace kelvoranth::jobs {

// Every string at any depth goes through `privacy::scrub_private_tokens`;
// member names, numbers, bools and nulls stay as they are.
void scrub_json_value(json::Value& value, std::span<const std::string> personal_values);

}  // namespace kelvoranth::jobs
