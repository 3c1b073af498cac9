#include "model/record_status.h"

#include <array>

#include "model/centred_message.h"

namespace temperix {
namespace {

constexpr std::size_t kStatuses = 11;
constexpr std::size_t kActions = 5;

struct ActionWords {
  std::string_view before;
  std::string_view after;
};

constexpr std::array<ActionWords, kActions> kActionWords = {{
    {"", "...Press any key"},
    {"Assessment not saved: ", ""},
    {"Record not erased: ", ""},
    {"Records not erased: ", ""},
    {"Nothing can be saved: ", ""},
}};

constexpr std::array<std::string_view, kStatuses> kCauses = {
    "",
    "FILE.PRF is damaged",
    "FILE.PRF could not be read",
    "the records are full",
    "no permission to write FILE.PRF",
    "FILE.PRF is read-only",
    "the disk is full",
    "FILE.PRF could not be written",
    "FILE.PRF is in use",
    "FILE.PRF.lock cannot be opened",
    "FILE.PRF.lock cannot be written",
};

consteval std::array<std::array<MessageText, kStatuses>, kActions> build_messages() {
  std::array<std::array<MessageText, kStatuses>, kActions> table{};
  for (std::size_t a = 0; a < kActions; ++a)
    for (std::size_t s = 1; s < kStatuses; ++s)
      table[a][s] = centred_message(kActionWords[a].before, kCauses[s], kActionWords[a].after);
  return table;
}

constexpr auto kMessages = build_messages();

}  // namespace

std::string_view record_message(RecordAction action, RecordStatus status) {
  const auto s = static_cast<std::size_t>(status);
  const auto a = static_cast<std::size_t>(action);
  if (s == 0 || s >= kStatuses || a >= kActions) return {};
  return as_view(kMessages[a][s]);
}

}  // namespace temperix
