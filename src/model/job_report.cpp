#include "model/job_report.h"

#include <cstdio>

namespace temperix {
namespace {

template <std::size_t N>
void put_name(std::array<char, N>& line, std::string_view name) {
  std::size_t n = 0;
  for (char c : name) {
    if (n + 1 == N) break;
    const auto b = static_cast<unsigned char>(c);
    line[n++] = b >= 0x20 && b < 0x7F ? c : '?';
  }
  line[n] = '\0';
}

}  // namespace

JobReport::JobReport(const PrintTarget& target, JobOutcome outcome, int sheets, bool bytes_went_out) {
  const char* sheet_word = sheets == 1 ? "sheet" : "sheets";
  const auto say = [this](const char* text) { std::snprintf(first_.data(), first_.size(), "%s", text); };
  if (target.destination == PrintDestination::None) {
    say("Nothing was printed: no printer was found, and");
    put_name(second_, target.name);
    return;
  }
  // A queue and a PDF file take a job whole, so a job given up left nothing.
  const bool partial = bytes_went_out && (target.destination == PrintDestination::Device ||
                                          target.destination == PrintDestination::TextFile);
  if (outcome == JobOutcome::GivenUp && !partial) {
    say("Printing given up:");
    put_name(second_, "nothing was printed");
    return;
  }
  if (outcome == JobOutcome::GivenUp) {
    say(target.destination == PrintDestination::TextFile ? "Printing given up: part of the job was added to"
                                                          : "Printing given up: part of the job went to");
    put_name(second_, target.name);
    return;
  }
  const char* form = "Printed %d %s on the printer";
  if (target.destination == PrintDestination::Spooler) form = "Sent %d %s to printer";
  if (target.destination == PrintDestination::TextFile) form = "Added %d %s to the text file";
  if (target.destination == PrintDestination::PdfFile) form = "Printed %d %s to";
  std::snprintf(first_.data(), first_.size(), form, sheets, sheet_word);
  put_name(second_, target.name);
}

}  // namespace temperix
