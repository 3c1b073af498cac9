#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace temperix {
namespace {

std::vector<Key> decode(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (decoder.has_key()) keys.push_back(decoder.pop());
  return keys;
}

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Everything fed at one instant, then the Esc wait allowed to run out.
std::vector<Key> decode_all(std::string_view input) {
  KeyDecoder decoder;
  decoder.feed(bytes_of(input), 0);
  decoder.expire(1000);
  return decode(decoder);
}

constexpr Key F(std::uint8_t scan_code) { return Key{0, scan_code}; }
// A mouse report at a terminal cell counted from 0.
constexpr Key Mouse(std::uint8_t scan_code, std::int16_t row, std::int16_t column) {
  return Key{0, scan_code, row, column};
}

struct Case {
  const char* terminal;
  std::string_view bytes;
  Key expected;
};

const Case kCases[] = {
    // Plain bytes, whatever the terminal.
    {"any", "\x1b", Key{0x1B, scan::Esc}},
    {"any", "\r", Key{0x0D, scan::Enter}},
    {"any", "\n", Key{0x0D, scan::Enter}},
    {"any", "\t", Key{0x09, scan::Tab}},
    {"any", "\x7f", Key{0x08, scan::Backspace}},
    {"any", "\x08", Key{0x08, scan::Backspace}},
    {"any", " ", Key{' ', scan::Space}},
    {"any", "a", Key{'a', scan::A}},
    {"any", "A", Key{'A', scan::A}},
    {"any", "y", Key{'y', scan::Y}},
    {"any", "N", Key{'N', scan::N}},
    {"any", "m", Key{'m', scan::M}},
    {"any", "7", Key{'7', 0x08}},
    {"any", "@", Key{'@', 0x03}},
    {"any", "{", Key{'{', 0x1A}},
    {"any", "?", Key{'?', 0x35}},
    {"any", "\x01", Key{0x01, scan::A}},
    {"any", "\x03", Key{0x03, 0x2E}},  // Ctrl+C is a key
    {"any", "\x19", Key{0x19, scan::Y}},
    {"any", "\xc3\xa9", Key{0x82, 0}},  // é
    {"any", "\xc3\x9c", Key{0x9A, 0}},  // Ü
    // xterm, VTE, Windows Terminal, alacritty, VS Code: SS3 and CSI forms.
    {"xterm", "\x1bOP", F(scan::F1)},
    {"xterm", "\x1bOQ", F(scan::F2)},
    {"xterm", "\x1bOS", F(0x3E)},
    {"xterm", "\x1b[15~", F(0x3F)},
    {"xterm", "\x1b[21~", F(scan::F10)},
    {"xterm", "\x1b[24~", F(scan::F12)},
    {"xterm", "\x1b[1;2P", F(scan::ShiftF1)},
    {"xterm", "\x1b[1;2Q", F(0x55)},
    {"xterm", "\x1b[15;2~", F(0x58)},
    {"xterm", "\x1b[1;5P", F(0x5E)},   // Ctrl+F1
    {"xterm", "\x1b[1;3P", F(0x68)},   // Alt+F1
    {"xterm", "\x1b[23;2~", F(0x87)},  // Shift+F11
    {"xterm", "\x1b[A", F(scan::Up)},
    {"xterm", "\x1bOA", F(scan::Up)},
    {"xterm", "\x1b[B", F(scan::Down)},
    {"xterm", "\x1b[C", F(scan::Right)},
    {"xterm", "\x1bOD", F(scan::Left)},
    {"xterm", "\x1b[1;5D", F(scan::Left)},
    {"xterm", "\x1b[H", F(scan::Home)},
    {"xterm", "\x1bOF", F(scan::End)},
    {"xterm", "\x1b[2~", F(scan::Insert)},
    {"xterm", "\x1b[3~", F(scan::Del)},
    {"xterm", "\x1b[5~", F(scan::PgUp)},
    {"xterm", "\x1b[6~", F(scan::PgDn)},
    {"xterm", "\x1b[Z", F(scan::Tab)},
    {"xterm", "\x1bOM", Key{0x0D, scan::Enter}},  // keypad Enter, application mode
    {"xterm", "\x1bOq", Key{'1', 0x02}},
    {"xterm", "\x1b[27;5;97~", Key{0x01, scan::A}},  // modifyOtherKeys
    {"konsole", "\x1bO2P", F(scan::ShiftF1)},
    // tmux and screen.
    {"tmux", "\x1b[1~", F(scan::Home)},
    {"tmux", "\x1b[4~", F(scan::End)},
    // st outside keypad mode: Delete as the delete-character control, never F1.
    {"st", "\x1b[P", F(scan::Del)},
    // Linux console.
    {"linux", "\x1b[[A", F(scan::F1)},
    {"linux", "\x1b[[E", F(0x3F)},
    {"linux", "\x1b[25~", F(scan::ShiftF1)},
    {"linux", "\x1b[26~", F(0x55)},
    {"linux", "\x1b[34~", F(0x5B)},
    // rxvt-unicode.
    {"rxvt", "\x1b[11~", F(scan::F1)},
    {"rxvt", "\x1b[14~", F(0x3E)},
    {"rxvt", "\x1b[23~", F(scan::ShiftF1)},
    {"rxvt", "\x1b[11^", F(0x5E)},
    {"rxvt", "\x1b[23$", F(0x87)},
    {"rxvt", "\x1b[7~", F(scan::Home)},
    {"rxvt", "\x1b[8~", F(scan::End)},
    {"rxvt", "\x1b[a", F(scan::Up)},
    {"rxvt", "\x1b[d", F(scan::Left)},
    {"rxvt", "\x1bOc", F(scan::Right)},
    {"rxvt", "\x1b[2$", F(scan::Insert)},
    // PuTTY, in its default mode.
    {"putty", "\x1b[12~", F(scan::F2)},
    {"putty", "\x1b[23~", F(scan::ShiftF1)},
    // kitty, also in its CSI u forms.
    {"kitty", "\x1b[1P", F(scan::F1)},
    {"kitty", "\x1b[13~", F(0x3D)},
    {"kitty", "\x1b[57364;2u", F(scan::ShiftF1)},
    {"kitty", "\x1b[57376u", F(scan::ShiftF1)},  // F13
    {"kitty", "\x1b[27u", Key{0x1B, scan::Esc}},
    {"kitty", "\x1b[13u", Key{0x0D, scan::Enter}},
    {"kitty", "\x1b[127u", Key{0x08, scan::Backspace}},
    {"kitty", "\x1b[121;5u", Key{0x19, scan::Y}},
    {"kitty", "\x1b[110;2u", Key{'N', scan::N}},
    {"kitty", "\x1b[57414u", Key{0x0D, scan::Enter}},
    // Mouse reports with SGR coordinates, 1-based: a left press, with or
    // without modifiers, and the wheel.
    {"xterm", "\x1b[<0;10;5M", Mouse(scan::MouseClick, 4, 9)},
    {"xterm", "\x1b[<0;1;1M", Mouse(scan::MouseClick, 0, 0)},
    {"xterm", "\x1b[<16;80;25M", Mouse(scan::MouseClick, 24, 79)},  // Ctrl held
    {"xterm", "\x1b[<8;212;61M", Mouse(scan::MouseClick, 60, 211)},  // Alt held, a wide window
    {"xterm", "\x1b[<64;40;12M", Mouse(scan::WheelUp, 11, 39)},
    {"xterm", "\x1b[<65;40;12M", Mouse(scan::WheelDown, 11, 39)},
    // The older form, each byte the value plus 32, from terminals without SGR.
    {"rxvt", "\x1b[M *%", Mouse(scan::MouseClick, 4, 9)},
    {"rxvt", "\x1b[Ma!!", Mouse(scan::WheelDown, 0, 0)},
    {"rxvt", "\x1b[M \xff\xff", Mouse(scan::MouseClick, 222, 222)},
};

class EachTerminal : public testing::TestWithParam<Case> {};

TEST_P(EachTerminal, DecodesToOneKey) {
  const Case& c = GetParam();
  const std::vector<Key> keys = decode_all(c.bytes);
  ASSERT_EQ(keys.size(), 1U) << c.terminal;
  EXPECT_EQ(keys[0].code, c.expected.code) << c.terminal;
  EXPECT_EQ(keys[0].scan, c.expected.scan) << c.terminal;
}

// A sequence split across reads, byte by byte within the Esc wait, decodes
// as if it had come whole.
TEST_P(EachTerminal, DecodesWholeWhenSplitAcrossReads) {
  const Case& c = GetParam();
  KeyDecoder decoder;
  Millis now = 0;
  for (char byte : c.bytes) {
    decoder.feed(bytes_of(std::string_view(&byte, 1)), now);
    now += KeyDecoder::kEscTimeout - 1;
    decoder.expire(now);
  }
  decoder.expire(now + KeyDecoder::kEscTimeout);
  const std::vector<Key> keys = decode(decoder);
  ASSERT_EQ(keys.size(), 1U) << c.terminal;
  EXPECT_EQ(keys[0], c.expected) << c.terminal;
}

// Failures name the terminal and the bytes, e.g. "xterm 1B 5B 31 3B 32 50".
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.terminal;
  for (char b : c.bytes) *out << ' ' << std::hex << std::uppercase << static_cast<int>(static_cast<unsigned char>(b));
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, EachTerminal, testing::ValuesIn(kCases));

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.feed(bytes_of("\x1b"), 100);
  ASSERT_EQ(decoder.deadline(), 100 + KeyDecoder::kEscTimeout);
  decoder.expire(100 + KeyDecoder::kEscTimeout - 1);
  EXPECT_FALSE(decoder.has_key());
  decoder.expire(100 + KeyDecoder::kEscTimeout);
  ASSERT_TRUE(decoder.has_key());
  EXPECT_EQ(decoder.pop(), (Key{0x1B, scan::Esc}));
  EXPECT_FALSE(decoder.deadline().has_value());
}

