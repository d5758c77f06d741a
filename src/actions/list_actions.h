/*
 * Holds the list actions as plain data and tells the JSON layer how to read them. Each struct has
 * a describe_json overload, picked by its json::Type tag, that pairs a snake_case wire name with
 * the struct's members through member pointers. ListActions then gathers the types in index order,
 * from Select at 0 to CheckRepo at 10, so a type added or moved in the middle shifts the indices
 * after it. Nothing here judges the values; that is left to the handlers.
 */
#pragma once
// actions/list_actions.h: the project list, selection and report
// actions (indices 0 to 10), one table row per variant.

#include <cstdint>
#include <optional>
#include <string>

#include "actions/variant_table.h"

namespace kelvoranth::actions {

struct Select {
    std::optional<std::string> repo;  // none: no project
};
struct RefreshProjects {};
struct ResetPersonalFps {
    std::string repo;
};
struct SetIncludeExact60Fps {
    bool include = false;
};
struct SetGpuFilter {
    std::uint64_t value = 0;
};
struct SetListOptions {
    bool show_nuked = false;
    std::uint64_t sort = 0;
    std::uint64_t tier = 0;
};
// The two figures are independent: one may be given while the other is none and falls back to what
// the launcher found.
struct SetSpec {
    std::optional<double> ram_gb;  // none: what the launcher found
    std::optional<double> vram_gb;
};
struct Report {
    std::string repo;
};
struct DiagnosticSummary {
    std::string repo;
};
// The text is not judged here; the handler refuses a url that is not https, is over 2048 bytes, or
// holds white space or control characters.
struct OpenLink {
    std::string url;
};
struct CheckRepo {
    std::string repo;
};

// Described as optional to match the std::optional member; the members described as required have
// no none state.
constexpr auto describe_json(json::Type<Select>) {
    return struct_variant<Select, "Select">("select", json::optional("repo", &Select::repo));
}
constexpr auto describe_json(json::Type<RefreshProjects>) {
    return unit_variant<RefreshProjects, "RefreshProjects">("refresh_projects");
}
constexpr auto describe_json(json::Type<ResetPersonalFps>) {
    return struct_variant<ResetPersonalFps, "ResetPersonalFps">("reset_personal_fps",
                                                                json::required("repo", &ResetPersonalFps::repo));
}
constexpr auto describe_json(json::Type<SetIncludeExact60Fps>) {
    return struct_variant<SetIncludeExact60Fps, "SetIncludeExact60Fps">(
        "set_include_exact60_fps", json::required("include", &SetIncludeExact60Fps::include));
}
// Size is named outright for this std::uint64_t member, as it is for sort and tier, while bool and
// string members name nothing.
constexpr auto describe_json(json::Type<SetGpuFilter>) {
    return struct_variant<SetGpuFilter, "SetGpuFilter">("set_gpu_filter",
                                                        json::required<Size>("value", &SetGpuFilter::value));
}
constexpr auto describe_json(json::Type<SetListOptions>) {
    using A = SetListOptions;
    return struct_variant<A, "SetListOptions">("set_list_options", json::required("show_nuked", &A::show_nuked),
                                               json::required<Size>("sort", &A::sort),
                                               json::required<Size>("tier", &A::tier));
}
constexpr auto describe_json(json::Type<SetSpec>) {
    return struct_variant<SetSpec, "SetSpec">("set_spec", json::optional("ram_gb", &SetSpec::ram_gb),
                                              json::optional("vram_gb", &SetSpec::vram_gb));
}
constexpr auto describe_json(json::Type<Report>) {
    return struct_variant<Report, "Report">("report", json::required("repo", &Report::repo));
}
constexpr auto describe_json(json::Type<DiagnosticSummary>) {
    return struct_variant<DiagnosticSummary, "DiagnosticSummary">("diagnostic_summary",
                                                                  json::required("repo", &DiagnosticSummary::repo));
}
constexpr auto describe_json(json::Type<OpenLink>) {
    return struct_variant<OpenLink, "OpenLink">("open_link", json::required("url", &OpenLink::url));
}
constexpr auto describe_json(json::Type<CheckRepo>) {
    return struct_variant<CheckRepo, "CheckRepo">("check_repo", json::required("repo", &CheckRepo::repo));
}

using ListActions = TypeList<Select, RefreshProjects, ResetPersonalFps, SetIncludeExact60Fps, SetGpuFilter,
                             SetListOptions, SetSpec, Report, DiagnosticSummary, OpenLink, CheckRepo>;

}  // namespace kelvoranth::actions
