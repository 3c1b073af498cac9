#pragma once
// A print job on the scripted platform, and the sheets it should give,
// built line by line from the set-up apart from the code under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "printing/printing.h"
#include "support/screen_dump.h"

namespace temperix::testing {

inline constexpr Key kEscKey{0x1B, scan::Esc};
inline constexpr Key kEnterKey{0x0D, scan::Enter};
// Any key closes the message that ends every job.
inline constexpr Key kCloseKey{' ', 0x39};
inline const std::string kIndent(7, ' ');

// Page 0 an index, then one content page per entry, each given as its text
// up to and including its page end.
inline std::string profile_of(const std::vector<std::string>& pages) {
  std::string doc = "never printed\r\n\x17Index page\r\nA  first\r\n\x05";
  for (const std::string& page : pages) doc += "\x17" + page;
  return doc + "\x1a";
}

// "line first\r\n" to "line last\r\n", as a CR-LF document writes them.
inline std::string numbered_lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// The same lines as printed: indented, without their line ends.
inline std::vector<std::string> printed_lines(int first, int last, const std::string& indent = kIndent) {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) lines.push_back(indent + "line " + std::to_string(i));
  return lines;
}

inline std::vector<std::string> person_header() {
  return {kIndent + "Name: Ada Quill", kIndent + "Type: INTJ", kIndent + " Age: 35", kIndent + " Sex: F", ""};
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What the footer of sheet k of n says after its nine spaces, for the
// fixture's person (or `whose` another) on the scripted platform's date.
inline std::string footer(int k, int n, const std::string& whose = "QUILL  INTJ") {
  return whose + "  sheet " + std::to_string(k) + " of " + std::to_string(n) + "  21 Dec 2026";
}

// One sheet: top margin, the body padded with empty lines, bottom margin,
// footer and two empty lines, each line with its line end.
inline std::string sheet(const PrinterSetup& setup, const std::vector<std::string>& body, const std::string& notice) {
  const std::string line_end = setup.line_feed() ? "\r\n" : "\r";
  const std::size_t body_lines = static_cast<std::size_t>(setup.last_body_line() - setup.top_margin());
  EXPECT_LE(body.size(), body_lines);
  std::vector<std::string> lines(setup.top_margin());
  lines = lines + body;
  lines.resize(setup.top_margin() + body_lines);
  lines.resize(lines.size() + setup.bottom_margin());
  lines.push_back(std::string(setup.left_margin(), ' ') + std::string(9, ' ') + notice);
  lines.resize(lines.size() + 2);
  std::string out;
  for (const std::string& line : lines) out += line + line_end;
  return out;
}

// A whole job's sheets, each with its body and its footer.
inline std::string sheets(const PrinterSetup& setup, const std::vector<std::vector<std::string>>& bodies,
                          const std::string& whose = "QUILL  INTJ") {
  std::string out;
  const int n = static_cast<int>(bodies.size());
  for (int k = 0; k < n; ++k) out += sheet(setup, bodies[static_cast<std::size_t>(k)], footer(k + 1, n, whose));
  return out;
}

// One job's world, made afresh for each case of a table.
struct PrintJob {
  ScriptedPlatform p;
  // The scripted printer unless a test brings a real one.
  Printer* real_printer = nullptr;
  Console console{Platform{p, p, p, p, p, real_printer != nullptr ? *real_printer : p}};
  DocumentBuffer buffer;
  ProfileDocument document{p, buffer};
  PrinterSetup setup;
  AssessmentRecord record = AssessmentRecord::start_values();
  Printing printing{console, document, setup, record};
  bool returned = false;

  explicit PrintJob(Printer* printer = nullptr) : real_printer(printer) {
    set_field_text(record.first_name, "Ada");
    set_field_text(record.last_name, "Quill");
    set_field_text(record.age, "35");
    set_field_text(record.sex, "F");
    set_field_text(record.shown_type, "INTJ");
    record.document_index = 1;
  }
  // A key that comes once the program waits for one, not while it prints.
  void answer(Key k) { p.ticks(1).key(k); }
  void close_report() { answer(kCloseKey); }
  // The message after the job, while it is up: its two lines, trimmed.
  [[nodiscard]] std::string report_line(int k) const {
    const std::string text = p.text(6 + k, 8, 53);
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  void set_profile(const std::vector<std::string>& pages) { p.set_file("INTJ.PRF", profile_of(pages)); }
  void print() {
    run_script([&] {
      printing.print_document();
      returned = true;
    });
  }
  [[nodiscard]] int beeps() const {
    int n = 0;
    for (const Tone& t : p.tones()) n += t == kBeepTone ? 1 : 0;
    return n;
  }
};

}  // namespace temperix::testing
