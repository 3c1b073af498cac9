// The keys of each common terminal as it sends them once the program has put
// it in keypad mode, decoded with that terminal's own database entry; and the
// entry's strings taken before the decoder's table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/background_erase.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_strings.h"
#include "platform/terminal/terminfo_entry.h"

namespace temperix {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<Key> decode_all(const KeyStrings& strings, std::string_view input) {
  KeyDecoder decoder;
  decoder.use_key_strings(strings);
  decoder.feed(bytes_of(input), 0);
  decoder.expire(1000);
  std::vector<Key> keys;
  while (decoder.has_key()) keys.push_back(decoder.pop());
  return keys;
}

constexpr Key F(std::uint8_t scan_code) { return Key{0, scan_code}; }
constexpr Key kBackspace{0x08, scan::Backspace};

struct Sent {
  std::string_view bytes;
  Key key;
};

struct Terminal {
  const char* name;
  const char* entry;  // the TERM it sets, or the entry that describes it
  std::vector<Sent> keys;
};

// What each sends with the program's keypad mode on. rxvt-unicode's mode
// leaves its cursor keys in their normal form; konsole and mlterm keep
// Shift+F1 for themselves; GNU screen and tmux pass Shift+F1 on as the
// terminal around them (xterm here) sends it.
const std::vector<Sent> kXtermLike = {
    {"\x1bOA", F(scan::Up)},      {"\x1bOB", F(scan::Down)},   {"\x1bOD", F(scan::Left)},
    {"\x1bOC", F(scan::Right)},   {"\x1bOH", F(scan::Home)},   {"\x1bOF", F(scan::End)},
    {"\x1b[5~", F(scan::PgUp)},   {"\x1b[6~", F(scan::PgDn)},  {"\x1b[3~", F(scan::Del)},
    {"\x1b[2~", F(scan::Insert)}, {"\x1bOP", F(scan::F1)},     {"\x1b[1;2P", F(scan::ShiftF1)},
    {"\x7f", kBackspace},
};
const std::vector<Sent> kMultiplexer = {
    {"\x1bOA", F(scan::Up)},      {"\x1bOB", F(scan::Down)},   {"\x1bOD", F(scan::Left)},
    {"\x1bOC", F(scan::Right)},   {"\x1b[1~", F(scan::Home)},  {"\x1b[4~", F(scan::End)},
    {"\x1b[5~", F(scan::PgUp)},   {"\x1b[6~", F(scan::PgDn)},  {"\x1b[3~", F(scan::Del)},
    {"\x1b[2~", F(scan::Insert)}, {"\x1bOP", F(scan::F1)},     {"\x1b[1;2P", F(scan::ShiftF1)},
    {"\x7f", kBackspace},
};

const Terminal kTerminals[] = {
    {"xterm", "xterm", kXtermLike},
    {"xterm, 256 colours", "xterm-256color", kXtermLike},
    {"rxvt-unicode", "rxvt-unicode-256color",
     {{"\x1b[A", F(scan::Up)}, {"\x1b[B", F(scan::Down)}, {"\x1b[D", F(scan::Left)}, {"\x1b[C", F(scan::Right)},
      {"\x1b[7~", F(scan::Home)}, {"\x1b[8~", F(scan::End)}, {"\x1b[5~", F(scan::PgUp)}, {"\x1b[6~", F(scan::PgDn)},
      {"\x1b[3~", F(scan::Del)}, {"\x1b[2~", F(scan::Insert)}, {"\x1b[11~", F(scan::F1)},
      {"\x1b[23~", F(scan::ShiftF1)}, {"\x7f", kBackspace}}},
    {"st", "st-256color",
     {{"\x1bOA", F(scan::Up)}, {"\x1bOB", F(scan::Down)}, {"\x1bOD", F(scan::Left)}, {"\x1bOC", F(scan::Right)},
      {"\x1b[1~", F(scan::Home)}, {"\x1b[4~", F(scan::End)}, {"\x1b[5~", F(scan::PgUp)}, {"\x1b[6~", F(scan::PgDn)},
      {"\x1b[3~", F(scan::Del)}, {"\x1b[2~", F(scan::Insert)}, {"\x1bOP", F(scan::F1)},
      {"\x1b[1;2P", F(scan::ShiftF1)}, {"\x7f", kBackspace}}},
    {"mlterm", "mlterm",
     {{"\x1bOA", F(scan::Up)}, {"\x1bOB", F(scan::Down)}, {"\x1bOH", F(scan::Home)}, {"\x1bOF", F(scan::End)},
      {"\x1b[5~", F(scan::PgUp)}, {"\x1b[6~", F(scan::PgDn)}, {"\x1b[3~", F(scan::Del)}, {"\x1bOP", F(scan::F1)},
      {"\x7f", kBackspace}}},
    {"VTE", "vte-256color", kXtermLike},
    {"konsole", "konsole-256color",
     {{"\x1bOA", F(scan::Up)}, {"\x1bOD", F(scan::Left)}, {"\x1bOH", F(scan::Home)}, {"\x1bOF", F(scan::End)},
      {"\x1b[5~", F(scan::PgUp)}, {"\x1b[3~", F(scan::Del)}, {"\x1bOP", F(scan::F1)}, {"\x7f", kBackspace}}},
    {"kitty", "xterm-kitty", kXtermLike},
    {"GNU screen", "screen", kMultiplexer},
    {"tmux", "tmux-256color", kMultiplexer},
    {"Linux console", "linux",
     {{"\x1b[A", F(scan::Up)}, {"\x1b[D", F(scan::Left)}, {"\x1b[1~", F(scan::Home)}, {"\x1b[4~", F(scan::End)},
      {"\x1b[5~", F(scan::PgUp)}, {"\x1b[6~", F(scan::PgDn)}, {"\x1b[3~", F(scan::Del)},
      {"\x1b[2~", F(scan::Insert)}, {"\x1b[[A", F(scan::F1)}, {"\x1b[25~", F(scan::ShiftF1)},
      {"\x7f", kBackspace}}},
};

class EachTerminalsEntry : public testing::TestWithParam<Terminal> {};

TEST_P(EachTerminalsEntry, DecodesItsKeys) {
  const Terminal& t = GetParam();
  std::optional<TerminfoEntry> entry = read_terminfo(t.entry);
  // kitty's own entry is packaged apart; the database's copy describes it too.
  if (!entry && std::string_view(t.entry) == "xterm-kitty") entry = read_terminfo("kitty");
  if (!entry) GTEST_SKIP() << "no terminfo entry " << t.entry << " on this machine (ncurses-term has it)";
  const KeyStrings strings(*entry);
  for (const Sent& sent : t.keys) {
    const std::vector<Key> keys = decode_all(strings, sent.bytes);
    ASSERT_EQ(keys.size(), 1U) << t.name << ": " << sent.bytes.substr(1);
    EXPECT_EQ(keys[0], sent.key) << t.name << ": " << sent.bytes.substr(1);
  }
}

void PrintTo(const Terminal& t, std::ostream* out) { *out << t.entry; }

INSTANTIATE_TEST_SUITE_P(Terminfo, EachTerminalsEntry, testing::ValuesIn(kTerminals));

// The entry's strings win over the table, whatever the table makes of the
// same bytes; what the entry does not list, and Esc and plain keys, stay as
// the table has them.
TEST(KeyStrings, TheEntryWinsOverTheTable) {
  KeyStrings strings;
  ASSERT_TRUE(strings.add("\x1b[11~", F(scan::Home)));  // F1 by the table
  ASSERT_TRUE(strings.add("\x1b[P", F(scan::F1)));      // Delete by the table
  ASSERT_TRUE(strings.add("\x1bZ", F(scan::Del)));      // Esc then Z by the table
  ASSERT_TRUE(strings.add("\x08", F(scan::Left)));      // Backspace by the table
  const struct {
    std::string_view bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b[11~", {F(scan::Home)}},
      {"\x1b[P", {F(scan::F1)}},
      {"\x1bZ", {F(scan::Del)}},
      {"\x08", {F(scan::Left)}},
      {"\x1b[1;2P", {F(scan::ShiftF1)}},
      {"\x1b[12~", {F(scan::F2)}},
      {"\x1b\x1b[11~", {Key{0x1B, scan::Esc}, F(scan::Home)}},
      {"a\x1b", {Key{'a', scan::A}, Key{0x1B, scan::Esc}}},
      {"\x1b[?69;1$y\x1b[11~", {F(scan::Home)}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_all(strings, c.bytes), c.keys) << c.bytes.substr(1);
}

TEST(KeyStrings, RefusesWhatCannotBeMatched) {
  KeyStrings strings;
  EXPECT_FALSE(strings.add("", F(scan::Up)));
  EXPECT_FALSE(strings.add(std::string(KeyStrings::kLongest + 1, 'x'), F(scan::Up)));
  EXPECT_TRUE(strings.empty());
}

// What the reader takes from the database: keys, the keypad mode (both
// ways or neither), colours and background erase.
TEST(Terminfo, ReadsTheEntryOfTheTerminalNamed) {
  const struct {
    const char* entry;
    std::string_view delete_key;
    std::string_view keypad_on;
    std::string_view keypad_off;
    int colours;
    BackgroundErase erase;
  } cases[] = {
      {"xterm", "\x1b[3~", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", 8, BackgroundErase::Current},
      {"xterm-256color", "\x1b[3~", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", 256, BackgroundErase::Current},
      {"screen", "\x1b[3~", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", 8, BackgroundErase::Default},
      {"screen-256color", "\x1b[3~", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", 256, BackgroundErase::Default},
      {"linux", "\x1b[3~", "", "", 8, BackgroundErase::Current},
  };
  for (const auto& c : cases) {
    const std::optional<TerminfoEntry> entry = read_terminfo(c.entry);
    if (!entry) {
      ADD_FAILURE() << "no terminfo entry " << c.entry << " (ncurses-base has it)";
      continue;
    }
    EXPECT_EQ(entry->key(TerminfoKey::Delete).view(), c.delete_key) << c.entry;
    EXPECT_EQ(entry->keypad_on.view(), c.keypad_on) << c.entry;
    EXPECT_EQ(entry->keypad_off.view(), c.keypad_off) << c.entry;
    EXPECT_EQ(entry->colours, c.colours) << c.entry;
    EXPECT_EQ(background_erase_of(entry), c.erase) << c.entry;
  }
  EXPECT_FALSE(read_terminfo("").has_value());
  EXPECT_FALSE(read_terminfo("no-such-terminal-here").has_value());
  EXPECT_FALSE(read_terminfo("../../../etc/passwd").has_value());
  EXPECT_EQ(background_erase_of(std::nullopt), BackgroundErase::Unknown);
}

TEST(Terminfo, StringsLeaveOutPaddingAndDropWhatIsTooLong) {
  EXPECT_EQ(TerminfoString("\x1b[?5h$<100/>\x1b[?5l").view(), "\x1b[?5h\x1b[?5l");
  EXPECT_EQ(TerminfoString("$<5>").view(), "");
  EXPECT_EQ(TerminfoString("a$<b").view(), "a$<b");
  EXPECT_TRUE(TerminfoString(std::string(TerminfoString::kCapacity + 1, 'x')).empty());
  EXPECT_EQ(TerminfoString(std::string(TerminfoString::kCapacity, 'x')).view().size(), TerminfoString::kCapacity);
}

}  // namespace
}  // namespace temperix
