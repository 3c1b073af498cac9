#include "platform/terminal/key_decoder.h"

#include <string_view>

#include "codepage/cp437.h"
#include "platform/ascii_keys.h"
#include "platform/terminal/mouse_report.h"

namespace temperix {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;

// The keys that have names rather than characters.
enum class Named : std::uint8_t {
  None, Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Del, ShiftTab, Enter,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// xterm's modifier parameter: 1 + shift(1) + alt(2) + ctrl(4) + meta(8).
constexpr Modifiers modifiers_from(unsigned parameter) {
  const unsigned bits = parameter > 0 ? parameter - 1 : 0;
  return Modifiers{(bits & 1U) != 0, (bits & 10U) != 0, (bits & 4U) != 0};
}

constexpr std::uint8_t function_index(Named key) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(key) - static_cast<std::uint8_t>(Named::F1));
}

// BIOS scan codes of F1 and of F11 for each modifier; F2-F10 and F12 follow.
struct FunctionBase {
  std::uint8_t f1;
  std::uint8_t f11;
};
constexpr FunctionBase kPlainF{0x3B, 0x85};
constexpr FunctionBase kShiftF{0x54, 0x87};
constexpr FunctionBase kCtrlF{0x5E, 0x89};
constexpr FunctionBase kAltF{0x68, 0x8B};

constexpr Key function_key(Named key, Modifiers mods) {
  const std::uint8_t i = function_index(key);
  const FunctionBase base = mods.ctrl ? kCtrlF : mods.alt ? kAltF : mods.shift ? kShiftF : kPlainF;
  return Key{0, static_cast<std::uint8_t>(i < 10 ? base.f1 + i : base.f11 + i - 10)};
}

constexpr std::optional<Key> named_key(Named key, Modifiers mods) {
  switch (key) {
    case Named::None: return std::nullopt;
    case Named::Up: return Key{0, scan::Up};
    case Named::Down: return Key{0, scan::Down};
    case Named::Left: return Key{0, scan::Left};
    case Named::Right: return Key{0, scan::Right};
    case Named::Home: return Key{0, scan::Home};
    case Named::End: return Key{0, scan::End};
    case Named::PgUp: return Key{0, scan::PgUp};
    case Named::PgDn: return Key{0, scan::PgDn};
    case Named::Insert: return Key{0, scan::Insert};
    case Named::Del: return Key{0, scan::Del};
    case Named::ShiftTab: return Key{0, scan::Tab};
    case Named::Enter: return Key{0x0D, scan::Enter};
    default: return function_key(key, mods);
  }
}

constexpr const std::array<Key, 128>& kByteKeys = kAsciiKeys;

constexpr Key kEscKey = kByteKeys[kEscByte];

// "\e[n~" and rxvt's "\e[n$", "\e[n^", "\e[n@". Where terminals disagree,
// Shift+F1 wins, because the program uses it: 23 is Shift+F1 for rxvt and
// PuTTY (F11 for xterm, which then sends 23 with a modifier only when
// shifted), and 25 on is the Linux console's Shift+F1 onwards.
struct TildeKey {
  unsigned number;
  Named key;
  bool shifted;
};
constexpr TildeKey kTildeKeys[] = {
    {1, Named::Home, false},  {2, Named::Insert, false}, {3, Named::Del, false},  {4, Named::End, false},
    {5, Named::PgUp, false},  {6, Named::PgDn, false},   {7, Named::Home, false}, {8, Named::End, false},
    {11, Named::F1, false},   {12, Named::F2, false},    {13, Named::F3, false},  {14, Named::F4, false},
    {15, Named::F5, false},   {17, Named::F6, false},    {18, Named::F7, false},  {19, Named::F8, false},
    {20, Named::F9, false},   {21, Named::F10, false},   {23, Named::F11, false}, {24, Named::F12, false},
    {25, Named::F1, true},    {26, Named::F2, true},     {28, Named::F3, true},   {29, Named::F4, true},
    {31, Named::F5, true},    {32, Named::F6, true},     {33, Named::F7, true},   {34, Named::F8, true},
};

