#pragma once
// Reading a scripted screen the way a person would: rows as text, with the
// code page 437 line glyphs shown as plain ASCII so expected blocks stay readable.
#include <string>

#include "platform/scripted/scripted_platform.h"

namespace temperix::testing {

inline char plain(std::uint8_t ch) {
  switch (ch) {
    case 0xC4: case 0xCD: return '-';
    case 0xB3: case 0xBA: return '|';
    case 0xDA: case 0xBF: case 0xC0: case 0xD9: case 0xC9: case 0xBB: case 0xC8: case 0xBC:
    case 0xD5: case 0xB8: case 0xD4: case 0xBE: case 0xC2: case 0xC1: case 0xCB: case 0xCA:
    case 0xC3: case 0xB4: case 0xC5:
      return '+';
    default:
      return ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?';
  }
}

// Rows first..last, columns left..right, one line each, joined by '\n'.
inline std::string dump(const ScriptedPlatform& p, int first, int last, int left, int right) {
  std::string out;
  for (int r = first; r <= last; ++r) {
    for (int c = left; c <= right; ++c) out.push_back(plain(p.read(r, c).ch));
    if (r != last) out.push_back('\n');
  }
  return out;
}

// Runs until the script is used up.
template <typename F>
void run_script(F&& body) {
  try {
    body();
  } catch (const ScriptEnded&) {
  }
}

}  // namespace temperix::testing
