#include "platform/scripted/scripted_platform.h"

#include "platform/ascii_keys.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <stdexcept>

namespace temperix {
namespace {

constexpr double kMicrosecondsPerTick = 1e6 / kTicksPerSecond;
// The virtual day starts at 09:00 so that time-of-day arithmetic has room.
constexpr std::uint64_t kStartOfRunUs = 9ULL * 3600ULL * 1000000ULL;

std::uint64_t tick_number(std::uint64_t us) {
  return static_cast<std::uint64_t>(static_cast<double>(us) / kMicrosecondsPerTick);
}

}  // namespace

std::uint8_t us_scan_code(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < kAsciiKeys.size() ? kAsciiKeys[byte].scan : std::uint8_t{0};
}

ScriptedPlatform::ScriptedPlatform() : now_us_(kStartOfRunUs) {}

ScriptedPlatform& ScriptedPlatform::key(Key k) {
  script_.push_back(Step{true, k, 0});
  return *this;
}

ScriptedPlatform& ScriptedPlatform::key(char c) {
  return key(Key{static_cast<std::uint8_t>(c), us_scan_code(c)});
}

ScriptedPlatform& ScriptedPlatform::keys(std::string_view text) {
  for (char c : text) key(c);
  return *this;
}

ScriptedPlatform& ScriptedPlatform::click(int row, int column) {
  return key(Key{0, scan::MouseClick, static_cast<std::int16_t>(row), static_cast<std::int16_t>(column)});
}

ScriptedPlatform& ScriptedPlatform::wheel_up(int notches) {
  for (int i = 0; i < notches; ++i) key(Key{0, scan::WheelUp, kScreenRows / 2, kScreenColumns / 2});
  return *this;
}

ScriptedPlatform& ScriptedPlatform::wheel_down(int notches) {
  for (int i = 0; i < notches; ++i) key(Key{0, scan::WheelDown, kScreenRows / 2, kScreenColumns / 2});
  return *this;
}

ScriptedPlatform& ScriptedPlatform::ticks(int count) {
  if (count > 0) script_.push_back(Step{false, {}, count});
  return *this;
}

std::string ScriptedPlatform::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length; ++c) out.push_back(static_cast<char>(cells_.read(row, c).ch));
  return out;
}

void ScriptedPlatform::put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  cells_.put(row, column, ch, attr);
}

void ScriptedPlatform::put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) {
  for (int i = 0; i < count; ++i) cells_.put(row, column + i, ch, attr);
}

void ScriptedPlatform::put_char(int row, int column, std::uint8_t ch) { cells_.put_char(row, column, ch); }

Cell ScriptedPlatform::read(int row, int column) const { return cells_.read(row, column); }

void ScriptedPlatform::scroll_up(Rect area, std::uint8_t fill_attr) {
  ++scrolls_;
  cells_.scroll_up(area, fill_attr);
}

void ScriptedPlatform::scroll_down(Rect area, std::uint8_t fill_attr) {
  ++scrolls_;
  cells_.scroll_down(area, fill_attr);
}

void ScriptedPlatform::blank(Rect area, std::uint8_t fill_attr) { cells_.blank(area, fill_attr); }

void ScriptedPlatform::reset() {
  reset_ = true;
  cursor_hidden_ = false;
  cells_.fill(Cell{' ', 0x07});
}

bool ScriptedPlatform::key_waiting() { return !script_.empty() && script_.front().is_key; }

Key ScriptedPlatform::read_key() {
  if (!key_waiting()) throw ScriptEnded{};
  if (before_each_key) before_each_key();
  const Key k = script_.front().key;
  script_.pop_front();
  return k;
}

void ScriptedPlatform::advance_to_next_tick() {
  const std::uint64_t next = tick_number(now_us_) + 1;
  now_us_ = static_cast<std::uint64_t>(static_cast<double>(next) * kMicrosecondsPerTick) + 1;
}

void ScriptedPlatform::idle() {
  ++tick_sleeps_;
  sleep_step();
}

// The virtual clock runs to the tick asked for, or to the end of the quiet
// spell before a key, whichever comes first.
void ScriptedPlatform::idle_until(std::uint16_t tick) {
  // Kept for the first waits only: a long run would otherwise hoard them.
  if (sleep_targets_.size() < kSleepTargetsKept) sleep_targets_.push_back(tick);
  for (;;) {
    const auto ahead = static_cast<std::uint16_t>(tick - ticks());
    if (ahead == 0 || ahead > 0x8000) return;
    sleep_step();
    if (key_waiting()) return;
  }
}

