#include "platform/sound/tone_route.h"

#include <string_view>

namespace temperix {

namespace {

// The value of a variable that is set and not empty, or an empty view.
std::string_view variable(const char* const* envp, std::string_view name) {
  if (envp == nullptr) return {};
  for (; *envp != nullptr; ++envp) {
    const std::string_view entry{*envp};
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return {};
}

}  // namespace

ToneRoute choose_tone_route(const char* const* envp, bool console_keyboard) {
  // Over a remote login the local card would sound in the wrong room.
  for (const std::string_view name : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
    if (!variable(envp, name).empty()) return ToneRoute::TerminalBell;
  }
  const std::string_view term = variable(envp, "TERM");
  if (console_keyboard || term == "linux" || term.starts_with("linux-")) return ToneRoute::LinuxConsole;
  return ToneRoute::SoundCard;
}

}  // namespace temperix
