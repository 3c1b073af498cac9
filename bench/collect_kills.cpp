// Kills collect with SIGKILL at random moments, many times, on both ways the
// record file is written (renamed over the old one, and in place where it
// has a second name), and counts the rounds where a handed-in result was
// lost (neither stored nor still in the box), stored twice, or where the
// next collect did not end with every result stored once, in the order
// taken, and the box empty. tests/cli/collect_kills_test.cpp runs a few.
//
//   collect_kills [ROUNDS] [DIRECTORY]   (300 rounds a way, under /tmp)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "collect_kills.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  const std::string directory = argc > 2 ? argv[2] : "/tmp/temperix-collect-kills";
  int faults = 0;
  int kills = 0;
  for (const bool in_place : {false, true}) {
    temperix::testing::CollectKills run(directory, in_place);
    const temperix::testing::KillFigures f = run.run(rounds, in_place ? 20240612u : 20240611u);
    std::printf("%-8s collect of %d results into %d stored takes %lld us: %d kills in %d rounds (%d done first); "
                "%d between the record file and the box; lost %d, stored twice %d, next collect wrong %d\n",
                in_place ? "in place" : "renamed", temperix::testing::CollectKills::kHandedIn,
                temperix::testing::CollectKills::kStored, f.typical_us, f.killed, f.rounds, f.rounds - f.killed, f.between, f.lost,
                f.doubled, f.unfinished);
    faults += f.faults();
    kills += f.killed;
  }
  std::printf("all: %d kills, %d faults\n", kills, faults);
  return faults == 0 ? 0 : 1;
}
