#pragma once
// The line mode on the scripted platform: its answers given line by line,
// each after a spell of virtual time, and everything it writes kept.
#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lines/line_mode.h"
#include "platform/scripted/scripted_platform.h"
#include "support/shipped_files.h"

namespace temperix::testing {

class RecordedOutput final : public ByteOutput {
 public:
  void write(std::span<const char> bytes) override { text.append(bytes.data(), bytes.size()); }
  // The line being written: the prompt, while an answer is read.
  [[nodiscard]] std::string last_line() const {
    const auto end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
  }
  std::string text;
};

// One answer of a script, read once `ticks` ticks have passed.
struct ScriptLine {
  std::string text;
  int ticks = 0;
};

class ScriptedLines final : public LineInput {
 public:
  ScriptedLines(ScriptedPlatform& p, const RecordedOutput& out) : p_(p), out_(out) {}
  ~ScriptedLines() override {
    if (pipe_[0] >= 0) ::close(pipe_[0]);
  }
  ScriptedLines(const ScriptedLines&) = delete;
  ScriptedLines& operator=(const ScriptedLines&) = delete;

  void add(ScriptLine line) { lines_.push_back(std::move(line)); }
  // From now on the lines reach the line mode as standard input does: each
  // with its line end, written into a pipe that is then closed, and read
  // from it by the program's own reader.
  void through_pipe() {
    std::string all;
    for (const ScriptLine& line : lines_) all += line.text + "\n";
    if (::pipe(pipe_) != 0 || all.size() > 60000) return;
    const bool written = ::write(pipe_[1], all.data(), all.size()) == static_cast<ssize_t>(all.size());
    ::close(pipe_[1]);
    if (written) from_pipe_ = std::make_unique<FdLineInput>(pipe_[0], true);
  }
  InputLine read_line() override {
    prompts.push_back(out_.last_line());
    if (lines_.empty()) return from_pipe_ ? from_pipe_->read_line() : InputLine{InputLine::Kind::End, {}};
    p_.pass_time(static_cast<std::uint64_t>(lines_.front().ticks * 1e6 / kTicksPerSecond) + 1);
    if (from_pipe_) {
      lines_.pop_front();
      return from_pipe_->read_line();
    }
    current_ = lines_.front().text;
    lines_.pop_front();
    if (current_.size() > LineInput::kMaxLine) return {InputLine::Kind::TooLong, {}};
    return {InputLine::Kind::Text,
            trimmed({reinterpret_cast<const std::uint8_t*>(current_.data()), current_.size()})};
  }
  // The prompt each read was made at, in order.
  std::vector<std::string> prompts;

 private:
  ScriptedPlatform& p_;
  const RecordedOutput& out_;
  std::deque<ScriptLine> lines_;
  std::string current_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<FdLineInput> from_pipe_;
};

struct LineRun {
  ScriptedPlatform p;
  RecordedOutput out;
  ScriptedLines input{p, out};
  LineOutput output{out, true};
  LineMode lines{{p, p, p, input, output, true}};

  LineRun() {
    // Read once for the many runs a test makes.
    static const std::vector<ShippedFile> files = shipped_files(TEMPERIX_DATA_DIR);
    for (const ShippedFile& file : files) p.set_file(file.name, file.bytes);
  }
  LineRun& script(const std::vector<ScriptLine>& answers) {
    for (const ScriptLine& a : answers) input.add(a);
    return *this;
  }
  LineRun& script(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) input.add({a, 0});
    return *this;
  }
  void run() { lines.run(); }
  [[nodiscard]] std::vector<std::uint8_t> record_file() const {
    const auto* file = p.file("FILE.PRF");
    return file == nullptr ? std::vector<std::uint8_t>{} : *file;
  }
};

// The output holds text and line feeds alone: no other byte below 0x20, no
// escape sequence, no bell.
inline bool plain_lines(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') return false;
  return true;
}

}  // namespace temperix::testing