void ScriptedPlatform::sleep_step() {
  if (on_idle) on_idle();
  if (script_.empty()) throw ScriptEnded{};
  Step& step = script_.front();
  // A waiting key the program is not reading yet: time goes on.
  if (step.is_key) {
    advance_to_next_tick();
    return;
  }
  // A spent quiet spell stays for one more poll, so the program sees the
  // last tick before the next key arrives.
  if (step.ticks == 0) {
    script_.pop_front();
    return;
  }
  advance_to_next_tick();
  --step.ticks;
}

std::uint16_t ScriptedPlatform::ticks() { return static_cast<std::uint16_t>(tick_number(now_us_)); }

TimeOfDay ScriptedPlatform::time_of_day() {
  const std::uint64_t running = (holds_ > 0 ? held_at_us_ : now_us_) - held_for_us_;
  const double seconds = static_cast<double>(tick_number(running)) / kTicksPerSecond;
  const auto hundredths_total = static_cast<std::uint64_t>(seconds * 100.0);
  TimeOfDay t;
  t.hundredths = static_cast<std::uint8_t>(hundredths_total % 100);
  t.seconds = static_cast<std::uint8_t>(hundredths_total / 100 % 60);
  t.minutes = static_cast<std::uint8_t>(hundredths_total / 6000 % 60);
  t.hours = static_cast<std::uint8_t>(hundredths_total / 360000 % 24);
  return t;
}

void ScriptedPlatform::hold_time_of_day() {
  if (holds_++ == 0) held_at_us_ = now_us_;
}

void ScriptedPlatform::release_time_of_day() {
  if (holds_ > 0 && --holds_ == 0) held_for_us_ += now_us_ - held_at_us_;
}

void ScriptedPlatform::play(Tone tone) {
  tones_.push_back(tone);
  now_us_ += static_cast<std::uint64_t>(tone.milliseconds) * 1000;
}

void ScriptedPlatform::set_file(const std::string& name, std::vector<std::uint8_t> bytes) {
  files_[name] = std::move(bytes);
}

