// Long runs of random keys from start-up: whatever is typed, the program
// keeps its frame, its counts and its record file whole, and never hangs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ascii_keys.h"
#include "model/record_file.h"
#include "platform/scripted/scripted_platform.h"
#include "shell/application.h"
#include "support/shipped_files.h"

namespace temperix {
namespace {

constexpr int kLastRow = kScreenRows - 1;
constexpr Cell kUntouched{0xFE, 0x5A};  // what the test puts in row 24
// Idles with a key waiting that is never read: the program is stuck.
constexpr int kHangIdles = 50000;

struct Hung {};
// Ctrl+C and Y ended the program; the next run starts afresh, as after Y in the main menu.
struct Ended {};
// Thrown out of the program once a check has failed.
struct Stop {};


// Every key the terminal decoder can hand over (mouse reports apart).
std::vector<Key> every_key() {
  std::vector<Key> keys;
  for (const Key& k : kAsciiKeys)
    if (k.scan != 0 || k.code != 0) keys.push_back(k);
  for (std::uint8_t s : {scan::Up, scan::Down, scan::Left, scan::Right, scan::Home, scan::End, scan::PgUp,
                         scan::PgDn, scan::Insert, scan::Del, scan::Tab})
    keys.push_back(Key{0, s});
  // F1-F12 plain, with Shift, Ctrl and Alt.
  for (std::uint8_t first : {std::uint8_t{0x3B}, std::uint8_t{0x54}, std::uint8_t{0x5E}, std::uint8_t{0x68}})
    for (std::uint8_t i = 0; i < 10; ++i) keys.push_back(Key{0, static_cast<std::uint8_t>(first + i)});
  for (int s = 0x85; s <= 0x8C; ++s) keys.push_back(Key{0, static_cast<std::uint8_t>(s)});
  // Characters beyond ASCII come as code page 437 codes without a scan code.
  for (int c : {0x81, 0x84, 0x8E, 0x94, 0x9A, 0xE1, 0xF8}) keys.push_back(Key{static_cast<std::uint8_t>(c), 0});
  return keys;
}

Key letter(char c) { return kAsciiKeys[static_cast<std::size_t>(c)]; }

// Random keys leaning towards what the menus, the form and the
// questionnaire take, so that the runs reach deep into the program.
class KeyMix {
 public:
  explicit KeyMix(std::uint32_t seed) : rng_(seed), all_(every_key()) {}

