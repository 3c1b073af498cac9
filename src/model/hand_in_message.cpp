#include "model/hand_in_message.h"

#include <array>

#include "model/centred_message.h"

namespace temperix {
namespace {

constexpr std::array<MessageText, 6> kMessages = {
    centred_message("Result handed in to the counsellor...Press any key"),
    centred_message("Result not handed in: the hand-in box is missing"),
    centred_message("Result not handed in: that is no hand-in box"),
    centred_message("Result not handed in: the hand-in box is full"),
    centred_message("Result not handed in: the box is closed to you"),
    centred_message("Result not handed in: the box could not be written"),
};

}  // namespace

std::string_view hand_in_message(HandInResult result) {
  const auto i = static_cast<std::size_t>(result);
  return as_view(kMessages[i < kMessages.size() ? i : kMessages.size() - 1]);
}

}  // namespace temperix
