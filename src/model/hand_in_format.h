#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string_view>

#include "model/assessment_record.h"
#include "platform/hand_in.h"

namespace temperix {

// A result handed in to a counsellor: one small file of four lines, each
// ended by LF, nothing before or after them:
//
//   TEMPERIX HAND-IN 1
//   taken YYYY-MM-DDTHH:MM:SSZ         the time it was saved, in UTC
//   login NAME                         1 to 32 of A-Z a-z 0-9 . _ - @ $,
//                                      or # and the user id without an account
//   record HEX                         the 60 bytes, 120 lower-case hex digits
//
// The whole file is at most kHandInMostBytes long.
inline constexpr std::string_view kHandInMagic = "TEMPERIX HAND-IN 1";
inline constexpr std::size_t kLoginMostChars = 32;
inline constexpr std::size_t kHandInMostBytes =
    kHandInMagic.size() + 1 + 6 + 20 + 1 + 6 + kLoginMostChars + 1 + 7 + 2 * kRecordSize + 1;

using LoginName = std::array<char, kLoginMostChars + 1>;

struct HandIn {
  AssessmentRecord record{};
  std::time_t taken = 0;
  LoginName login{};  // NUL-ended
  [[nodiscard]] std::string_view login_name() const { return login.data(); }
};

struct HandInText {
  std::array<char, kHandInMostBytes + 1> bytes{};  // and the NUL snprintf writes
  std::size_t size = 0;
  [[nodiscard]] std::span<const std::uint8_t> view() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), size};
  }
};

// The login field of a user: the account's name where it can be written
// there, else # and the id.
LoginName login_field(std::string_view account_name, unsigned long uid);
[[nodiscard]] bool valid_login(std::string_view login);

HandInText hand_in_text(const HandIn& hand_in);

// Hands `record`, taken at `taken`, in to the box in the name of whoever
// runs the program.
HandInResult hand_in_record(HandInBox& box, const AssessmentRecord& record, std::time_t taken);

struct ReadHandIn {
  HandIn hand_in;
  // Why the bytes are no hand-in, for a message; empty when they are one.
  std::string_view fault;
};
// Every field as its form allows and the record as a save writes it.
ReadHandIn read_hand_in(std::span<const std::uint8_t> bytes);

}  // namespace temperix
