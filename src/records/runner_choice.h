#pragma once
// records/runner_choice.h: `Choice`, how Windows programs are started on a Mac
// (kept, read, written and shown here; nothing acts on it), with its JSON form.
// Any thread; a plain value.

#include <string>

#include "json/json.h"

namespace kelvoranth::records {

enum class Kind : unsigned char { none, crossover, wine };

constexpr auto describe_json(json::Type<Kind>) {
    return json::unit_enum<Kind>("RunnerKind",
                                 {{"none", Kind::none}, {"crossover", Kind::crossover}, {"wine", Kind::wine}});
}

struct Choice {
    Kind kind = Kind::none;
    std::string bottle;
    std::string wine;
    std::string prefix;
    bool metalfx = false;
    std::string streamline_dir;
    friend bool operator==(const Choice&, const Choice&) = default;
};

constexpr auto describe_json(json::Type<Choice>) {
    return json::record<Choice>("Choice", json::defaulted("kind", &Choice::kind),
                                json::defaulted("bottle", &Choice::bottle), json::defaulted("wine", &Choice::wine),
                                json::defaulted("prefix", &Choice::prefix), json::defaulted("metalfx", &Choice::metalfx),
                                json::defaulted("streamline_dir", &Choice::streamline_dir));
}

}  // namespace kelvoranth::records