  void write_script(ScriptedPlatform& p, int key_count) {
    int written = 0;
    while (written < key_count) {
      const int roll = pick(1000);
      if (roll < 7) {
        // A form filled in and a questionnaire answered, with strays.
        for (const Key k : assessment()) {
          if (written >= key_count) break;
          p.key(pick(80) == 0 ? single() : k);
          ++written;
        }
        continue;
      }
      if (roll < 10) {
        // A run of answers carries a questionnaire to its end.
        for (int n = 20 + pick(70); n > 0 && written < key_count; --n, ++written) p.key(answer());
        p.ticks(100 + pick(200));
        continue;
      }
      if (roll < 40) p.ticks(1 + pick(120));
      else if (roll < 42) p.ticks(500 + pick(3000));
      p.key(single());
      ++written;
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  Key cased(char lower) {
    const char c = pick(4) == 0 ? static_cast<char>(lower - 'a' + 'A') : lower;
    return letter(c);
  }

  std::vector<Key> assessment() {
    std::vector<Key> keys{cased('a')};
    auto word = [&](int most, char first, int span) {
      for (int n = 1 + pick(most); n > 0; --n) keys.push_back(cased(static_cast<char>(first + pick(span))));
      keys.push_back(Key{'\r', scan::Enter});
    };
    word(12, 'a', 26);
    word(12, 'a', 26);
    for (int n = 1 + pick(2); n > 0; --n) keys.push_back(letter(static_cast<char>('0' + pick(10))));
    keys.push_back(Key{'\r', scan::Enter});
    keys.push_back(cased(pick(2) == 0 ? 'm' : 'f'));
    keys.push_back(Key{'\r', scan::Enter});
    keys.push_back(cased('y'));
    keys.push_back(Key{'\r', scan::Enter});
    for (int q = 0; q < 72; ++q) keys.push_back(answer());
    return keys;
  }

  // A click anywhere on the screen, or a notch of the wheel.
  Key mouse() {
    const auto row = static_cast<std::int16_t>(pick(kScreenRows));
    const auto column = static_cast<std::int16_t>(pick(kScreenColumns));
    const int roll = pick(10);
    const std::uint8_t scan_code = roll < 7 ? scan::MouseClick : roll < 9 ? scan::WheelDown : scan::WheelUp;
    return Key{0, scan_code, row, column};
  }

  Key answer() {
    constexpr char kAnswers[] = "aaaabbbbs";
    return cased(kAnswers[pick(9)]);
  }

  Key single() {
    const int roll = pick(100);
    if (roll < 36) {
      constexpr char kMenuLetters[] = "aaaabbbbcccdeeppyyyynnsmf";
      return cased(kMenuLetters[pick(static_cast<int>(sizeof kMenuLetters) - 1)]);
    }
    if (roll < 50) return Key{'\r', scan::Enter};
    if (roll < 53) return Key{0x1B, scan::Esc};
    if (roll < 55) return Key{0, scan::F1};
    if (roll < 57) return letter(static_cast<char>('0' + pick(10)));
    if (roll < 65) {
      constexpr std::array<std::uint8_t, 6> kMoves = {scan::Up, scan::Down, scan::PgUp, scan::PgDn, scan::Home,
                                                      scan::End};
      return Key{0, kMoves[static_cast<std::size_t>(pick(6))]};
    }
    if (roll < 70) return mouse();
    return all_[static_cast<std::size_t>(pick(static_cast<int>(all_.size())))];
  }

  std::mt19937 rng_;
  std::vector<Key> all_;
};

// The frame as start-up draws it: the upper box rows 0-18, the lower box
// rows 19-23, both split at column 68.
std::uint8_t frame_glyph(int row, int column) {
  const bool edge = column == 0 || column == 68 || column == 79;
  const int at = column == 0 ? 0 : column == 68 ? 1 : 2;
  auto rule = [&](std::uint8_t across, std::array<std::uint8_t, 3> joints) { return edge ? joints[static_cast<std::size_t>(at)] : across; };
  if (row == 0) return rule(0xCD, {0xC9, 0xCB, 0xBB});
  if (row == 18) return rule(0xCD, {0xC8, 0xCA, 0xBC});
  if (row == 19) return rule(0xC4, {0xDA, 0xC2, 0xBF});
  if (row == 23) return rule(0xC4, {0xC0, 0xC1, 0xD9});
  if (!edge) return 0;
  return row < 18 ? 0xBA : 0xB3;
}

bool inside_help_window(int row, int column) { return row >= 8 && row <= 20 && column >= 5 && column <= 74; }

struct Travel {
  int runs = 0;
  int keys = 0;
  int records_saved = 0;
  int records_erased = 0;
  int viewer_sessions = 0;
  int help_openings = 0;
  int max_records = 0;
  int furthest_question = 0;
  int mouse_reports = 0;
};

class RandomRun {
 public:
  RandomRun(std::uint32_t seed, int records_at_start) : seed_(seed) {
    testing::load_shipped_files(p_, TEMPERIX_DATA_DIR);
    if (records_at_start > 0) store_records(records_at_start);
    KeyMix(seed).write_script(p_, kKeysPerSeed);
    p_.before_each_key = [this] { check_between_keys(); };
    p_.on_idle = [this] {
      if (!p_.key_waiting()) {
        stalled_ = 0;
      } else if (++stalled_ > kHangIdles) {
        throw Hung{};
      }
    };
  }

  static constexpr int kKeysPerSeed = 25000;

  void run_all() {
    while (!p_.script_done() && !::testing::Test::HasFailure()) {
      mark_last_row();
      app_ = std::make_unique<Application>(p_.platform());
      app_->end_process = [](int) { throw Ended{}; };
      ++travel_.runs;
      try {
        app_->run();
      } catch (const Ended&) {
      } catch (const ScriptEnded&) {
      } catch (const Hung&) {
        ADD_FAILURE() << "no key read for " << kHangIdles << " idles after key " << travel_.keys << where();
        return;
      } catch (const Stop&) {
        return;
      }
    }
  }

  [[nodiscard]] const Travel& travel() const { return travel_; }
  [[nodiscard]] const ScriptedPlatform& platform() const { return p_; }

 private:
  // A record file made the program's own way, so the run starts near full.
  void store_records(int count) {
    DocumentBuffer buffer;
    RecordFile file(p_.platform().files, buffer);
    AssessmentRecord record = AssessmentRecord::start_values();
    set_field_text(record.first_name, "Ada");
    set_field_text(record.last_name, "Stored");
    for (int i = 0; i < count; ++i) ASSERT_EQ(file.append_record(record), RecordStatus::Ok);
    seen_commits_ = p_.commits();
    file_count_ = travel_.max_records = count;
  }

  void mark_last_row() {
    for (int c = 0; c < kScreenColumns; ++c) p_.put(kLastRow, c, kUntouched.ch, kUntouched.attr);
  }

  std::string where() const {
    std::ostringstream out;
    out << " (seed " << seed_ << ", run " << travel_.runs << ")\n";
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenColumns; ++c) {
        const std::uint8_t ch = p_.read(r, c).ch;
        out << (ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '.');
      }
      out << '\n';
    }
    return out.str();
  }

