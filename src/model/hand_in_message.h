#pragma once
#include <string_view>

#include "platform/hand_in.h"

namespace temperix {

// The 53-character message box text that tells the person how handing the
// result in went.
std::string_view hand_in_message(HandInResult result);

}  // namespace temperix
