// Kills a copy of the program with SIGKILL in the middle of one change to
// FILE.PRF, many times, on both ways a save goes: by a new file renamed
// over the old one, and in place (the file has a second name). After each
// kill the file is loaded as the next copy loads it and sorted into: the
// old records, the new ones, a record twice, a record lost, or anything else.
// Only the first two are sound. Also counts the new files a killed copy
// left, which the next lock clears.
//
//   save_kills [KILLS] [DIRECTORY]   (at least 800 kills a way, under /tmp)
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "model/record_file.h"
#include "model/record_fixtures.h"

namespace {

using temperix::testing::numbered_record;
using Numbers = std::vector<int>;

struct Change {
  const char* what;
  Numbers before;
  Numbers after;
  std::function<temperix::RecordStatus(temperix::RecordFile&)> run;
};

Numbers upto(int n) {
  Numbers v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

Numbers without(Numbers v, std::size_t index) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(index));
  return v;
}

int number_of(const temperix::AssessmentRecord& r) {
  for (int n = 1; n <= 300; ++n)
    if (r == numbered_record(n)) return n;
  return -1;
}

Numbers loaded(const std::string& directory, bool& ok) {
  temperix::PosixFiles files(directory.c_str());
  temperix::DocumentBuffer buffer;
  temperix::RecordFile records(files, buffer);
  ok = records.load_record_file() == temperix::RecordStatus::Ok;
  Numbers v;
  for (std::uint16_t s = 1; ok && s <= records.record_count(); ++s) v.push_back(number_of(records.slot(s)));
  return v;
}

// A number there twice.
bool doubled(const Numbers& now) {
  Numbers sorted = now;
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// A record kept by the change, missing.
bool lost(const Numbers& now, const Numbers& before, const Numbers& after) {
  for (const int n : before)
    if (std::find(after.begin(), after.end(), n) != after.end() && std::find(now.begin(), now.end(), n) == now.end())
      return true;
  return false;
}

// Puts the file's bytes back without replacing it, so a second name stays.
void store(const std::string& path, const Numbers& numbers) {
  std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  const auto bytes = temperix::testing::record_file_with(numbers);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

long long now_us() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// The child: one change, then out.
pid_t start_change(const std::string& directory, const Change& change) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    temperix::PosixFiles files(directory.c_str());
    temperix::DocumentBuffer buffer;
    temperix::RecordFile records(files, buffer);
    if (records.load_record_file() != temperix::RecordStatus::Ok) ::_exit(2);
    ::_exit(change.run(records) == temperix::RecordStatus::Ok ? 0 : 3);
  }
  return pid;
}

struct Figures {
  int rounds = 0;
  int finished = 0;  // the change was done before the kill came
  int killed = 0;
  int old_records = 0;
  int new_records = 0;
  int doubled = 0;
  int lost = 0;
  int faults = 0;  // anything else
  int leftovers = 0;
  [[nodiscard]] int unsound() const { return doubled + lost + faults; }
};

Figures run_way(const std::string& directory, bool in_place, int kills, const std::vector<Change>& changes) {
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  const std::string file = directory + "/FILE.PRF";
  store(file, {});
  if (in_place) std::filesystem::create_hard_link(file, directory + "/COPY.PRF");

  // How long each change takes from the fork on (the median of a few), so
  // that the kills fall before, inside and just after it.
  std::vector<long long> typical;
  for (const Change& change : changes) {
    std::vector<long long> lengths;
    for (int i = 0; i < 9; ++i) {
      store(file, change.before);
      const long long start = now_us();
      const pid_t pid = start_change(directory, change);
      ::waitpid(pid, nullptr, 0);
      lengths.push_back(now_us() - start);
    }
    std::sort(lengths.begin(), lengths.end());
    typical.push_back(lengths[lengths.size() / 2]);
  }
  long long longest = 0;
  for (const long long t : typical) longest = std::max(longest, t);

  Figures f;
  std::vector<Figures> by_change(changes.size());
  std::mt19937 random(20240611);
  // Some kills come after the change is done: rounds go on until the kills
  // are enough, and a bound stops a change too quick to be killed.
  for (int round = 0; f.killed < kills && round < 10 * kills; ++round) {
    const std::size_t which = static_cast<std::size_t>(round) % changes.size();
    const Change& change = changes[which];
    store(file, change.before);
    std::uniform_int_distribution<long long> delay(0, typical[which] * 11 / 10);
    const pid_t pid = start_change(directory, change);
    const long long wait_until = now_us() + delay(random);
    while (now_us() < wait_until) {
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (Figures* g : {&f, &by_change[which]}) {
      ++g->rounds;
      if (WIFSIGNALED(status)) ++g->killed;
      else ++g->finished;
    }

    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      if (entry.path().filename().string().starts_with("FILE.PRF.new.")) ++left;
    bool ok = false;
    const Numbers now = loaded(directory, ok);
    for (Figures* g : {&f, &by_change[which]}) {
      g->leftovers += left;
      if (ok && now == change.before) ++g->old_records;
      else if (ok && now == change.after) ++g->new_records;
      else if (ok && doubled(now)) ++g->doubled;
      else if (ok && lost(now, change.before, change.after)) ++g->lost;
      else ++g->faults;
    }
  }
  std::printf("%s (the median time of each change from the fork on):\n", in_place ? "in place" : "renamed");
  std::printf("  %-22s %8s %6s %6s %6s %5s %5s %5s %5s %5s %5s\n", "change", "time", "rounds", "kills", "done",
              "old", "new", "twice", "lost", "other", "left");
  const auto print = [](const char* what, long long us, const Figures& g) {
    std::printf("  %-22s %5lld us %6d %6d %6d %5d %5d %5d %5d %5d %5d\n", what, us, g.rounds, g.killed, g.finished,
                g.old_records, g.new_records, g.doubled, g.lost, g.faults, g.leftovers);
  };
  for (std::size_t i = 0; i < changes.size(); ++i) print(changes[i].what, typical[i], by_change[i]);
  print("all", longest, f);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 800;
  const std::string directory = argc > 2 ? argv[2] : "/tmp/temperix-save-kills";
  const std::vector<Change> changes = {
      {"append to 10", upto(10), upto(11), [](auto& r) { return r.append_record(numbered_record(11)); }},
      {"erase the first of 30", upto(30), without(upto(30), 0), [](auto& r) { return r.erase_record_slot(1); }},
      {"erase the 15th of 30", upto(30), without(upto(30), 14), [](auto& r) { return r.erase_record_slot(15); }},
      {"erase all of 30", upto(30), {}, [](auto& r) { return r.erase_all_records(); }},
  };
  const Figures renamed = run_way(directory, false, kills, changes);
  const Figures in_place = run_way(directory, true, kills, changes);
  std::filesystem::remove_all(directory);
  std::printf("unsound (a record twice, lost, or anything else): renamed %d, in place %d\n", renamed.unsound(),
              in_place.unsound());
  const bool enough = renamed.killed >= kills && in_place.killed >= kills;
  if (!enough) std::printf("fewer kills than %d: the changes ended before the kills came\n", kills);
  return renamed.unsound() + in_place.unsound() == 0 && enough ? 0 : 1;
}
