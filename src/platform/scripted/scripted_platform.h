#pragma once
// A platform for tests: keys and quiet spells come from a script, time is a
// virtual clock, and everything the program does is kept for inspection.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cell_buffer.h"
#include "platform/platform.h"

namespace temperix {

// Thrown from a wait once the script has nothing left; the test then looks at
// the state the program stopped in.
struct ScriptEnded {};

// The file calls a test can make fail.
enum class FileCall : std::uint8_t { OpenRead, Read, BeginReplace, Write, Flush, CommitReplace, Lock, Reserve, Journal };

class ScriptedPlatform final : public Screen,
                               public Keyboard,
                               public Clock,
                               public Speaker,
                               public Files,
                               public Printer {
 public:
  ScriptedPlatform();

  Platform platform() { return Platform{*this, *this, *this, *this, *this, *this}; }

  // --- script
  ScriptedPlatform& key(Key k);
  ScriptedPlatform& key(char c);  // a printable key with its US scan code
  ScriptedPlatform& keys(std::string_view text);
  ScriptedPlatform& ticks(int count);  // that many ticks pass with no key
  // Mouse reports, at a screen cell; the wheel turned over the screen's middle.
  ScriptedPlatform& click(int row, int column);
  ScriptedPlatform& wheel_up(int notches = 1);
  ScriptedPlatform& wheel_down(int notches = 1);
  [[nodiscard]] bool script_done() const { return script_.empty(); }
  // The key the next read gives; only while key_waiting().
  [[nodiscard]] Key next_key() const { return script_.front().key; }
  // Time passing inside a step, as in a test double of a whole screen.
  void pass_time(std::uint64_t microseconds) { now_us_ += microseconds; }

  // --- watching a whole run: called as each key is taken from the script,
  // and on every idle
  std::function<void()> before_each_key;
  std::function<void()> on_idle;

  // --- inspection
  [[nodiscard]] std::string text(int row, int column, int length) const;
  [[nodiscard]] std::string row_text(int row) const { return text(row, 0, kScreenColumns); }
  [[nodiscard]] std::uint8_t attr(int row, int column) const { return cells_.read(row, column).attr; }
  [[nodiscard]] const CellBuffer& cells() const { return cells_; }
  [[nodiscard]] const std::vector<Tone>& tones() const { return tones_; }
  [[nodiscard]] bool cursor_hidden() const { return cursor_hidden_; }
  // Where the screens last said their focus is: row and column.
  [[nodiscard]] std::pair<int, int> focus() const { return focus_; }
  [[nodiscard]] bool was_reset() const { return reset_; }
  [[nodiscard]] std::uint64_t now_microseconds() const { return now_us_; }
  [[nodiscard]] int scroll_count() const { return scrolls_; }
  // The ticks the program asked idle_until() to sleep to, in order (the
  // first thousand), and how often it slept a tick at a time with idle().
  [[nodiscard]] const std::vector<std::uint16_t>& sleep_targets() const { return sleep_targets_; }
  [[nodiscard]] int tick_sleeps() const { return tick_sleeps_; }

  // --- files kept in memory
  void set_file(const std::string& name, std::vector<std::uint8_t> bytes);
  void set_file(const std::string& name, std::string_view bytes);
  void remove_file(const std::string& name) { files_.erase(name); }
  [[nodiscard]] const std::vector<std::uint8_t>* file(const std::string& name) const;
  [[nodiscard]] int opens() const { return opens_; }
  [[nodiscard]] int reads() const { return reads_; }

  // --- file failures, counted from the time of asking (n from 1)
  // The n-th call of `call` fails with `error`.
  void fail_file_call(FileCall call, int nth, FileError error = FileError::Other);
  // The n-th write stores only its first `bytes` bytes and reports the disk full.
  void write_short(int nth, std::size_t bytes);
  // Saves from now on write the old file in place, as where no new file can
  // take its place; `after_each_write` then sees the file after every write,
  // and after every write of a lock's journal, as a copy killed at that
  // moment would leave them.
  void save_in_place(bool in_place) { save_in_place_ = in_place; }
  std::function<void(const std::vector<std::uint8_t>& file)> after_each_write;
  // The journal each lock keeps, by the name locked; a journal a test sets
  // is what a copy killed before left there.
  void set_journal(const std::string& name, std::vector<std::uint8_t> bytes) { journals_[name] = std::move(bytes); }
  [[nodiscard]] const std::vector<std::uint8_t>* journal(const std::string& name) const;
  // Locks whose files this user may only read, and so keep no journal.
  void journals_read_only(bool read_only) { journals_read_only_ = read_only; }
  // Another copy of the program holds the lock of `name` for the next
  // `attempts` tries to take it.
  void hold_lock_elsewhere(const std::string& name, int attempts);
  [[nodiscard]] int lock_attempts() const { return lock_attempts_; }
  [[nodiscard]] int replacements_open() const { return static_cast<int>(replacements_.size()); }
  [[nodiscard]] int locks_held() const { return static_cast<int>(locked_.size()); }
  [[nodiscard]] int commits() const { return commits_; }

  // --- printer: every byte that went through is kept
  // The next `times` sends of the byte that would be number `byte` (from 0)
  // answer `status` and print nothing.
  void fail_send(std::size_t byte, std::uint8_t status, int times = 1);
  // The next `times` status reads made once `after_bytes` bytes have gone
  // through answer `status`.
  void fail_status(std::size_t after_bytes, std::uint8_t status, int times = 1);
  // The key arrives, ahead of the rest of the script, once `after_bytes`
  // bytes have gone through.
  void key_after_printed(std::size_t after_bytes, Key k);
  // The next `times` job ends answer `status`, for the reason `trouble`.
  void fail_job_end(std::uint8_t status, int times = 1, PrintTrouble trouble = PrintTrouble::NotReady);
  // Where jobs go: a printer device unless a test says otherwise. A job
  // ended well is told `finished_name` when one is given.
  void set_print_target(PrintDestination destination, std::string name, std::string finished_name = {});
  [[nodiscard]] const std::string& job_last_name() const { return job_last_name_; }
  [[nodiscard]] const std::string& job_type() const { return job_type_; }
  [[nodiscard]] int sheets_ended() const { return sheets_ended_; }
  [[nodiscard]] const std::vector<std::uint8_t>& printed() const { return printed_; }
  [[nodiscard]] std::string printed_text() const { return {printed_.begin(), printed_.end()}; }
  [[nodiscard]] int jobs_begun() const { return jobs_begun_; }
  [[nodiscard]] int jobs_ended() const { return jobs_ended_; }
  [[nodiscard]] int jobs_abandoned() const { return jobs_abandoned_; }
  [[nodiscard]] int printer_calls() const { return printer_calls_; }
  // The printer number of the last call.
  [[nodiscard]] std::uint16_t printer_used() const { return printer_used_; }

  // Screen
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) override;
  void put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) override;
  void put_char(int row, int column, std::uint8_t ch) override;
  [[nodiscard]] Cell read(int row, int column) const override;
  void scroll_up(Rect area, std::uint8_t fill_attr) override;
  void scroll_down(Rect area, std::uint8_t fill_attr) override;
  void blank(Rect area, std::uint8_t fill_attr) override;
  void hide_cursor() override { cursor_hidden_ = true; }
  void set_focus(int row, int column) override { focus_ = {row, column}; }
  void reset() override;

  // Keyboard
  [[nodiscard]] bool key_waiting() override;
  Key read_key() override;
  void idle() override;
  void idle_until(std::uint16_t tick) override;

  // Clock
  [[nodiscard]] std::uint16_t ticks() override;
  [[nodiscard]] TimeOfDay time_of_day() override;
  void hold_time_of_day() override;
  void release_time_of_day() override;
  [[nodiscard]] bool time_of_day_held() const { return holds_ > 0; }
  [[nodiscard]] CalendarDate date() override { return date_; }
  void set_date(CalendarDate date) { date_ = date; }

  // Speaker
  void play(Tone tone) override;

  // Files
  [[nodiscard]] FileHandle open_read(std::string_view name) override;
  bool seek(FileHandle file, std::uint32_t offset) override;
  std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) override;
  void close(FileHandle file) override;
  [[nodiscard]] FileHandle begin_replace(std::string_view name) override;
  [[nodiscard]] bool in_place(FileHandle file) const override;
  bool reserve(FileHandle file, std::uint32_t size) override;
  std::ptrdiff_t write(FileHandle file, std::span<const std::uint8_t> bytes) override;
  bool flush(FileHandle file) override;
  bool commit_replace(FileHandle file) override;
  void abort_replace(FileHandle file) override;
  // Taking a lock this run already holds throws, as the program would only
  // wait for itself.
  [[nodiscard]] FileHandle lock(std::string_view name) override;
  // A wait for a lock held elsewhere passes a tick, as the other sleeps do.
  [[nodiscard]] FileHandle lock_within(std::string_view name, std::uint32_t wait_ms) override;
  void unlock(FileHandle lock) override;
  [[nodiscard]] std::ptrdiff_t read_journal(FileHandle lock, std::span<std::uint8_t> into) override;
  bool write_journal(FileHandle lock, std::span<const std::uint8_t> bytes) override;
  [[nodiscard]] FileError last_error() const override { return last_error_; }

  // Printer
  PrintTarget begin_job(std::uint16_t printer, const JobTitle& title) override;
  std::uint8_t send(std::uint16_t printer, std::uint8_t byte) override;
  std::uint8_t status(std::uint16_t printer) override;
  void end_sheet(std::uint16_t printer) override;
  std::uint8_t end_job(std::uint16_t printer) override;
  void abandon_job(std::uint16_t printer) override;
  [[nodiscard]] PrintTarget target() const override { return {print_destination_, print_name_}; }
  [[nodiscard]] PrintTrouble trouble() const override { return trouble_; }

 private:
  struct Step {
    bool is_key = false;
    Key key{};
    int ticks = 0;
  };
  struct OpenFile {
    std::string name;
    std::uint32_t position = 0;
  };

  struct Replacement {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool in_place = false;
    std::uint32_t position = 0;
  };
  struct PlannedFailure {
    FileCall call;
    int at;
    FileError error;
    std::optional<std::size_t> short_bytes;
  };
  static constexpr std::size_t kFileCallKinds = 9;
  static constexpr std::size_t kSleepTargetsKept = 1000;

  struct PrinterFault {
    bool on_send;
    std::size_t at;
    std::uint8_t status;
    int calls;
  };
  struct PendingKey {
    std::size_t after_bytes;
    Key key;
  };

  void advance_to_next_tick();
  // One tick of a sleep, or the end of a quiet spell.
  void sleep_step();
  // The status a printer call answers, a planned fault using itself up.
  std::uint8_t printer_answer(std::uint16_t printer, bool on_send);
  void deliver_due_keys();
  // Counts the call and hands back the failure planned for it, if any.
  std::optional<PlannedFailure> count_call(FileCall call);
  FileHandle fail_open(FileError error) {
    last_error_ = error;
    return kNoFile;
  }
  bool fail(FileError error) {
    last_error_ = error;
    return false;
  }

  CellBuffer cells_;
  std::deque<Step> script_;
  std::vector<Tone> tones_;
  std::uint64_t now_us_ = 0;
  CalendarDate date_{2026, 12, 21};
  int holds_ = 0;
  std::uint64_t held_at_us_ = 0;
  std::uint64_t held_for_us_ = 0;
  bool cursor_hidden_ = false;
  std::pair<int, int> focus_{0, 0};
  bool reset_ = false;
  int scrolls_ = 0;
  std::vector<std::uint16_t> sleep_targets_;
  int tick_sleeps_ = 0;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
  std::map<FileHandle, OpenFile> open_files_;
  FileHandle next_handle_ = 3;
  int opens_ = 0;
  int reads_ = 0;
  std::map<FileHandle, Replacement> replacements_;
  std::map<FileHandle, std::string> locked_;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> journals_;
  bool journals_read_only_ = false;
  std::vector<PlannedFailure> planned_;
  std::array<int, kFileCallKinds> calls_{};
  int commits_ = 0;
  bool save_in_place_ = false;
  std::map<std::string, int, std::less<>> held_elsewhere_;
  int lock_attempts_ = 0;
  FileError last_error_ = FileError::None;
  std::vector<std::uint8_t> printed_;
  std::deque<PrinterFault> printer_faults_;
  std::vector<PendingKey> pending_keys_;
  std::uint8_t job_end_status_ = 0;
  int job_end_failures_ = 0;
  PrintTrouble job_end_trouble_ = PrintTrouble::NotReady;
  PrintTrouble trouble_ = PrintTrouble::NotReady;
  int jobs_begun_ = 0;
  int jobs_ended_ = 0;
  int jobs_abandoned_ = 0;
  int printer_calls_ = 0;
  std::uint16_t printer_used_ = 0;
  PrintDestination print_destination_ = PrintDestination::Device;
  std::string print_name_ = "/dev/usb/lp0";
  std::string finished_name_;
  std::string job_last_name_;
  std::string job_type_;
  int sheets_ended_ = 0;
};

// The US-layout scan code of a printable character, 0 when there is none.
std::uint8_t us_scan_code(char c);

}  // namespace temperix
