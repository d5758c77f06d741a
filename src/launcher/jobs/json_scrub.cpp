#include "launcher/jobs/json_scrub.h"

#include <vector>

#include "privacy/privacy.h"

namespace kelvoranth::jobs {

void scrub_json_value(json::Value& value, std::span<const std::string> personal_values) {
    // One set of search forms for every string: a snapshot holds thousands.
    const privacy::Scrubber scrubber(personal_values);
    // An explicit work list: values from outside (agent output) may nest
    // deeper than the stack allows.
    std::vector<json::Value*> pending{&value};
    while (!pending.empty()) {
        json::Value* next = pending.back();
        pending.pop_back();
        if (const std::string* text = next->if_string()) {
            *next = json::Value(scrubber.scrub(*text));
        } else if (json::Array* array = next->if_array()) {
            for (auto it = array->rbegin(); it != array->rend(); ++it) pending.push_back(&*it);
        } else if (json::Object* object = next->if_object()) {
            for (auto it = object->rbegin(); it != object->rend(); ++it) pending.push_back(&it->second);
        }
    }
}

}  // namespace kelvoranth::jobs
