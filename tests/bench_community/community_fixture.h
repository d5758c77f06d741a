#pragma once
// bench_community/community_fixture.h: the one fixture aggregate the view and
// the action tests compare against: three projects, builds with buckets
// that fit or fail each launch setting, ties, a build lent between projects,
// model and tier classes with and without data. Each bucket's `hours` is its
// number in the file, so a test can tell which bucket a row shows.

#include <filesystem>
#include <string>

#include "records/bench_aggregate.h"
#include "support/file_text.h"

namespace kelvoranth::bench::testing {

inline std::string fixture_aggregate_text() {
    return kv_test::read_text(std::filesystem::path(KV_FIXTURES_DIR) / "bench_community" / "aggregate.json");
}

inline const Aggregate& fixture_aggregate() {
    static const Aggregate aggregate = [] {
        json::ReadResult<Aggregate> read = Aggregate::from_bytes(fixture_aggregate_text());
        return read ? std::move(*read) : Aggregate{};
    }();
    return aggregate;
}

}  // namespace kelvoranth::bench::testing