// Final bytes of "\e[..X" and "\eO..X" that name a key.
struct FinalKey {
  char final_byte;
  Named key;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', Named::Up},   {'B', Named::Down}, {'C', Named::Right}, {'D', Named::Left},
    {'H', Named::Home}, {'F', Named::End},  {'P', Named::F1},    {'Q', Named::F2},
    {'R', Named::F3},   {'S', Named::F4},   {'Z', Named::ShiftTab},
    // rxvt: shifted arrows as "\e[a".., control arrows as "\eOa"..
    {'a', Named::Up},   {'b', Named::Down}, {'c', Named::Right}, {'d', Named::Left},
};

// The keypad in application mode: "\eOp" is 0 and so on.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "*+,-./0123456789=";

// kitty's private-use code points for keys without characters.
constexpr unsigned kKittyF1 = 57364;
constexpr unsigned kKittyF13 = 57376;
constexpr unsigned kKittyF22 = 57385;
constexpr unsigned kKittyKeypad0 = 57399;
constexpr unsigned kKittyKeypadEnter = 57414;

constexpr std::optional<Named> final_key(std::uint8_t final_byte) {
  for (const FinalKey& f : kFinalKeys)
    if (static_cast<std::uint8_t>(f.final_byte) == final_byte) return f.key;
  return std::nullopt;
}

constexpr Named named_at(Named first, unsigned offset) {
  return static_cast<Named>(static_cast<unsigned>(first) + offset);
}

}  // namespace

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, Millis now) {
  for (std::uint8_t byte : bytes) {
    if (state_ != State::Ground && now - last_byte_ >= timeout()) expire(now);
    last_byte_ = now;
    step(byte);
  }
}

void KeyDecoder::expire(Millis now) {
  if (state_ == State::Ground || now - last_byte_ < timeout()) return;
  const State was = state_;
  state_ = State::Ground;
  // Esc alone, or Esc and '[' or 'O' that began nothing: keys, as typed.
  if (was == State::Escape) push(kEscKey);
  if ((was == State::Csi || was == State::Ss3) && sequence_length_ == 0) {
    push(kEscKey);
    push(kByteKeys[was == State::Csi ? '[' : 'O']);
  }
}

std::optional<Millis> KeyDecoder::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return last_byte_ + timeout();
}

Millis KeyDecoder::timeout() const {
  const bool in_report = state_ == State::X10Mouse || (state_ == State::Csi && (mouse_report_ || private_report_));
  const bool may_begin_report = (state_ == State::Escape || (state_ == State::Csi && sequence_length_ == 0)) &&
                                last_byte_ < report_expected_until_;
  return in_report || may_begin_report ? kReportTimeout : kEscTimeout;
}

Key KeyDecoder::pop() {
  const Key key = queue_[head_];
  head_ = (head_ + 1) % kQueueSize;
  --count_;
  return key;
}

void KeyDecoder::push(Key key) {
  if (count_ == kQueueSize) return;
  queue_[(head_ + count_) % kQueueSize] = key;
  ++count_;
}

std::optional<Key> KeyDecoder::own_key() const {
  if (raw_length_ > raw_.size()) return std::nullopt;
  return key_strings_.find(std::span(raw_.data(), raw_length_));
}

void KeyDecoder::step(std::uint8_t byte) {
  if (state_ != State::Ground) {
    if (raw_length_ < raw_.size()) raw_[raw_length_] = byte;
    if (raw_length_ <= raw_.size()) ++raw_length_;
  }
  switch (state_) {
    case State::Ground: ground(byte); break;
    case State::Escape: escape(byte); break;
    case State::Csi:
    case State::Ss3: sequence(byte); break;
    case State::LinuxFunction:
      state_ = State::Ground;
      if (const auto own = own_key()) push(*own);
      else if (byte >= 'A' && byte <= 'E') push(function_key(named_at(Named::F1, byte - 'A'), {}));
      break;
    case State::Utf8: utf8(byte); break;
    case State::X10Mouse: x10_mouse(byte); break;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == kEscByte) {
    state_ = State::Escape;
    raw_[0] = byte;
    raw_length_ = 1;
  } else if (byte < 0x80) {
    const auto own = key_strings_.find_byte(byte);
    push(own ? *own : kByteKeys[byte]);
  } else if (eight_bit_) {
    const std::uint8_t code = eight_bit_keys_[byte - 0x80U];
    push(code != 0 ? Key{code, 0} : kUncodedCharacter);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::Utf8;
    utf8_missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    utf8_value_ = byte & (byte >= 0xF0 ? 0x07U : byte >= 0xE0 ? 0x0FU : 0x1FU);
  }
  // Other bytes above 0x7F cannot start a UTF-8 character: dropped.
}

