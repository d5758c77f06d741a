/*
 * Defines the requests that install projects, run and rearrange the queue, and set favourite and
 * watched marks, together with their JSON form. Each record is paired with a `describe_json`
 * overload giving its tag and members, and the type list puts them in table order. Projects are
 * named by their `repo` text throughout, never by a place in the queue, so a request still means
 * the same project after the queue has moved.
 */
#pragma once
// actions/queue_actions.h: the install, queue and favourite actions
// (indices 11 to 19), one table row per variant.

#include <string>
#include <vector>

#include "actions/payload_records.h"
#include "actions/variant_table.h"

namespace kelvoranth::actions {

struct Install {
    std::string repo;
};
struct Later {
    std::string repo;
    std::string remote;  // the remote commit the put-off update would bring
};
// One kind covers the whole batch, so installs and other kinds of work need separate requests.
struct StartBulk {
    BulkKind kind = BulkKind::install;
    std::vector<std::string> repos;
};
struct StopBulk {};
struct MoveQueued {
    std::string repo;
    bool up = false;  // true: one place towards the front
};
struct Unqueue {
    std::string repo;
};
struct CancelAutoplay {};
// Carries the wanted state and not a toggle, so sending it twice ends in the same place.
struct SetFavorite {
    std::string repo;
    bool on = false;
};
struct SetWatched {
    std::string repo;
    bool on = false;
};

constexpr auto describe_json(json::Type<Install>) {
    return struct_variant<Install, "Install">("install", json::required("repo", &Install::repo));
}
constexpr auto describe_json(json::Type<Later>) {
    return struct_variant<Later, "Later">("later", json::required("repo", &Later::repo),
                                          json::required("remote", &Later::remote));
}
// Both members are required, so the default `kind` in the struct serves only code that builds the
// record itself; JSON without it is not read as an install.
constexpr auto describe_json(json::Type<StartBulk>) {
    return struct_variant<StartBulk, "StartBulk">("start_bulk", json::required("kind", &StartBulk::kind),
                                                  json::required("repos", &StartBulk::repos));
}
constexpr auto describe_json(json::Type<StopBulk>) { return unit_variant<StopBulk, "StopBulk">("stop_bulk"); }
// The direction is required as well: leaving out `up` is an error and does not mean a move back.
constexpr auto describe_json(json::Type<MoveQueued>) {
    return struct_variant<MoveQueued, "MoveQueued">("move_queued", json::required("repo", &MoveQueued::repo),
                                                    json::required("up", &MoveQueued::up));
}
constexpr auto describe_json(json::Type<Unqueue>) {
    return struct_variant<Unqueue, "Unqueue">("unqueue", json::required("repo", &Unqueue::repo));
}
constexpr auto describe_json(json::Type<CancelAutoplay>) {
    return unit_variant<CancelAutoplay, "CancelAutoplay">("cancel_autoplay");
}
constexpr auto describe_json(json::Type<SetFavorite>) {
    return struct_variant<SetFavorite, "SetFavorite">("set_favorite", json::required("repo", &SetFavorite::repo),
                                                      json::required("on", &SetFavorite::on));
}
// Has the same members as `set_favorite`, so the tag alone tells the two apart.
constexpr auto describe_json(json::Type<SetWatched>) {
    return struct_variant<SetWatched, "SetWatched">("set_watched", json::required("repo", &SetWatched::repo),
                                                    json::required("on", &SetWatched::on));
}

using QueueActions =
    TypeList<Install, Later, StartBulk, StopBulk, MoveQueued, Unqueue, CancelAutoplay, SetFavorite, SetWatched>;

}  // namespace kelvoranth::actions
