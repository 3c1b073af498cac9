#include <gtest/gtest.h>

#include <array>

#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "questionnaire/personal_data_form.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

constexpr Key kEnter{'\r', scan::Enter};
constexpr Key kBackspace{0x08, scan::Backspace};

struct FormTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  PersonalDataForm form{console};
  std::array<std::uint8_t, 13> first{};
  std::array<std::uint8_t, 13> last{};
  std::array<std::uint8_t, 3> age{};
  std::array<std::uint8_t, 2> sex{};
  FormResult result = FormResult::Redo;
  bool finished = false;

  void run() {
    testing::run_script([&] {
      result = form.enter_personal_data(PersonalData{first, last, age, sex});
      finished = true;
    });
  }
  static std::string text_of(std::span<const std::uint8_t> field) {
    std::string s;
    for (auto b : field) {
      if (b == 0x0D) return s;
      s.push_back(static_cast<char>(b));
    }
    return s + "<no CR>";
  }
};

TEST_F(FormTest, AcceptedFormFillsFieldsAndShowsPersonLine) {
  p.keys("Anna").key(kEnter).keys("Miller").key(kEnter).keys("7").key(kEnter).key('f').key(kEnter).key('y');
  run();
  ASSERT_TRUE(finished);
  EXPECT_EQ(result, FormResult::Accepted);
  EXPECT_EQ(text_of(first), "Anna");
  EXPECT_EQ(text_of(last), "Miller");
  EXPECT_EQ(text_of(age), "7");
  EXPECT_EQ(text_of(sex), "F");
  EXPECT_EQ(p.text(21, 29, 11), "Anna Miller");
  EXPECT_EQ(p.text(13, 10, 10), "          ") << "the work area is cleared on return";
  EXPECT_TRUE(p.tones().empty());
}

TEST_F(FormTest, SummaryTableCentresNamesAndPlacesAgeAndSex) {
  p.keys("Bartholomewsx").key(kEnter).keys("Li").key(kEnter).keys("42").key(kEnter).key('m').key(kEnter);
  run();
  EXPECT_EQ(p.text(13, 9, 12), "Bartholomews") << "twelve letters from column 9";
  EXPECT_EQ(p.text(13, 34, 2), "Li");
  EXPECT_EQ(p.text(13, 49, 2), "42");
  EXPECT_EQ(p.text(13, 59, 1), "M");
  EXPECT_EQ(p.text(11, 7, 13), "   First Name");
  EXPECT_EQ(p.text(6, 16, 30), "        Is this correct? (Y/N)");
  EXPECT_EQ(p.attr(6, 41), 0x0F);
  EXPECT_EQ(console.help_topic, 5);
  EXPECT_EQ(p.text(9, 69, 10), " Y/N Enter");
  EXPECT_EQ(p.text(11, 69, 10), "          ") << "no Del beside the question";
  EXPECT_EQ(p.tones().size(), 1u) << "the thirteenth letter is refused";
  EXPECT_EQ(first[12], 0x0D);
}

TEST_F(FormTest, RefusalsChangeNothing) {
  // Enter on empty, Backspace on empty, a digit in a name, space.
  p.key(kEnter).key(kBackspace).key('5').key(' ').keys("Al").key(kEnter);
  p.keys("X").key(kEnter);
  p.key('a').keys("123").key(kEnter);  // letter refused, third digit refused
  p.key('x').key('F').key('m').key(kEnter);
  run();
  EXPECT_EQ(p.tones().size(), 4u + 2u + 2u);
  EXPECT_EQ(text_of(first), "Al");
  EXPECT_EQ(text_of(age), "12");
  EXPECT_EQ(text_of(sex), "F");
}

// An apostrophe, a hyphen or a space only between two letters; each entry is
// typed into both name fields and ends with Enter.
TEST_F(FormTest, NamesTakeJoinersBetweenLetters) {
  struct Case {
    const char* typed;
    const char* stored;
    std::size_t refused;
  };
  const Case cases[] = {
      {"O'Neill", "O'Neill", 0},
      {"Smith-Jones", "Smith-Jones", 0},
      {"van Dyke", "van Dyke", 0},
      {"Ann-Marie Le", "Ann-Marie Le", 0},     // twelve with joiners
      {"'-Al", "Al", 2},                       // never first
      {"Jo--n 'y", "Jo-n y", 2},               // never beside another
      {"Al-\r\bx", "Alx", 1},                 // never last: Enter refused
      {"Bo.b_1", "Bob", 3},                    // other punctuation still refused
  };
  for (const Case& c : cases) {
    ScriptedPlatform q;
    Console cons{q.platform()};
    PersonalDataForm f{cons};
    for (int field = 0; field < 2; ++field) {
      for (const char* at = c.typed; *at != '\0'; ++at) {
        if (*at == '\r') q.key(kEnter);
        else if (*at == '\b') q.key(kBackspace);
        else q.key(*at);
      }
      q.key(kEnter);
    }
    testing::run_script([&] { (void)f.enter_personal_data(PersonalData{first, last, age, sex}); });
    const std::string stored = c.stored;
    const int n = static_cast<int>(stored.size());
    EXPECT_EQ(text_of(first), stored) << c.typed;
    EXPECT_EQ(text_of(last), stored) << c.typed;
    EXPECT_EQ(q.text(13, 15 - (n + 1) / 2, n), stored) << c.typed << ": shown as typed";
    EXPECT_EQ(q.tones().size(), 2 * c.refused) << c.typed;
    EXPECT_EQ(cons.help_topic, 7) << c.typed << ": the age field is open";
  }
}

