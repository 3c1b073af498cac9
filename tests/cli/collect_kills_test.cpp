// A collect killed at random moments loses nothing and stores nothing twice;
// bench/collect_kills runs the same with many more kills.
#include <gtest/gtest.h>

#include "collect_kills.h"
#include "support/scratch_directory.h"

namespace temperix {
namespace {

TEST(CollectKills, NothingLostNothingTwiceWhereverTheKillFalls) {
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "written in place" : "renamed");
    testing::ScratchDirectory dir;
    testing::CollectKills kills(dir / "run", in_place);
    const testing::KillFigures f = kills.run(20, in_place ? 7u : 11u);
    EXPECT_EQ(f.rounds, 20);
    EXPECT_EQ(f.lost, 0);
    EXPECT_EQ(f.doubled, 0);
    EXPECT_EQ(f.unfinished, 0);
    EXPECT_GT(f.killed, 0) << "some kills came before the collect was done";
  }
}

}  // namespace
}  // namespace temperix