void KeyDecoder::escape(std::uint8_t byte) {
  if (byte == '[') return start_sequence(State::Csi);
  if (byte == 'O') return start_sequence(State::Ss3);
  if (const auto own = own_key()) {
    state_ = State::Ground;
    return push(*own);
  }
  push(kEscKey);
  state_ = State::Ground;
  ground(byte);
}

void KeyDecoder::start_sequence(State state) {
  state_ = state;
  params_.fill(0);
  param_count_ = 0;
  in_subparameter_ = false;
  not_a_key_ = false;
  mouse_report_ = false;
  private_report_ = false;
  dollar_ = false;
  sequence_length_ = 0;
}

void KeyDecoder::sequence(std::uint8_t byte) {
  if (byte < 0x20 || byte > 0x7E) {
    // A sequence broken off: what it was is unknown, the new byte counts.
    state_ = State::Ground;
    ground(byte);
    return;
  }
  const bool first = sequence_length_++ == 0;
  if (first && state_ == State::Csi && byte == '[') {
    state_ = State::LinuxFunction;
  } else if (first && state_ == State::Csi && byte == '<') {
    mouse_report_ = true;
  } else if (first && state_ == State::Csi && byte == '?') {
    private_report_ = true;
    not_a_key_ = true;
  } else if (first && state_ == State::Csi && byte == 'M') {
    state_ = State::X10Mouse;
    x10_count_ = 0;
  } else if (byte >= '0' && byte <= '9') {
    if (param_count_ == 0) param_count_ = 1;
    unsigned& p = params_[param_count_ - 1];
    if (!in_subparameter_ && p < 100000) p = p * 10 + (byte - '0');
  } else if (byte == ';') {
    if (param_count_ == 0) param_count_ = 1;
    if (param_count_ < params_.size()) ++param_count_;
    else not_a_key_ = true;  // more parameters than any key has
    in_subparameter_ = false;
  } else if (byte == ':') {
    in_subparameter_ = true;  // kitty's alternate keys and event types
  } else if (byte >= '<' && byte <= '?') {
    not_a_key_ = true;  // reports and mouse events, never keys
  } else if (byte == '$' && private_report_) {
    dollar_ = true;  // in a report '$' comes before the final byte
  } else if (byte >= 0x40 || byte == '$') {
    const bool ss3 = state_ == State::Ss3;
    state_ = State::Ground;
    if (private_report_) {
      if (dollar_ && byte == 'y' && param_count_ == 2) mode_report_ = ModeReport{params_[0], params_[1]};
    } else if (mouse_report_) {
      if (!not_a_key_ && param_count_ == 3)
        if (const auto key = sgr_mouse_key(params_[0], params_[1], params_[2], byte)) push(*key);
    } else if (const auto own = own_key()) {
      push(*own);
    } else if (!not_a_key_) {
      finish_sequence(byte, ss3);
    }
  } else {
    not_a_key_ = true;  // an intermediate byte: a sequence that is not a key
  }
}

unsigned KeyDecoder::param(std::size_t i, unsigned otherwise) const {
  return i < param_count_ && params_[i] != 0 ? params_[i] : otherwise;
}