// Every letter of the code page, as the terminal hands on a letter typed
// beyond ASCII: its code with no scan code. The code page's other signs,
// its Greek and a character it lacks are refused like punctuation.
TEST_F(FormTest, NamesTakeEveryLetterOfTheCodePage) {
  struct Case {
    std::string typed;  // '\x01' stands for a character the code page lacks
    std::string stored;
    std::size_t refused;
  };
  const Case cases[] = {
      {"Siobh\xa0n", "Siobh\xa0n", 0},                                  // Siobhán
      {"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b", 0},
      {"\x8c\x8d\x8e\x8f\x90\x91\x92\x93\x94\x95\x96\x97", "\x8c\x8d\x8e\x8f\x90\x91\x92\x93\x94\x95\x96\x97", 0},
      {"\x98\x99\x9a\xa0\xa1\xa2\xa3\xa4\xa5\xe1", "\x98\x99\x9a\xa0\xa1\xa2\xa3\xa4\xa5\xe1", 0},
      {"Ren\x82" "e O'D\x82" "a", "Ren\x82" "e O'D\x82" "a", 0},             // joiners between accented letters
      {"Bj\x01rn", "Bjrn", 1},                                           // ø is not in the code page
      {"A\x9b\x9c\x9d\x9e\x9f\xa6\xa7\xab\xe0\xe2\xe6\xeb\xc4\xb0\xfd", "A", 15},  // signs, Greek, lines
  };
  for (const Case& c : cases) {
    ScriptedPlatform q;
    Console cons{q.platform()};
    PersonalDataForm f{cons};
    for (int field = 0; field < 2; ++field) {
      for (const char ch : c.typed) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (code == 0x01) q.key(kUncodedCharacter);
        else if (code >= 0x80) q.key(Key{code, 0});
        else q.key(ch);
      }
      q.key(kEnter);
    }
    q.keys("30").key(kEnter).key('m').key(kEnter).key('y');
    FormResult r = FormResult::Abandoned;
    testing::run_script([&] { r = f.enter_personal_data(PersonalData{first, last, age, sex}); });
    const int n = static_cast<int>(c.stored.size());
    EXPECT_EQ(r, FormResult::Accepted) << c.typed;
    EXPECT_EQ(text_of(first), c.stored) << c.typed;
    EXPECT_EQ(text_of(last), c.stored) << c.typed;
    EXPECT_EQ(q.text(21, 1 + (67 - (2 * n + 1)) / 2, 2 * n + 1), c.stored + " " + c.stored)
        << c.typed << ": shown on the person line";
    EXPECT_EQ(q.tones().size(), 2 * c.refused) << c.typed;
  }
}

TEST_F(FormTest, LegendFollowsTheFieldLength) {
  p.keys("A");
  run();
  EXPECT_EQ(p.text(9, 69, 10), " \x11\xc4\xd9 Next ");
  EXPECT_EQ(p.text(7, 69, 10), " A\x1aZ Enter");
  EXPECT_EQ(p.text(11, 69, 10), " Del Erase");
}

TEST_F(FormTest, DeletingBackToEmptyRestoresEmptyLegendAndRefusesEnter) {
  p.keys("Ab").key(kBackspace).key(Key{0, scan::Left}).key(kEnter);
  run();
  EXPECT_EQ(p.text(9, 69, 10), "          ");
  EXPECT_EQ(p.text(7, 69, 10), " A\x1aZ Enter");
  EXPECT_EQ(p.tones().size(), 1u);
  EXPECT_EQ(first[0], 0x0D);
  EXPECT_EQ(p.text(6, 30, 1), " ") << "the marker's cell is blanked as it moves back";
}

TEST_F(FormTest, FullFieldShowsFullLegend) {
  p.keys("Bartholomews");
  run();
  EXPECT_EQ(p.text(7, 69, 10), "          ");
  EXPECT_EQ(p.text(9, 69, 10), " \x11\xc4\xd9 Next ");
  EXPECT_EQ(p.text(11, 69, 10), " Del Erase");
}

TEST_F(FormTest, NoAtConfirmationStartsOverWithAnEmptyTable) {
  p.keys("Ann").key(kEnter).keys("Lee").key(kEnter).keys("30").key(kEnter).key('F').key(kEnter).key('n');
  p.keys("Bo");
  run();
  EXPECT_FALSE(finished);
  EXPECT_EQ(p.text(13, 8, 14), std::string(14, ' '));
  EXPECT_EQ(p.text(13, 28, 14), std::string(14, ' '));
  EXPECT_EQ(text_of(first), "Bo");
  EXPECT_EQ(console.help_topic, 9);
}

TEST_F(FormTest, EscAbandonsFromAnyFieldOrTheConfirmation) {
  for (int stage = 0; stage < 5; ++stage) {
    ScriptedPlatform q;
    Console c{q.platform()};
    PersonalDataForm f{c};
    const char* entries[] = {"Ann", "Lee", "30", "F"};
    for (int i = 0; i < stage && i < 4; ++i) q.keys(entries[i]).key(kEnter);
    q.key(kEsc);
    FormResult r = FormResult::Accepted;
    testing::run_script([&] { r = f.enter_personal_data(PersonalData{first, last, age, sex}); });
    EXPECT_EQ(r, FormResult::Abandoned) << stage;
    EXPECT_EQ(q.text(21, 29, 7), "       ") << "no person line";
  }
}

TEST_F(FormTest, InputMarkerBlinksAtTheNextCell) {
  p.keys("Ab").ticks(2);
  run();
  EXPECT_EQ(console.keys.style().column, 31);
  EXPECT_EQ(console.keys.style().row, 6);
  EXPECT_EQ(p.read(6, 31).ch, '_');
}

}  // namespace
}  // namespace temperix
