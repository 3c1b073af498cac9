#pragma once
// Kills a collect with SIGKILL at random moments and looks at what it left:
// every handed-in result must be in the record file or still in the box
// (nothing lost), none in the record file twice (nothing duplicated), and a
// collect run afterwards must end with every result stored once, in the
// order they were taken, and the box empty. Both ways a record file is
// written are played: renamed over the old one, and in place (it has a
// second name). Used by a test with a few kills and a benchmark with many.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/collect.h"
#include "hand_in_fixtures.h"
#include "platform/posix/hand_in_box.h"
#include "platform/posix/posix_files.h"

namespace temperix::testing {

struct KillFigures {
  int rounds = 0;
  int killed = 0;      // by the signal, rather than done first
  int lost = 0;        // rounds where a result was neither stored nor in the box
  int doubled = 0;     // rounds where a result was stored twice
  int unfinished = 0;  // rounds where the collect after the kill did not end as it should
  int between = 0;     // rounds killed after the record file took the results, before the box was emptied
  long long typical_us = 0;
  [[nodiscard]] int faults() const { return lost + doubled + unfinished; }
};

class CollectKills {
 public:
  static constexpr int kStored = 3;
  static constexpr int kHandedIn = 30;

  CollectKills(std::string directory, bool in_place) : directory_(std::move(directory)), in_place_(in_place) {
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(data());
    hand_in_box::make_or_check(box().c_str());
    for (int n = 1; n <= kStored; ++n) stored_.push_back(pupil_record(n));
    for (int n = 0; n < kHandedIn; ++n) handed_.push_back(pupil_record(100 + n));
    // Taken in an order of their own, so the file's order must come from the times.
    for (int n = 0; n < kHandedIn; ++n) taken_.push_back(10'000 + (n * 7) % kHandedIn);
    store_records();
    if (in_place_) std::filesystem::create_hard_link(data() + "/FILE.PRF", data() + "/COPY.PRF");
  }
  ~CollectKills() { std::filesystem::remove_all(directory_); }

  KillFigures run(int rounds, unsigned seed) {
    KillFigures f;
    std::vector<long long> lengths;
    for (int i = 0; i < 7; ++i) {
      reset();
      const long long start = now_us();
      const pid_t pid = start_collect();
      ::waitpid(pid, nullptr, 0);
      lengths.push_back(now_us() - start);
    }
    std::sort(lengths.begin(), lengths.end());
    f.typical_us = lengths[lengths.size() / 2];
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delay(0, f.typical_us * 11 / 10);
    for (int round = 0; round < rounds; ++round) {
      reset();
      const pid_t pid = start_collect();
      const long long until = now_us() + delay(random);
      while (now_us() < until) {
      }
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      ++f.rounds;
      if (WIFSIGNALED(status)) ++f.killed;
      judge(f);
    }
    return f;
  }

 private:
  [[nodiscard]] std::string data() const { return directory_ + "/data"; }
  [[nodiscard]] std::string box() const { return directory_ + "/box"; }

  static long long now_us() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
  }

  // The bytes written back into the same file, so that a second name stays.
  void store_records() const {
    std::vector<std::uint8_t> file(16000, 0);
    std::memset(file.data() + 2, ' ', 58);
    for (std::size_t s = 1; s <= 253; ++s) {
      const AssessmentRecord r = s <= stored_.size() ? stored_[s - 1] : blank_slot();
      std::memcpy(file.data() + 60 * s, &r, 60);
    }
    file[0] = static_cast<std::uint8_t>(stored_.size());
    std::ofstream out(data() + "/FILE.PRF", std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  void reset() const {
    for (const auto& entry : std::filesystem::directory_iterator(box())) std::filesystem::remove(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(data()))
      if (entry.path().filename().string().starts_with("FILE.PRF.new.")) std::filesystem::remove(entry.path());
    store_records();
    for (std::size_t n = 0; n < handed_.size(); ++n)
      put_file(box() + "/" + hand_in_name(static_cast<int>(n)), hand_in_file(handed_[n], taken_[n]));
  }

  [[nodiscard]] pid_t start_collect() const {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      collect();
      ::_exit(0);
    }
    return pid;
  }

  void collect() const {
    hand_in_box::Check check;
    const int fd = hand_in_box::open_for_owner(box().c_str(), check);
    PosixFiles files(data().c_str());
    DocumentBuffer buffer;
    RecordFile records(files, buffer);
    (void)collect_hand_ins(fd, records);
    ::close(fd);
  }

  [[nodiscard]] std::vector<AssessmentRecord> loaded() const {
    PosixFiles files(data().c_str());
    DocumentBuffer buffer;
    RecordFile records(files, buffer);
    std::vector<AssessmentRecord> out;
    if (records.load_record_file() != RecordStatus::Ok) return {};
    for (std::uint16_t s = 1; s <= records.record_count(); ++s) out.push_back(records.slot(s));
    return out;
  }

  [[nodiscard]] std::vector<AssessmentRecord> in_box() const {
    std::vector<AssessmentRecord> out;
    for (const auto& entry : std::filesystem::directory_iterator(box())) {
      const std::string text = file_text(entry.path().string());
      const ReadHandIn got = read_hand_in({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
      if (got.fault.empty()) out.push_back(got.hand_in.record);
    }
    return out;
  }

  void judge(KillFigures& f) const {
    const std::vector<AssessmentRecord> now = loaded();
    const std::vector<AssessmentRecord> waiting = in_box();
    const auto count = [](const std::vector<AssessmentRecord>& v, const AssessmentRecord& r) {
      return std::count(v.begin(), v.end(), r);
    };
    bool lost = now.size() < stored_.size();
    bool doubled = false;
    for (const AssessmentRecord& r : handed_) {
      lost = lost || (count(now, r) == 0 && count(waiting, r) == 0);
      doubled = doubled || count(now, r) > 1;
    }
    if (lost) ++f.lost;
    if (std::any_of(waiting.begin(), waiting.end(), [&](const AssessmentRecord& r) { return count(now, r) > 0; })) ++f.between;
    if (doubled) ++f.doubled;

    // What the counsellor's next collect makes of it.
    collect();
    std::vector<std::size_t> order(handed_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return taken_[a] < taken_[b]; });
    std::vector<AssessmentRecord> expected = stored_;
    for (const std::size_t i : order) expected.push_back(handed_[i]);
    if (loaded() != expected || !std::filesystem::is_empty(box())) ++f.unfinished;
  }

  std::string directory_;
  bool in_place_;
  std::vector<AssessmentRecord> stored_;
  std::vector<AssessmentRecord> handed_;
  std::vector<std::time_t> taken_;
};

}  // namespace temperix::testing
