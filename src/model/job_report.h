#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/printer.h"

namespace temperix {

enum class JobOutcome : std::uint8_t { Finished, GivenUp };

// What the person is told when a job has ended: where the sheets went (a
// file by its whole path, ~ for the home directory), or that nothing (or
// only part of the job) was printed. Two lines of the message box, each at
// most 53 characters.
class JobReport {
 public:
  static constexpr std::size_t kWidth = 53;

  JobReport(const PrintTarget& target, JobOutcome outcome, int sheets, bool bytes_went_out);

  [[nodiscard]] std::string_view first() const { return first_.data(); }
  [[nodiscard]] std::string_view second() const { return second_.data(); }

 private:
  void tell(std::string_view phrase, std::string_view place);

  std::array<char, kWidth + 1> first_{};
  std::array<char, kWidth + 1> second_{};
};

}  // namespace temperix
