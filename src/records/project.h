#pragma once
// records/project.h: a project of the launcher's list as the settings keep it
// (`Project`, with its entry of the fetched list, `Listing`), and their JSON
// forms, described once below. Any thread; plain values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "records/text_path.h"

namespace kelvoranth::records {

// What the fetched project list says about a project beyond its name.
struct Listing {
    std::optional<std::string> id;
    std::optional<std::string> nuked;
    std::optional<std::string> mirror;
    std::optional<std::string> tier;
    std::optional<std::uint64_t> stars;
    std::optional<std::uint64_t> commits7d;
    friend bool operator==(const Listing&, const Listing&) = default;
};

// In the array form every element is needed; `mirror` alone falls back to none
// when the array stops before it, so an array of two names its fourth element.
constexpr auto describe_json(json::Type<Listing>) {
    using L = Listing;
    return json::record<L>("Listing", json::optional("id", &L::id), json::optional("nuked", &L::nuked),
                           json::defaulted("mirror", &L::mirror), json::optional("tier", &L::tier),
                           json::optional("stars", &L::stars), json::optional("commits7d", &L::commits7d));
}

struct Project {
    Listing listing;
    std::string name;
    std::string repo;  // also the project's key
    std::optional<std::string> branch;
    std::vector<std::string> gpu;
    std::optional<double> fps;
    std::optional<double> render;
    bool verified = false;
    std::string summary;
    bool custom = false;
    std::optional<std::string> local_exe;
    std::optional<TextPath> archive_exe;
    std::optional<std::string> download;
    std::vector<std::string> highlights;
    std::vector<std::string> blockers;
    friend bool operator==(const Project&, const Project&) = default;
};

// Object form: six keys required. Array form: elements 1 to 9 needed, the
// listing and the last five may be left off.
constexpr auto describe_json(json::Type<Project>) {
    using P = Project;
    return json::record<P>("Project", json::defaulted("listing", &P::listing), json::required("name", &P::name),
                           json::required("repo", &P::repo), json::optional("branch", &P::branch),
                           json::required("gpu", &P::gpu), json::optional("fps", &P::fps),
                           json::optional("render", &P::render), json::required("verified", &P::verified),
                           json::required("summary", &P::summary), json::required("custom", &P::custom),
                           json::defaulted("local_exe", &P::local_exe), json::defaulted("archive_exe", &P::archive_exe),
                           json::defaulted("download", &P::download).omitted_when_none(),
                           json::defaulted("highlights", &P::highlights), json::defaulted("blockers", &P::blockers));
}

}  // namespace kelvoranth::records
