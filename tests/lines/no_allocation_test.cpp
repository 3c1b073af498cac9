// Once started, the line mode takes no memory from the heap: an assessment,
// help, a profile read and printed, the records listed, with operator new
// counted. What the scripted platform keeps for the test is not counted.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "lines/line_mode.h"
#include "platform/scripted/scripted_platform.h"
#include "support/counted_heap.h"
#include "support/shipped_files.h"

namespace temperix {
namespace {

// Every call handed on to the scripted platform, uncounted.
class Uncounted final : public Clock, public Files, public Printer, public LineInput, public ByteOutput {
 public:
  explicit Uncounted(ScriptedPlatform& p) : p_(p) {}

  std::uint16_t ticks() override { testing::NotCounted n; return p_.ticks(); }
  TimeOfDay time_of_day() override { testing::NotCounted n; return p_.time_of_day(); }
  void hold_time_of_day() override { testing::NotCounted n; p_.hold_time_of_day(); }
  void release_time_of_day() override { testing::NotCounted n; p_.release_time_of_day(); }
  CalendarDate date() override { testing::NotCounted n; return p_.date(); }

  FileHandle open_read(std::string_view name) override { testing::NotCounted n; return p_.open_read(name); }
  bool seek(FileHandle f, std::uint32_t at) override { testing::NotCounted n; return p_.seek(f, at); }
  std::ptrdiff_t read(FileHandle f, std::span<std::uint8_t> into) override { testing::NotCounted n; return p_.read(f, into); }
  void close(FileHandle f) override { testing::NotCounted n; p_.close(f); }
  FileHandle begin_replace(std::string_view name) override { testing::NotCounted n; return p_.begin_replace(name); }
  bool in_place(FileHandle f) const override { testing::NotCounted n; return p_.in_place(f); }
  bool reserve(FileHandle f, std::uint32_t size) override { testing::NotCounted n; return p_.reserve(f, size); }
  std::ptrdiff_t write(FileHandle f, std::span<const std::uint8_t> b) override { testing::NotCounted n; return p_.write(f, b); }
  bool flush(FileHandle f) override { testing::NotCounted n; return p_.flush(f); }
  bool commit_replace(FileHandle f) override { testing::NotCounted n; return p_.commit_replace(f); }
  void abort_replace(FileHandle f) override { testing::NotCounted n; p_.abort_replace(f); }
  FileHandle lock(std::string_view name) override { testing::NotCounted n; return p_.lock(name); }
  void unlock(FileHandle f) override { testing::NotCounted n; p_.unlock(f); }
  FileError last_error() const override { testing::NotCounted n; return p_.last_error(); }

  PrintTarget begin_job(std::uint16_t printer, const JobTitle& title) override {
    testing::NotCounted n;
    return p_.begin_job(printer, title);
  }
  std::uint8_t send(std::uint16_t printer, std::uint8_t byte) override { testing::NotCounted n; return p_.send(printer, byte); }
  std::uint8_t status(std::uint16_t printer) override { testing::NotCounted n; return p_.status(printer); }
  void end_sheet(std::uint16_t printer) override { testing::NotCounted n; p_.end_sheet(printer); }
  std::uint8_t end_job(std::uint16_t printer) override { testing::NotCounted n; return p_.end_job(printer); }
  void abandon_job(std::uint16_t printer) override { testing::NotCounted n; p_.abandon_job(printer); }
  PrintTarget target() const override { testing::NotCounted n; return p_.target(); }

  InputLine read_line() override {
    testing::NotCounted n;
    if (answers.empty()) return {InputLine::Kind::End, {}};
    line_ = answers.front();
    answers.pop_front();
    return {InputLine::Kind::Text, {reinterpret_cast<const std::uint8_t*>(line_.data()), line_.size()}};
  }
  void write(std::span<const char> bytes) override {
    testing::NotCounted n;
    text.append(bytes.data(), bytes.size());
  }

  std::deque<std::string> answers;
  std::string text;

 private:
  ScriptedPlatform& p_;
  std::string line_;
};

TEST(LinesNoAllocation, WholeSessionAfterStartUp) {
  ScriptedPlatform p;
  testing::load_shipped_files(p, TEMPERIX_DATA_DIR);
  Uncounted system(p);
  for (const char* answer : {"", "?", "a", "Anna", "Miller", "34", "f", "y", "", "m"}) system.answers.emplace_back(answer);
  for (int q = 1; q <= 70; ++q) system.answers.emplace_back(q % 3 == 0 ? "b" : "a");
  for (const char* answer : {"b", "3", "s", "a", "", "", "a", "1", "", "", "x", "x", "c", "", "", "", "", "", "",
                             "", "", "e", "", "x", "b", "1", "x", "c", "a", "x", "x", "x", "y"})
    system.answers.emplace_back(answer);
  LineOutput output(system, true);
  LineMode lines({system, system, system, system, output, true});

  ASSERT_TRUE(testing::counted_heap_in_use());
  testing::count_allocations(true);
  lines.run();
  testing::count_allocations(false);

  EXPECT_EQ(testing::allocations_counted(), 0);
  EXPECT_TRUE(system.text.ends_with("Temperix has ended.\n")) << system.text.substr(system.text.size() - 2000);
  ASSERT_NE(p.file("FILE.PRF"), nullptr);
  EXPECT_EQ((*p.file("FILE.PRF"))[0], 1) << "the assessment was stored";
  EXPECT_EQ(p.jobs_ended(), 1) << "the profile was printed";
}

}  // namespace
}  // namespace temperix
