// Once started, the line mode takes no memory from the heap: an assessment,
// help, a profile read and printed, the records listed, with operator new
// counted. What the scripted platform keeps for the test is not counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "lines/line_mode.h"
#include "platform/scripted/scripted_platform.h"
#include "support/shipped_files.h"

namespace {

bool counting = false;
long allocations = 0;

void* allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace temperix {
namespace {

class NotCounted {
 public:
  NotCounted() : saved_(counting) { counting = false; }
  ~NotCounted() { counting = saved_; }
  NotCounted(const NotCounted&) = delete;
  NotCounted& operator=(const NotCounted&) = delete;

 private:
  bool saved_;
};

// Every call handed on to the scripted platform, uncounted.
class Uncounted final : public Clock, public Files, public Printer, public LineInput, public ByteOutput {
 public:
  explicit Uncounted(ScriptedPlatform& p) : p_(p) {}

  std::uint16_t ticks() override { NotCounted n; return p_.ticks(); }
  TimeOfDay time_of_day() override { NotCounted n; return p_.time_of_day(); }
  void hold_time_of_day() override { NotCounted n; p_.hold_time_of_day(); }
  void release_time_of_day() override { NotCounted n; p_.release_time_of_day(); }
  CalendarDate date() override { NotCounted n; return p_.date(); }

  FileHandle open_read(std::string_view name) override { NotCounted n; return p_.open_read(name); }
  bool seek(FileHandle f, std::uint32_t at) override { NotCounted n; return p_.seek(f, at); }
  std::ptrdiff_t read(FileHandle f, std::span<std::uint8_t> into) override { NotCounted n; return p_.read(f, into); }
  void close(FileHandle f) override { NotCounted n; p_.close(f); }
  FileHandle begin_replace(std::string_view name) override { NotCounted n; return p_.begin_replace(name); }
  bool in_place(FileHandle f) const override { NotCounted n; return p_.in_place(f); }
  bool reserve(FileHandle f, std::uint32_t size) override { NotCounted n; return p_.reserve(f, size); }
  std::ptrdiff_t write(FileHandle f, std::span<const std::uint8_t> b) override { NotCounted n; return p_.write(f, b); }
  bool flush(FileHandle f) override { NotCounted n; return p_.flush(f); }
  bool commit_replace(FileHandle f) override { NotCounted n; return p_.commit_replace(f); }
  void abort_replace(FileHandle f) override { NotCounted n; p_.abort_replace(f); }
  FileHandle lock(std::string_view name) override { NotCounted n; return p_.lock(name); }
  void unlock(FileHandle f) override { NotCounted n; p_.unlock(f); }
  FileError last_error() const override { NotCounted n; return p_.last_error(); }

  PrintTarget begin_job(std::uint16_t printer, const JobTitle& title) override {
    NotCounted n;
    return p_.begin_job(printer, title);
  }
  std::uint8_t send(std::uint16_t printer, std::uint8_t byte) override { NotCounted n; return p_.send(printer, byte); }
  std::uint8_t status(std::uint16_t printer) override { NotCounted n; return p_.status(printer); }
  void end_sheet(std::uint16_t printer) override { NotCounted n; p_.end_sheet(printer); }
  std::uint8_t end_job(std::uint16_t printer) override { NotCounted n; return p_.end_job(printer); }
  void abandon_job(std::uint16_t printer) override { NotCounted n; p_.abandon_job(printer); }
  PrintTarget target() const override { NotCounted n; return p_.target(); }

  InputLine read_line() override {
    NotCounted n;
    if (answers.empty()) return {InputLine::Kind::End, {}};
    line_ = answers.front();
    answers.pop_front();
    return {InputLine::Kind::Text, {reinterpret_cast<const std::uint8_t*>(line_.data()), line_.size()}};
  }
  void write(std::span<const char> bytes) override {
    NotCounted n;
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

  {
    counting = true;
    const std::vector<int> counted(100);
    counting = false;
    ASSERT_EQ(allocations, 1) << "the counting operator new is in use";
    allocations = 0;
  }
  counting = true;
  lines.run();
  counting = false;

  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(system.text.ends_with("Temperix has ended.\n")) << system.text.substr(system.text.size() - 2000);
  ASSERT_NE(p.file("FILE.PRF"), nullptr);
  EXPECT_EQ((*p.file("FILE.PRF"))[0], 1) << "the assessment was stored";
  EXPECT_EQ(p.jobs_ended(), 1) << "the profile was printed";
}

}  // namespace
}  // namespace temperix