  void check_between_keys() {
    ++travel_.keys;
    stalled_ = 0;
    check_last_row();
    check_frame();
    check_counts();
    check_mouse_keys();
    if (p_.commits() != seen_commits_) {
      seen_commits_ = p_.commits();
      check_record_file();
    }
    note_travel();
  }

  void check_last_row() {
    for (int c = 0; c < kScreenColumns; ++c)
      if (p_.read(kLastRow, c) != kUntouched) {
        ADD_FAILURE() << "row 24 written at column " << c << " before key " << travel_.keys << where();
        throw Stop{};
      }
  }

  void check_frame() {
    const bool help_open = p_.read(8, 5).ch == 0xDA && p_.read(8, 74).ch == 0xBF;
    for (int r = 0; r <= 23; ++r) {
      for (int c = 0; c < kScreenColumns; ++c) {
        const std::uint8_t want = frame_glyph(r, c);
        if (want == 0 || (help_open && inside_help_window(r, c))) continue;
        const std::uint8_t got = p_.read(r, c).ch;
        if (got == want || (c == 0 && r >= 1 && r <= 17 && got == 0xD7)) continue;
        ADD_FAILURE() << "frame cell " << r << "," << c << " is 0x" << std::hex << int{got} << std::dec
                      << " before key " << travel_.keys << where();
        throw Stop{};
      }
    }
  }

  // A click or a notch acts only as a key the screen offers: it never
  // brings on the wrong-key cue.
  void check_mouse_keys() {
    const bool flashing = app_->console.legend.flashing();
    if (mouse_was_last_ && !flashing_before_mouse_ && flashing) {
      ADD_FAILURE() << "a mouse report at " << last_mouse_.row << "," << last_mouse_.column << " (scan 0x" << std::hex
                    << int{last_mouse_.scan} << std::dec << ") was refused before key " << travel_.keys << where();
      throw Stop{};
    }
    mouse_was_last_ = p_.key_waiting() && is_mouse(p_.next_key());
    if (mouse_was_last_) last_mouse_ = p_.next_key();
    flashing_before_mouse_ = flashing;
    if (mouse_was_last_) ++travel_.mouse_reports;
  }