void ScriptedPlatform::set_file(const std::string& name, std::string_view bytes) {
  set_file(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

const std::vector<std::uint8_t>* ScriptedPlatform::file(const std::string& name) const {
  const auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

FileHandle ScriptedPlatform::open_read(std::string_view name) {
  ++opens_;
  if (const auto failure = count_call(FileCall::OpenRead)) return fail_open(failure->error);
  if (files_.find(name) == files_.end()) return fail_open(FileError::Missing);
  const FileHandle h = next_handle_++;
  open_files_[h] = OpenFile{std::string(name), 0};
  return h;
}

bool ScriptedPlatform::seek(FileHandle file, std::uint32_t offset) {
  if (const auto save = replacements_.find(file); save != replacements_.end()) {
    save->second.position = offset;
    return true;
  }
  const auto it = open_files_.find(file);
  if (it == open_files_.end()) return false;
  it->second.position = offset;
  return true;
}

std::ptrdiff_t ScriptedPlatform::read(FileHandle file, std::span<std::uint8_t> into) {
  ++reads_;
  if (const auto failure = count_call(FileCall::Read)) {
    last_error_ = failure->error;
    return -1;
  }
  const auto it = open_files_.find(file);
  if (it == open_files_.end()) return -1;
  const auto found = files_.find(it->second.name);
  if (found == files_.end()) return -1;
  const auto& bytes = found->second;
  if (it->second.position >= bytes.size()) return 0;
  const std::size_t n = std::min(into.size(), bytes.size() - it->second.position);
  std::memcpy(into.data(), bytes.data() + it->second.position, n);
  it->second.position += static_cast<std::uint32_t>(n);
  return static_cast<std::ptrdiff_t>(n);
}

void ScriptedPlatform::close(FileHandle file) { open_files_.erase(file); }

void ScriptedPlatform::fail_file_call(FileCall call, int nth, FileError error) {
  planned_.push_back({call, calls_[static_cast<std::size_t>(call)] + nth, error, std::nullopt});
}

void ScriptedPlatform::write_short(int nth, std::size_t bytes) {
  planned_.push_back({FileCall::Write, calls_[static_cast<std::size_t>(FileCall::Write)] + nth,
                      FileError::DiskFull, bytes});
}

std::optional<ScriptedPlatform::PlannedFailure> ScriptedPlatform::count_call(FileCall call) {
  const int at = ++calls_[static_cast<std::size_t>(call)];
  const auto it = std::find_if(planned_.begin(), planned_.end(),
                               [&](const PlannedFailure& f) { return f.call == call && f.at == at; });
  if (it == planned_.end()) return std::nullopt;
  const PlannedFailure failure = *it;
  planned_.erase(it);
  return failure;
}

FileHandle ScriptedPlatform::begin_replace(std::string_view name) {
  if (const auto failure = count_call(FileCall::BeginReplace)) return fail_open(failure->error);
  // In place only where there is a file to write in.
  const bool in_place = save_in_place_ && files_.count(name) != 0;
  const FileHandle h = next_handle_++;
  replacements_[h] = Replacement{std::string(name), {}, in_place, 0};
  return h;
}

bool ScriptedPlatform::in_place(FileHandle file) const {
  const auto it = replacements_.find(file);
  return it != replacements_.end() && it->second.in_place;
}

bool ScriptedPlatform::reserve(FileHandle file, std::uint32_t /*size*/) {
  if (const auto failure = count_call(FileCall::Reserve)) return fail(failure->error);
  return replacements_.count(file) != 0;
}

std::ptrdiff_t ScriptedPlatform::write(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto failure = count_call(FileCall::Write);
  const auto it = replacements_.find(file);
  if (it == replacements_.end() || (failure && !failure->short_bytes)) {
    last_error_ = failure ? failure->error : FileError::Other;
    return -1;
  }
  const std::size_t n = failure ? std::min(*failure->short_bytes, bytes.size()) : bytes.size();
  if (failure) last_error_ = failure->error;
  Replacement& r = it->second;
  std::vector<std::uint8_t>& target = r.in_place ? files_[r.name] : r.bytes;
  if (target.size() < r.position + n) target.resize(r.position + n);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), target.begin() + r.position);
  r.position += static_cast<std::uint32_t>(n);
  if (r.in_place && after_each_write) after_each_write(target);
  return static_cast<std::ptrdiff_t>(n);
}

bool ScriptedPlatform::flush(FileHandle file) {
  if (const auto failure = count_call(FileCall::Flush)) return fail(failure->error);
  return replacements_.count(file) != 0;
}

bool ScriptedPlatform::commit_replace(FileHandle file) {
  const auto failure = count_call(FileCall::CommitReplace);
  const auto it = replacements_.find(file);
  if (it == replacements_.end()) return fail(FileError::Other);
  Replacement done = std::move(it->second);
  replacements_.erase(it);
  if (failure) return fail(failure->error);
  if (!done.in_place) files_[done.name] = std::move(done.bytes);
  ++commits_;
  return true;
}

void ScriptedPlatform::abort_replace(FileHandle file) { replacements_.erase(file); }

void ScriptedPlatform::hold_lock_elsewhere(const std::string& name, int attempts) { held_elsewhere_[name] = attempts; }

FileHandle ScriptedPlatform::lock(std::string_view name) {
  ++lock_attempts_;
  if (const auto failure = count_call(FileCall::Lock)) return fail_open(failure->error);
  if (const auto held = held_elsewhere_.find(name); held != held_elsewhere_.end() && held->second > 0) {
    --held->second;
    return fail_open(FileError::Busy);
  }
  for (const auto& [handle, locked_name] : locked_)
    if (locked_name == name) throw std::logic_error("lock taken twice: " + locked_name);
  const FileHandle h = next_handle_++;
  locked_[h] = std::string(name);
  return h;
}

FileHandle ScriptedPlatform::lock_within(std::string_view name, std::uint32_t wait_ms) {
  const FileHandle h = lock(name);
  if (h == kNoFile && last_error_ == FileError::Busy && wait_ms > 0) {
    idle();
    last_error_ = FileError::Busy;
  }
  return h;
}

void ScriptedPlatform::unlock(FileHandle lock) { locked_.erase(lock); }

const std::vector<std::uint8_t>* ScriptedPlatform::journal(const std::string& name) const {
  const auto it = journals_.find(name);
  return it == journals_.end() ? nullptr : &it->second;
}

std::ptrdiff_t ScriptedPlatform::read_journal(FileHandle lock, std::span<std::uint8_t> into) {
  const auto held = locked_.find(lock);
  if (held == locked_.end()) return -1;
  const auto it = journals_.find(held->second);
  if (it == journals_.end()) return 0;
  const std::size_t n = std::min(into.size(), it->second.size());
  std::copy_n(it->second.begin(), n, into.begin());
  return static_cast<std::ptrdiff_t>(n);
}

bool ScriptedPlatform::write_journal(FileHandle lock, std::span<const std::uint8_t> bytes) {
  if (const auto failure = count_call(FileCall::Journal)) return fail(failure->error);
  const auto held = locked_.find(lock);
  if (held == locked_.end()) return fail(FileError::Other);
  if (journals_read_only_) return fail(FileError::NoPermission);
  std::vector<std::uint8_t>& journal = journals_[held->second];
  if (journal.size() < bytes.size()) journal.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), journal.begin());
  if (const auto file = files_.find(held->second); file != files_.end() && after_each_write)
    after_each_write(file->second);
  return true;
}