// What Alt+key sends, and what keys typed ahead look like: both keys count.
TEST(KeyDecoder, EscThenAKeyGivesBoth) {
  const std::vector<Key> expected = {Key{0x1B, scan::Esc}, Key{'y', scan::Y}};
  EXPECT_EQ(decode_all("\x1by"), expected);
  const std::vector<Key> twice = {Key{0x1B, scan::Esc}, Key{0x1B, scan::Esc}, Key{0, scan::Up}};
  EXPECT_EQ(decode_all("\x1b\x1b\x1b[A"), twice);
}

TEST(KeyDecoder, EscFollowedTooLateIsALoneEsc) {
  KeyDecoder decoder;
  decoder.feed(bytes_of("\x1b"), 0);
  decoder.feed(bytes_of("n"), KeyDecoder::kEscTimeout + 5);
  const std::vector<Key> expected = {Key{0x1B, scan::Esc}, Key{'n', scan::N}};
  EXPECT_EQ(decode(decoder), expected);
}

TEST(KeyDecoder, SwallowsWhatItDoesNotKnow) {
  const std::string_view unknown[] = {
      "\x1b[99~",          // no such key
      "\x1b[?1;2c",        // a device report
      "\x1b[?69;2$y",      // a mode report
      "\x1b[?2026;0$y",    // a mode report of a mode the terminal does not know
      "\x1b[<0;10;5m",     // a mouse button let go
      "\x1b[<2;10;5M",     // the right button
      "\x1b[<1;10;5M",     // the middle button
      "\x1b[<32;10;5M",    // a move with the button down
      "\x1b[<35;10;5M",    // a move with no button
      "\x1b[<66;10;5M",    // the wheel tilted sideways
      "\x1b[<0;10M",       // a report short of its row
      "\x1b[<0;0;5M",      // a report off the terminal
      "\x1b[M#*%",         // the older form: a button let go
      std::string_view("\x1b[M \x00%", 6),  // the older form: a cell it cannot carry
      "\x1b[I",            // focus in
      "\x1b[200~",         // start of a paste
      "\x1b[1;2E",         // keypad centre
      "\x1b[12;5;1;3;4;5;6;7~",  // more parameters than any key has
      "\x1b[[Z",           // not a Linux function key
      "\xff",              // not UTF-8
  };
  for (std::string_view u : unknown) {
    const std::vector<Key> keys = decode_all(std::string(u) + "x");
    ASSERT_EQ(keys.size(), 1U) << u;
    EXPECT_EQ(keys[0], (Key{'x', 0x2D})) << u;
  }
}

