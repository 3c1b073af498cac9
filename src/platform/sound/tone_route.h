#pragma once
#include "platform/sound/tone_player.h"

namespace temperix {

// The route the session calls for. envp is a null-terminated list of
// NAME=value strings (environ in the program); console_keyboard says whether
// the tty answered the console's keyboard-type query. SoundCard means the
// card is worth trying; the player falls back if it cannot be opened.
ToneRoute choose_tone_route(const char* const* envp, bool console_keyboard);

}  // namespace temperix
