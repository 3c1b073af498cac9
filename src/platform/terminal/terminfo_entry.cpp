#include "platform/terminal/terminfo_entry.h"

#include <string>

// Last: the library's header defines a macro for every capability's name.
#include <term.h>

namespace temperix {
namespace {

struct KeyCapability {
  TerminfoKey key;
  const char* name;
};
// kf13 is where the database puts Shift+F1 for the terminals that number
// their shifted function keys on from F13.
constexpr KeyCapability kKeyCapabilities[] = {
    {TerminfoKey::Delete, "kdch1"}, {TerminfoKey::Insert, "kich1"}, {TerminfoKey::Home, "khome"},
    {TerminfoKey::End, "kend"},     {TerminfoKey::PageUp, "kpp"},   {TerminfoKey::PageDown, "knp"},
    {TerminfoKey::Up, "kcuu1"},     {TerminfoKey::Down, "kcud1"},   {TerminfoKey::Left, "kcub1"},
    {TerminfoKey::Right, "kcuf1"},  {TerminfoKey::F1, "kf1"},       {TerminfoKey::ShiftF1, "kf13"},
    {TerminfoKey::Backspace, "kbs"},
};
static_assert(std::size(kKeyCapabilities) == kTerminfoKeyCount);

// Absent and cancelled capabilities both come back as something other than
// a string: (char*)-1 for a name that is no string capability, null for one
// the entry lacks.
std::string_view string_capability(const char* name) {
  char* value = ::tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

std::optional<TerminfoEntry> read_terminfo(std::string_view term) {
  if (term.empty()) return std::nullopt;
  const std::string name(term);
  // No file descriptor: the library is not to look at the terminal at all,
  // only at the database. With an error pointer it prints nothing.
  TERMINAL* const before = ::set_curterm(nullptr);
  int error = 0;
  if (::setupterm(name.c_str(), -1, &error) != 0) {
    ::set_curterm(before);
    return std::nullopt;
  }
  TerminfoEntry entry;
  for (const KeyCapability& c : kKeyCapabilities) entry.set_key(c.key, string_capability(c.name));
  entry.keypad_on = TerminfoString(string_capability("smkx"));
  entry.keypad_off = TerminfoString(string_capability("rmkx"));
  // A mode that could not be left again is not entered.
  if (entry.keypad_on.empty() || entry.keypad_off.empty()) entry.keypad_on = entry.keypad_off = TerminfoString();
  const int colours = ::tigetnum(const_cast<char*>("colors"));
  entry.colours = colours > 0 ? colours : 0;
  entry.background_erase = ::tigetflag(const_cast<char*>("bce")) > 0;
  ::del_curterm(::set_curterm(before));
  return entry;
}

}  // namespace temperix