// Once a mouse report has begun nothing else can follow, so its rest may
// come later than the rest of a key, but not for ever.
TEST(KeyDecoder, MouseReportWaitsLongerForItsRest) {
  KeyDecoder decoder;
  decoder.feed(bytes_of("\x1b[<0;29"), 0);
  EXPECT_EQ(decoder.deadline(), KeyDecoder::kReportTimeout);
  decoder.expire(KeyDecoder::kEscTimeout + 1);
  decoder.feed(bytes_of(";8M"), KeyDecoder::kReportTimeout - 1);
  const std::vector<Key> expected = {Mouse(scan::MouseClick, 7, 28)};
  EXPECT_EQ(decode(decoder), expected);

  decoder.feed(bytes_of("\x1b[M "), 0);
  decoder.expire(KeyDecoder::kReportTimeout);
  decoder.feed(bytes_of("x"), KeyDecoder::kReportTimeout + 1);
  const std::vector<Key> after_the_wait = {Key{'x', 0x2D}};
  EXPECT_EQ(decode(decoder), after_the_wait);
}

// The terminal's answer about a mode comes among typed keys: the keys stay
// as typed, in order, and the answer is kept apart, never a key.
TEST(KeyDecoder, ModeReportsAreKeptApartFromKeys) {
  const struct {
    std::string_view bytes;
    std::optional<KeyDecoder::ModeReport> report;
  } cases[] = {
      {"a\x1b[?69;2$yb", KeyDecoder::ModeReport{69, 2}},
      {"a\x1b[?69;1$yb", KeyDecoder::ModeReport{69, 1}},
      {"a\x1b[?69;0$yb", KeyDecoder::ModeReport{69, 0}},
      {"a\x1b[?1049;4$yb", KeyDecoder::ModeReport{1049, 4}},
      {"a\x1b[?69$yb", std::nullopt},        // no value: not a report
      {"a\x1b[?69;2;1$yb", std::nullopt},    // one value too many
      {"a\x1b[?64;1;2cb", std::nullopt},     // the device's attributes
  };
  const std::vector<Key> typed = {Key{'a', scan::A}, Key{'b', scan::B}};
  for (const auto& k : cases) {
    KeyDecoder decoder;
    decoder.feed(bytes_of(k.bytes), 0);
    decoder.expire(1000);
    EXPECT_EQ(decode(decoder), typed) << k.bytes.substr(1);
    EXPECT_EQ(decoder.take_mode_report(), k.report) << k.bytes.substr(1);
    EXPECT_EQ(decoder.take_mode_report(), std::nullopt) << "taken once";
  }
}

