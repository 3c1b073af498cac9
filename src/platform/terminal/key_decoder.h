#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/key.h"
#include "platform/terminal/eight_bit_keys.h"
#include "platform/terminal/key_strings.h"

namespace temperix {

using Millis = std::int64_t;

// Turns the bytes a terminal sends into the PC keyboard's (character code,
// scan code) pairs. The strings the terminal's database entry gives for the
// program's keys come first, where there is an entry; beyond them it knows
// the sequences of the common terminals at once: xterm and its followers
// (CSI and SS3 forms with modifier parameters), the Linux console, rxvt,
// st, PuTTY, kitty's CSI u and xterm's modifyOtherKeys forms. Sequences it does not know are
// swallowed whole. Esc followed at once by another key (what Alt+key sends)
// gives Esc and then that key, so that keys typed ahead are never lost.
// Mouse reports (SGR, and the older three-byte form) come out as mouse keys
// at their terminal cell. The terminal's answers to questions (reports of a
// mode, of the device) are never keys: a mode report is kept for the asking.
class KeyDecoder {
 public:
  // A lone Esc is told from the start of a sequence by the silence after it.
  static constexpr Millis kEscTimeout = 25;
  // A report, once begun, cannot be anything else: its rest may come later,
  // and must never be taken for typed keys.
  static constexpr Millis kReportTimeout = 100;
  static constexpr std::size_t kQueueSize = 64;

  // The terminal's answer about one of its private modes ("\e[?mode;value$y"):
  // value 0 the mode is unknown, 1 set, 2 reset, 3 set for good, 4 reset
  // for good.
  struct ModeReport {
    unsigned mode = 0;
    unsigned value = 0;
    friend constexpr bool operator==(ModeReport, ModeReport) = default;
  };

  void use_key_strings(const KeyStrings& strings) { key_strings_ = strings; }
  // Bytes above 0x7F are then characters of an 8-bit set rather than parts
  // of UTF-8.
  void use_eight_bit_keys(const EightBitKeys& keys) {
    eight_bit_keys_ = keys;
    eight_bit_ = true;
  }
  void feed(std::span<const std::uint8_t> bytes, Millis now);
  // Ends an unfinished sequence once its timeout has passed since its last byte.
  void expire(Millis now);
  // When expire() will have something to do; empty when nothing is pending.
  [[nodiscard]] std::optional<Millis> deadline() const;
  // Until `until` an Esc may begin an answer the program awaits, so the Esc
  // and what follows get a report's time rather than a key's.
  void expect_report(Millis until) { report_expected_until_ = until; }
  // The mode report last decoded, once.
  [[nodiscard]] std::optional<ModeReport> take_mode_report() { return std::exchange(mode_report_, std::nullopt); }

  [[nodiscard]] bool has_key() const { return count_ > 0; }
  // peek() and pop() only when has_key().
  [[nodiscard]] Key peek() const { return queue_[head_]; }
  Key pop();
  // No more keys come out than bytes went in, so feeding fewer bytes than
  // room() cannot overflow the queue, even with one byte still pending.
  [[nodiscard]] std::size_t room() const { return kQueueSize - count_; }

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8, X10Mouse };

  void step(std::uint8_t byte);
  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void sequence(std::uint8_t byte);
  void utf8(std::uint8_t byte);
  void start_sequence(State state);
  void finish_sequence(std::uint8_t final_byte, bool ss3);
  void finish_tilde(std::uint8_t final_byte);
  void finish_codepoint(unsigned code, unsigned modifiers);
  void x10_mouse(std::uint8_t byte);
  [[nodiscard]] Millis timeout() const;
  [[nodiscard]] unsigned param(std::size_t i, unsigned otherwise) const;
  void push(Key key);
  // The key the terminal's own strings give the sequence read so far.
  [[nodiscard]] std::optional<Key> own_key() const;

  State state_ = State::Ground;
  Millis last_byte_ = 0;
  KeyStrings key_strings_;
  // The bytes of the sequence being read, from its Esc on; longer ones than
  // any key string are only counted.
  std::array<std::uint8_t, KeyStrings::kLongest> raw_{};
  std::size_t raw_length_ = 0;

  // The sequence being read.
  std::array<unsigned, 4> params_{};
  std::size_t param_count_ = 0;
  bool in_subparameter_ = false;
  bool not_a_key_ = false;
  bool mouse_report_ = false;
  bool private_report_ = false;  // begun with '?': a report, never a key
  bool dollar_ = false;          // the intermediate byte of a mode report
  std::size_t sequence_length_ = 0;
  std::array<std::uint8_t, 3> x10_bytes_{};
  std::size_t x10_count_ = 0;

  Millis report_expected_until_ = 0;
  std::optional<ModeReport> mode_report_;

  char32_t utf8_value_ = 0;
  int utf8_missing_ = 0;
  EightBitKeys eight_bit_keys_{};
  bool eight_bit_ = false;

  std::array<Key, kQueueSize> queue_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace temperix
