#pragma once
// Small records described the way product records are, for the engine's tests.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/json.h"

namespace kelvoranth::json::testing_records {

// One required field of any type: the type rules without a record per type.
template <class T>
struct One {
    T v{};
};
template <class T>
constexpr auto describe_json(Type<One<T>>) {
    return record<One<T>>("One", required("v", &One<T>::v));
}

// A usize field: the same C++ type as u64 with its own wanted text.
struct Count {
    std::uint64_t n = 0;
};
constexpr auto describe_json(Type<Count>) { return record<Count>("Count", required<Usize>("n", &Count::n)); }

struct Person {
    std::string name;
    std::optional<std::uint32_t> age;
    std::vector<std::string> tags;
};
constexpr auto describe_json(Type<Person>) {
    return record<Person>("Person", required("name", &Person::name), optional("age", &Person::age),
                          defaulted("tags", &Person::tags));
}

// Like the project listing: optional fields, one of them also defaulted, so a
// short array names the first field without a default.
struct Listing {
    std::optional<std::string> id;
    std::optional<std::string> nuked;
    std::optional<std::string> mirror;
    std::optional<std::string> tier;
};
constexpr auto describe_json(Type<Listing>) {
    return record<Listing>("Listing", optional("id", &Listing::id), optional("nuked", &Listing::nuked),
                           defaulted("mirror", &Listing::mirror), optional("tier", &Listing::tier));
}

struct Strict {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
};
constexpr auto describe_json(Type<Strict>) {
    return record<Strict>("Strict", defaulted("a", &Strict::a), defaulted("b", &Strict::b), defaulted("c", &Strict::c))
        .refusing_unknown();
}

struct StrictPair {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};
constexpr auto describe_json(Type<StrictPair>) {
    return record<StrictPair>("StrictPair", defaulted("a", &StrictPair::a), defaulted("b", &StrictPair::b))
        .refusing_unknown();
}

enum class Memory { normal, light, very_light };
constexpr auto describe_json(Type<Memory>) {
    return unit_enum<Memory>("MemoryMode",
                             {{"Normal", Memory::normal}, {"Light", Memory::light}, {"VeryLight", Memory::very_light}});
}

struct Graphics {
    bool series_s = false;
    float render_scale = 1.0F;
    Memory memory = Memory::normal;
};
constexpr auto describe_json(Type<Graphics>) {
    return record<Graphics>("GraphicsSettings", required("series_s", &Graphics::series_s),
                            required("render_scale", &Graphics::render_scale), defaulted("memory", &Graphics::memory));
}

// A nested record of defaults, and a record whose keys are declared out of byte order.
struct Outer {
    Graphics graphics;
    std::optional<Person> owner;
    std::string zeta;
    std::uint64_t alpha = 0;
};
constexpr auto describe_json(Type<Outer>) {
    return record<Outer>("Outer", defaulted("graphics", &Outer::graphics), optional("owner", &Outer::owner),
                         defaulted("zeta", &Outer::zeta), defaulted("alpha", &Outer::alpha));
}

// Externally tagged, with a unit variant and two newtype variants.
using Condition = std::variant<Unit, std::string, std::uint32_t>;
struct Rule {
    Condition when;
};
}  // namespace kelvoranth::json::testing_records

namespace kelvoranth::json {
constexpr auto describe_json(Type<testing_records::Condition>) {
    return external_enum<testing_records::Condition>("Condition", {"windows_only", "gpu", "ram_at_least"});
}
}  // namespace kelvoranth::json

namespace kelvoranth::json::testing_records {
constexpr auto describe_json(Type<Rule>) { return record<Rule>("Rule", required("when", &Rule::when)); }

// Internally tagged on `kind`, variants named by wire name or index.
struct CopyChoice {
    std::string path;
};
constexpr auto describe_json(Type<CopyChoice>) {
    return record<CopyChoice>("variant SaveChoice::Copy", required("path", &CopyChoice::path));
}
using SaveChoice = std::variant<Unit, Unit, CopyChoice>;
struct StartWithSave {
    SaveChoice choice;
};
}  // namespace kelvoranth::json::testing_records

namespace kelvoranth::json {
constexpr auto describe_json(Type<testing_records::SaveChoice>) {
    return internal_enum<testing_records::SaveChoice>("SaveChoice", "kind", {"continue", "fresh", "copy"});
}
}  // namespace kelvoranth::json

namespace kelvoranth::json::testing_records {
constexpr auto describe_json(Type<StartWithSave>) {
    return record<StartWithSave>("variant Action::StartWithSave", required("choice", &StartWithSave::choice));
}

// Left out when none / when empty, as the launch preset's last two keys are.
struct Preset {
    std::string name;
    std::optional<std::string> switches;
    std::vector<std::string> projects;
    std::optional<std::string> repo_script;
};
constexpr auto describe_json(Type<Preset>) {
    return record<Preset>("LaunchPreset", required("name", &Preset::name), optional("switches", &Preset::switches),
                          defaulted("projects", &Preset::projects).omitted_when_empty(),
                          defaulted("repo_script", &Preset::repo_script).omitted_when_none());
}

// Floats with and without null, for the written forms.
struct Stats {
    double mean = 0.0;
    std::optional<double> latest;
    float scale = 1.0F;
};
constexpr auto describe_json(Type<Stats>) {
    return record<Stats>("Stats", required("mean", &Stats::mean), optional("latest", &Stats::latest),
                         defaulted("scale", &Stats::scale));
}

// Reads with the codec of T and answers with the compact text of what was
// read, or the error's text: one column for both outcomes in a case table.
template <class T>
std::string outcome(const ReadResult<T>& result) {
    if (!result) return result.error().text();
    return write_compact(*result);
}

}  // namespace kelvoranth::json::testing_records