// An answer that comes in pieces, later than a key's rest would: once it has
// begun it waits as a mouse report does; while the program awaits an answer,
// so does an Esc that may begin one.
TEST(KeyDecoder, AnAnswerInPiecesNeverBecomesKeys) {
  constexpr Millis kGap = KeyDecoder::kReportTimeout - 1;
  static_assert(kGap > KeyDecoder::kEscTimeout);
  KeyDecoder decoder;
  decoder.expect_report(500);
  Millis now = 0;
  for (std::string_view piece : {"\x1b", "[", "?69", ";", "2$", "y"}) {
    decoder.feed(bytes_of(piece), now);
    now += kGap;
    decoder.expire(now);
  }
  EXPECT_FALSE(decoder.has_key());
  EXPECT_EQ(decoder.take_mode_report(), (KeyDecoder::ModeReport{69, 2}));

  // Awaiting nothing, a lone Esc is a key after the usual wait.
  decoder.expect_report(0);
  decoder.feed(bytes_of("\x1b"), now);
  EXPECT_EQ(decoder.deadline(), now + KeyDecoder::kEscTimeout);
}

// What a terminal types beyond ASCII, as UTF-8 or as the bytes of an 8-bit
// locale's set, comes as its code page 437 code; a character the code page
// lacks is a key every screen refuses, not a key lost without a word.
TEST(KeyDecoder, TypedCharactersComeAsTheirCodePageCodes) {
  const std::optional<EightBitKeys> latin1 = eight_bit_keys("ISO-8859-1");
  const std::optional<EightBitKeys> latin9 = eight_bit_keys("ISO-8859-15");
  ASSERT_TRUE(latin1 && latin9) << "iconv knows the Latin sets";
  constexpr Key kNone = kUncodedCharacter;
  const struct {
    const char* set;
    std::optional<EightBitKeys> keys;
    std::string_view bytes;
    std::vector<Key> expected;
  } cases[] = {
      {"UTF-8", std::nullopt, "Siobh\xc3\xa1n", {Key{'S', 0x1F}, Key{'i', 0x17}, Key{'o', 0x18}, Key{'b', scan::B},
                                                  Key{'h', 0x23}, Key{0xA0, 0}, Key{'n', scan::N}}},
      {"UTF-8", std::nullopt, "\xc3\x9f\xc3\x91\xc3\x87", {Key{0xE1, 0}, Key{0xA5, 0}, Key{0x80, 0}}},  // ß Ñ Ç
      {"UTF-8", std::nullopt, "\xc3\xb8\xe2\x82\xac\xf0\x9f\x98\x80", {kNone, kNone, kNone}},  // ø € and an emoji
      {"ISO-8859-1", latin1, "Jos\xe9", {Key{'J', 0x24}, Key{'o', 0x18}, Key{'s', scan::S}, Key{0x82, 0}}},
      {"ISO-8859-1", latin1, "\xfc\xf1\xdf\xa3", {Key{0x81, 0}, Key{0xA4, 0}, Key{0xE1, 0}, Key{0x9C, 0}}},  // ü ñ ß £
      {"ISO-8859-1", latin1, "\xf8\xc3\xa9", {kNone, kNone, kNone}},  // ø, and UTF-8's é read as Ã and ©
      {"ISO-8859-15", latin9, "\xe9\xa4", {Key{0x82, 0}, kNone}},      // é €
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    if (c.keys) decoder.use_eight_bit_keys(*c.keys);
    decoder.feed(bytes_of(c.bytes), 0);
    decoder.expire(1000);
    EXPECT_EQ(decode(decoder), c.expected) << c.set << ": " << c.bytes;
  }
}

// Only a set whose bytes above 0x7F stand alone gets a table.
TEST(EightBitKeys, OnlyForSetsOfOneByteACharacter) {
  for (const char* set : {"UTF-8", "ANSI_X3.4-1968", "EUC-JP", "no such set"})
    EXPECT_FALSE(eight_bit_keys(set).has_value()) << set;
  const std::optional<EightBitKeys> koi8 = eight_bit_keys("KOI8-R");
  ASSERT_TRUE(koi8.has_value());
  EXPECT_EQ((*koi8)[0xC1 - 0x80], 0) << "Cyrillic has no code page 437 code";
  EXPECT_EQ((*koi8)[0x80 - 0x80], 0xC4) << "KOI8-R's line pieces are the code page's";
}

TEST(KeyDecoder, SequenceBrokenOffByANewOneLeavesOnlyTheNewOne) {
  const std::vector<Key> expected = {Key{0, scan::Down}};
  EXPECT_EQ(decode_all("\x1b[1;\x1b[B"), expected);
  const std::vector<Key> truncated_utf8 = {Key{'A', scan::A}};
  EXPECT_EQ(decode_all("\xc3" "A"), truncated_utf8);
}

}  // namespace
}  // namespace temperix
