// What the job stream says where it left lines out, and at the end: how
// many, and where the whole log is, or that the job kept none.
#include "cli/job_stream.h"

#include <gtest/gtest.h>

namespace kelvoranth::cli {
namespace {

const std::filesystem::path whole = "/data/logs/whole/owner_game.log";

TEST(JobStreamLeftOut, SaysHowManyHereAndWhereTheWholeLogIs) {
    EXPECT_EQ(left_out_here_text(3412, whole),
              "[... 3412 lines left out here: the output came faster than it can be shown; the whole log is "
              "/data/logs/whole/owner_game.log]");
    EXPECT_EQ(left_out_here_text(1, whole),
              "[... 1 line left out here: the output came faster than it can be shown; the whole log is "
              "/data/logs/whole/owner_game.log]");
    EXPECT_EQ(left_out_here_text(1000, std::nullopt),
              "[... 1000 lines left out here: the output came faster than it can be shown]");
}

TEST(JobStreamLeftOut, TheEndCountsAllOfThemAndTheirPlaces) {
    StreamEnd end;
    end.left_out = 375565;
    end.gaps = 6;
    end.whole_log = whole;
    EXPECT_EQ(left_out_text(end),
              "375565 lines were left out in 6 places; the whole log is /data/logs/whole/owner_game.log");
    end.gaps = 1;
    end.whole_log.reset();
    EXPECT_EQ(left_out_text(end), "375565 lines were left out in one place; the job's log keeps only its last lines.");
}

}  // namespace
}  // namespace kelvoranth::cli