void ScriptedPlatform::fail_send(std::size_t byte, std::uint8_t status, int times) {
  printer_faults_.push_back({true, byte, status, times});
}

void ScriptedPlatform::fail_status(std::size_t after_bytes, std::uint8_t status, int times) {
  printer_faults_.push_back({false, after_bytes, status, times});
}

void ScriptedPlatform::key_after_printed(std::size_t after_bytes, Key k) {
  pending_keys_.push_back({after_bytes, k});
  deliver_due_keys();
}

void ScriptedPlatform::fail_job_end(std::uint8_t status, int times, PrintTrouble trouble) {
  job_end_status_ = status;
  job_end_failures_ = times;
  job_end_trouble_ = trouble;
}

void ScriptedPlatform::deliver_due_keys() {
  // Reversed, so that keys due together keep their order at the front.
  for (auto it = pending_keys_.rbegin(); it != pending_keys_.rend(); ++it)
    if (it->after_bytes <= printed_.size()) script_.push_front(Step{true, it->key, 0});
  std::erase_if(pending_keys_, [&](const PendingKey& p) { return p.after_bytes <= printed_.size(); });
}

std::uint8_t ScriptedPlatform::printer_answer(std::uint16_t printer, bool on_send) {
  ++printer_calls_;
  printer_used_ = printer;
  for (auto& fault : printer_faults_) {
    if (fault.on_send != on_send || fault.at != printed_.size() || fault.calls == 0) continue;
    --fault.calls;
    return fault.status;
  }
  return printer_status::Ready;
}

void ScriptedPlatform::set_print_target(PrintDestination destination, std::string name, std::string finished_name) {
  print_destination_ = destination;
  print_name_ = std::move(name);
  finished_name_ = std::move(finished_name);
}

PrintTarget ScriptedPlatform::begin_job(std::uint16_t printer, const JobTitle& title) {
  printer_used_ = printer;
  job_last_name_ = std::string(title.last_name);
  job_type_ = std::string(title.type);
  ++jobs_begun_;
  return target();
}

void ScriptedPlatform::end_sheet(std::uint16_t printer) {
  printer_used_ = printer;
  ++sheets_ended_;
}

std::uint8_t ScriptedPlatform::send(std::uint16_t printer, std::uint8_t byte) {
  const std::uint8_t answer = printer_answer(printer, true);
  if (printer_not_ready(answer)) return answer;
  printed_.push_back(byte);
  deliver_due_keys();
  return answer;
}

std::uint8_t ScriptedPlatform::status(std::uint16_t printer) { return printer_answer(printer, false); }

std::uint8_t ScriptedPlatform::end_job(std::uint16_t printer) {
  printer_used_ = printer;
  trouble_ = PrintTrouble::NotReady;
  if (job_end_failures_ > 0) {
    --job_end_failures_;
    trouble_ = job_end_trouble_;
    return job_end_status_;
  }
  ++jobs_ended_;
  if (!finished_name_.empty()) print_name_ = finished_name_;
  return printer_status::Ready;
}

void ScriptedPlatform::abandon_job(std::uint16_t printer) {
  printer_used_ = printer;
  ++jobs_abandoned_;
}

}  // namespace temperix
