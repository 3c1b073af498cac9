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

// Where a place breaks so that its head follows `phrase` on the first line
// and the rest fills the second: after the first '/' that leaves a rest short
// enough, if the head then fits too. npos when no break will do.
std::size_t break_of(std::string_view phrase, std::string_view place) {
  for (std::size_t at = place.find('/'); at != std::string_view::npos; at = place.find('/', at + 1)) {
    if (place.size() - (at + 1) > JobReport::kWidth) continue;
    return phrase.size() + 1 + at + 1 <= JobReport::kWidth ? at + 1 : std::string_view::npos;
  }
  return std::string_view::npos;
}

}  // namespace

// The place is told whole, as a path the person can find: on the second line
// when it fits, else begun after the phrase; only one longer than both lines
// loses its start.
void JobReport::tell(std::string_view phrase, std::string_view place) {
  std::array<char, kWidth + 1> text{};
  if (place.size() > kWidth) {
    if (const std::size_t at = break_of(phrase, place); at != std::string_view::npos) {
      std::snprintf(text.data(), text.size(), "%.*s %.*s", static_cast<int>(phrase.size()), phrase.data(),
                    static_cast<int>(at), place.data());
      put_name(first_, text.data());
      put_name(second_, place.substr(at));
      return;
    }
    std::snprintf(text.data(), text.size(), "...%.*s", static_cast<int>(kWidth - 3),
                  place.data() + place.size() - (kWidth - 3));
    put_name(first_, phrase);
    put_name(second_, text.data());
    return;
  }
  put_name(first_, phrase);
  put_name(second_, place);
}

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
    tell(target.destination == PrintDestination::TextFile ? "Printing given up: part of the job was added to"
                                                           : "Printing given up: part of the job went to",
         target.name);
    return;
  }
  const char* form = "Printed %d %s on the printer";
  if (target.destination == PrintDestination::Spooler) form = "Sent %d %s to printer";
  if (target.destination == PrintDestination::TextFile) form = "Added %d %s to the text file";
  if (target.destination == PrintDestination::PdfFile) form = "Printed %d %s to";
  std::array<char, kWidth + 1> phrase{};
  std::snprintf(phrase.data(), phrase.size(), form, sheets, sheet_word);
  tell(phrase.data(), target.name);
}

}  // namespace temperix