  void check_counts() {
    const int skips = app_->questionnaire.skip_count();
    const int records = app_->records.record_count();
    if (skips < 0 || skips > 10 || records < 0 || records > RecordFile::kMaxRecords) {
      ADD_FAILURE() << "skip_count " << skips << ", record_count " << records << where();
      throw Stop{};
    }
  }

  void check_record_file() {
    const auto* file = p_.file(std::string(kRecordFileName));
    if (file == nullptr) return;
    if (file->size() != kDocumentBufferSize) {
      ADD_FAILURE() << "FILE.PRF is " << file->size() << " bytes" << where();
      throw Stop{};
    }
    const int count = (*file)[0] | (*file)[1] << 8;
    if (count > RecordFile::kMaxRecords) {
      ADD_FAILURE() << "FILE.PRF counts " << count << " records" << where();
      throw Stop{};
    }
    const AssessmentRecord blank = blank_slot();
    const auto* blank_bytes = reinterpret_cast<const std::uint8_t*>(&blank);
    for (std::size_t s = static_cast<std::size_t>(count) + 1; s < RecordFile::kSlotCount + 1u; ++s) {
      if (!std::equal(blank_bytes, blank_bytes + kRecordSize, file->begin() + static_cast<std::ptrdiff_t>(s * kRecordSize))) {
        ADD_FAILURE() << "slot " << s << " past the count " << count << " is not blank" << where();
        throw Stop{};
      }
    }
    if (count > file_count_) travel_.records_saved += count - file_count_;
    if (count < file_count_) travel_.records_erased += file_count_ - count;
    file_count_ = count;
    travel_.max_records = std::max(travel_.max_records, count);
  }

  void note_travel() {
    bool marker = false;
    for (int r = 1; r <= 17; ++r) marker = marker || p_.read(r, 0).ch == 0xD7;
    if (marker && !viewer_shown_) ++travel_.viewer_sessions;
    viewer_shown_ = marker;
    const bool help = p_.read(8, 5).ch == 0xDA && p_.read(8, 74).ch == 0xBF;
    if (help && !help_shown_) ++travel_.help_openings;
    help_shown_ = help;
    travel_.furthest_question = std::max(travel_.furthest_question, app_->questionnaire.question_number());
  }

  std::uint32_t seed_;
  ScriptedPlatform p_;
  std::unique_ptr<Application> app_;
  Travel travel_;
  int stalled_ = 0;
  int seen_commits_ = 0;
  int file_count_ = 0;
  bool viewer_shown_ = false;
  bool help_shown_ = false;
  bool mouse_was_last_ = false;
  bool flashing_before_mouse_ = false;
  Key last_mouse_{};
};

void run_seed(std::uint32_t seed, int records_at_start = 0) {
  RandomRun run(seed, records_at_start);
  run.run_all();
  const Travel& t = run.travel();
  const ScriptedPlatform& p = run.platform();
  std::cout << "seed " << seed << ": " << t.keys << " keys in " << t.runs << " runs, " << t.records_saved
            << " records saved (at most " << t.max_records << " at once), " << t.records_erased << " erased, "
            << t.viewer_sessions << " viewer sessions, " << p.jobs_ended() << " prints finished ("
            << p.printed().size() << " bytes), " << t.help_openings << " help windows, furthest question " << t.furthest_question << ", "
            << t.mouse_reports << " mouse reports\n";
}

TEST(RandomKeysTest, Seed1) { run_seed(1); }
TEST(RandomKeysTest, Seed2) { run_seed(2); }
TEST(RandomKeysTest, Seed3) { run_seed(3); }
TEST(RandomKeysTest, Seed4NearlyFullRecords) { run_seed(4, RecordFile::kMaxRecords - 1); }

}  // namespace
}  // namespace temperix