void KeyDecoder::finish_sequence(std::uint8_t final_byte, bool ss3) {
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    if (!ss3) finish_tilde(final_byte);
    return;
  }
  if (final_byte == 'u' && !ss3) return finish_codepoint(param(0, 0), param(1, 1));
  // "\e[P" alone is st's Delete outside keypad mode (and F1 nowhere).
  if (final_byte == 'P' && !ss3 && param_count_ == 0) return push(Key{0, scan::Del});
  // "\e[1;2P" carries the modifier second; "\eO2P" carries it alone.
  const unsigned modifier = param_count_ >= 2 ? param(1, 1) : ss3 ? param(0, 1) : 1;
  if (ss3) {
    const auto at = kKeypadFinals.find(static_cast<char>(final_byte));
    if (at != std::string_view::npos) return push(kByteKeys[static_cast<std::uint8_t>(kKeypadChars[at])]);
    if (final_byte == 'M') return push(kByteKeys['\r']);
  }
  if (const auto key = final_key(final_byte)) {
    if (const auto k = named_key(*key, modifiers_from(modifier))) push(*k);
  }
}

void KeyDecoder::finish_tilde(std::uint8_t final_byte) {
  const unsigned number = param(0, 0);
  // xterm's modifyOtherKeys: "\e[27;modifier;code~".
  if (number == 27 && param_count_ >= 3) return finish_codepoint(param(2, 0), param(1, 1));
  Modifiers mods = modifiers_from(param(1, 1));
  if (final_byte == '$') mods.shift = true;
  if (final_byte == '^') mods.ctrl = true;
  if (final_byte == '@') mods.ctrl = mods.shift = true;
  const bool plain = final_byte == '~' && param_count_ < 2;
  for (const TildeKey& t : kTildeKeys) {
    if (t.number != number) continue;
    if (number == 23 && plain) return push(function_key(Named::F1, Modifiers{true, false, false}));
    if (t.shifted) mods.shift = true;
    if (const auto k = named_key(t.key, mods)) push(*k);
    return;
  }
}

// A key given by its code point, as kitty's "\e[code;modifier u" does.
void KeyDecoder::finish_codepoint(unsigned code, unsigned modifier) {
  const Modifiers mods = modifiers_from(modifier);
  if (code >= kKittyF1 && code < kKittyF13) return push(function_key(named_at(Named::F1, code - kKittyF1), mods));
  if (code >= kKittyF13 && code <= kKittyF22) {
    // F13 onwards are what many set-ups send for Shift+F1 onwards.
    Modifiers shifted = mods;
    shifted.shift = true;
    return push(function_key(named_at(Named::F1, code - kKittyF13), shifted));
  }
  if (code >= kKittyKeypad0 && code < kKittyKeypad0 + 10) return push(kByteKeys['0' + (code - kKittyKeypad0)]);
  if (code == kKittyKeypadEnter) return push(kByteKeys['\r']);
  if (code == '\t' && mods.shift) return push(Key{0, scan::Tab});
  if (code < 0x80) {
    auto c = static_cast<std::uint8_t>(code);
    if (mods.ctrl && c >= 0x40 && c < 0x80 && c != 0x7F) c = static_cast<std::uint8_t>(c & 0x1F);
    else if (mods.shift && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 0x20);
    return push(kByteKeys[c]);
  }
  if (code <= 0xFFFF) {
    const std::uint8_t cp437 = cp437_from_unicode(static_cast<char32_t>(code));
    if (cp437 != 0) push(Key{cp437, 0});
  }
}

// Three raw bytes, whatever their values.
void KeyDecoder::x10_mouse(std::uint8_t byte) {
  x10_bytes_[x10_count_++] = byte;
  if (x10_count_ < x10_bytes_.size()) return;
  state_ = State::Ground;
  if (const auto key = x10_mouse_key(x10_bytes_[0], x10_bytes_[1], x10_bytes_[2])) push(*key);
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    state_ = State::Ground;  // a broken character: dropped
    ground(byte);
    return;
  }
  utf8_value_ = (utf8_value_ << 6) | (byte & 0x3FU);
  if (--utf8_missing_ > 0) return;
  state_ = State::Ground;
  const std::uint8_t code = cp437_from_unicode(utf8_value_);
  push(code != 0 ? Key{code, 0} : kUncodedCharacter);
}

}  // namespace temperix
