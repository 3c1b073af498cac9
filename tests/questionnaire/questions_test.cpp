#include <gtest/gtest.h>

#include "platform/ascii_keys.h"
#include "fake_question_document.h"
#include "model/fixed_messages.h"
#include "platform/scripted/scripted_platform.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

constexpr Key kEnter{'\r', scan::Enter};
constexpr Key kLeft{0, scan::Left};
constexpr Key kRight{0, scan::Right};
constexpr Key kF1{0, scan::F1};

struct QuestionsTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  testing::FakeQuestionDocument document;
  Questionnaire questionnaire{console, document};
  // Reading help takes a minute of virtual time.
  struct HelpLog : HelpOpener {
    Console* console = nullptr;
    ScriptedPlatform* platform = nullptr;
    std::vector<std::uint16_t> topics;
    void open_help() override {
      topics.push_back(console->help_topic);
      platform->pass_time(60'000'000);
    }
  } help;
  QuestionnaireResult result = QuestionnaireResult::Save;
  bool finished = false;

  QuestionsTest() {
    help.console = &console;
    help.platform = &p;
    console.connect_help(help);
  }

  void run() {
    testing::run_script([&] {
      result = questionnaire.take_questionnaire();
      finished = true;
    });
  }
  void answer_all(std::string_view letters) { p.keys(letters); }
  std::string answers() const {
    return std::string(questionnaire.answers().begin(), questionnaire.answers().end());
  }
};

TEST_F(QuestionsTest, IntroductionThenQuestionsThenEndMenuSaves) {
  p.key(kEnter).keys(std::string(70, 'a')).key('a');
  run();
  ASSERT_TRUE(finished);
  EXPECT_EQ(result, QuestionnaireResult::Save);
  EXPECT_EQ(answers(), std::string(70, 'A'));
  EXPECT_EQ(p.tones(), std::vector<Tone>(70, kClickTone));
  EXPECT_EQ(p.text(5, 16, 10), "          ") << "work area cleared";
}

TEST_F(QuestionsTest, IntroductionShowsFifteenLinesAndEscAbandons) {
  p.key('x');
  run();
  EXPECT_EQ(p.text(2, 2, 20), "Introduction line 1 ");
  EXPECT_EQ(p.text(16, 2, 20), "Introduction line 15");
  EXPECT_EQ(p.text(17, 2, 21), std::string(21, ' '));
  EXPECT_EQ(p.tones(), std::vector<Tone>{kBeepTone});
  EXPECT_EQ(console.help_topic, 20);
  p.key(kEsc);
  testing::run_script([&] { result = questionnaire.take_questionnaire(); });
}

TEST_F(QuestionsTest, UnloadableDocumentAsksNothing) {
  document.loadable = false;
  run();
  EXPECT_TRUE(finished);
  EXPECT_EQ(result, QuestionnaireResult::Abandoned);
}

TEST_F(QuestionsTest, QuestionScreenAndLegendPerQuestion) {
  p.key(kEnter);
  run();
  EXPECT_EQ(p.text(5, 16, 10), "Question 1");
  EXPECT_EQ(p.text(8, 16, 9), "B: second");
  EXPECT_EQ(p.text(11, 69, 10), "          ") << "no Undo on question 1";
  EXPECT_EQ(p.text(9, 69, 10), "  S  Skip ");
  p.key('u').key('b');
  testing::run_script([] {});
}

TEST_F(QuestionsTest, KeysPerQuestionState) {
  // U on question 1 refused; ten skips, then S refused and gone from the legend.
  p.key(kEnter).key('u').keys("ssssssssss").key('s');
  run();
  EXPECT_EQ(questionnaire.skip_count(), 10);
  EXPECT_EQ(questionnaire.question_number(), 11);
  EXPECT_EQ(p.text(9, 69, 10), "          ");
  EXPECT_EQ(p.text(11, 69, 10), "  U  Undo ");
  std::vector<Tone> expected(10, kClickTone);
  expected.insert(expected.begin(), kBeepTone);
  expected.push_back(kBeepTone);
  EXPECT_EQ(p.tones(), expected);
}

TEST_F(QuestionsTest, ReviewReplacingASkipFreesOne) {
  p.key(kEnter).keys("ssssssssss").key('U');  // review from question 11 shows question 10
  p.key('s');                                 // S refused in the review too
  p.key('a');                                 // replaces the S
  p.key('s');                                 // back on question 11: a skip is free again
  run();
  EXPECT_EQ(answers().substr(0, 11), "SSSSSSSSSAS");
  EXPECT_EQ(questionnaire.skip_count(), 10);
  EXPECT_EQ(questionnaire.question_number(), 12);
}

TEST_F(QuestionsTest, ReviewFromQuestionFiveStepsAndReturns) {
  p.key(kEnter).keys("abab").key('u');
  run();
  EXPECT_EQ(p.text(5, 16, 10), "Question 4");
  EXPECT_EQ(p.text(16, 32, 5), "\xb3 B \xb3");
  EXPECT_EQ(p.attr(16, 34), 0x0F);
  EXPECT_EQ(console.help_topic, 13);
  p.key(kLeft).key(kLeft).key(kLeft).key(kLeft).key(kRight).key(kRight).key(kRight).key(kRight);
  testing::run_script([] {});
}

TEST_F(QuestionsTest, ReviewArrowsAndEscChangeNothing) {
  struct Case {
    const char* name;
    std::vector<Key> review_keys;
    std::string first_five;
    int beeps;
  };
  const Case cases[] = {
      {"right arrow back to the origin", {kRight}, "ABAB", 0},
      {"esc from deeper", {kLeft, kLeft, kEsc}, "ABAB", 0},
      {"left on question 1 refused", {kLeft, kLeft, kLeft, kLeft, kEsc}, "ABAB", 1},
      {"change question 2", {kLeft, kLeft, Key{'a', scan::A}}, "AAAB", 0},
      {"s on an s keeps the count", {Key{'s', scan::S}}, "ABAS", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform q;
    Console con{q.platform()};
    testing::FakeQuestionDocument doc;
    Questionnaire qn{con, doc};
    q.key(kEnter).keys("abab").key('u');
    for (Key k : c.review_keys) q.key(k);
    if (std::string(c.name).find("s on an s") != std::string::npos) q.key('u').key('s');
    testing::run_script([&] { qn.take_questionnaire(); });
    EXPECT_EQ(std::string(qn.answers().begin(), qn.answers().begin() + 4), c.first_five);
    EXPECT_EQ(qn.question_number(), 5);
    EXPECT_EQ(std::count(q.tones().begin(), q.tones().end(), kBeepTone), c.beeps);
  }
}

TEST_F(QuestionsTest, MoreOpensTheQuestionsOwnTopic) {
  p.key(kEnter).keys("abab").key('m').key(kF1);
  run();
  EXPECT_EQ(help.topics, (std::vector<std::uint16_t>{35, 11}));
}

TEST_F(QuestionsTest, EscThenYQuitsThenNResumes) {
  p.key(kEnter).key('a').key(kEsc).key('n');
  run();
  EXPECT_FALSE(finished);
  EXPECT_EQ(p.text(5, 16, 10), "Question 2") << "the box restored the question";
  p.key(kEsc).key('y');
  testing::run_script([&] {
    result = questionnaire.take_questionnaire();
    finished = true;
  });
}

TEST_F(QuestionsTest, QuitWithYAbandons) {
  p.key(kEnter).key('a').key(kEsc).key('y');
  run();
  EXPECT_TRUE(finished);
  EXPECT_EQ(result, QuestionnaireResult::Abandoned);
}

// Esc's question beeps before its box opens, in a question and in the end
// menu alike, and gives its own help topic.
TEST_F(QuestionsTest, QuitQuestionBeepsBeforeTheBox) {
  for (const std::size_t answered : {std::size_t{0}, std::size_t{70}}) {
    SCOPED_TRACE(answered);
    ScriptedPlatform q;
    Console con{q.platform()};
    testing::FakeQuestionDocument doc;
    Questionnaire qn{con, doc};
    long beeps_while_open = -1;
    std::uint16_t topic_while_open = 0;
    q.before_each_key = [&] {
      if (beeps_while_open < 0 && q.text(7, 8, 53) == message::QuitAssessment) {
        beeps_while_open = std::count(q.tones().begin(), q.tones().end(), kBeepTone);
        topic_while_open = con.help_topic;
      }
    };
    q.key(kEnter).keys(std::string(answered, 'a')).key(kEsc).key('n');
    testing::run_script([&] { qn.take_questionnaire(); });
    EXPECT_EQ(beeps_while_open, 1);
    EXPECT_EQ(topic_while_open, 12);
  }
}

TEST_F(QuestionsTest, EndMenuChangeAnAnswerStartsAtQuestionSeventy) {
  p.key(kEnter).keys(std::string(70, 'b')).key('B');
  run();
  EXPECT_EQ(p.text(5, 16, 11), "Question 70");
  p.key(kRight);
  testing::run_script([] {});
}

TEST_F(QuestionsTest, EndMenuFlow) {
  // B, back to 12, A there, then A saves with question 12 changed.
  p.key(kEnter).keys(std::string(70, 'b')).key('b');
  for (int i = 0; i < 58; ++i) p.key(kLeft);
  p.key('a').key('x').key(kEsc).key('n').key('a');
  run();
  ASSERT_TRUE(finished);
  EXPECT_EQ(result, QuestionnaireResult::Save);
  std::string expected(70, 'B');
  expected[11] = 'A';
  EXPECT_EQ(answers(), expected);
}

TEST_F(QuestionsTest, EndMenuEscYAbandons) {
  p.key(kEnter).keys(std::string(70, 'a'));
  run();
  EXPECT_EQ(p.text(7, 25, 18), "A: Save Assessment");
  EXPECT_EQ(p.text(10, 25, 19), "B: Change an Answer");
  EXPECT_EQ(p.attr(7, 25), 0x0F);
  EXPECT_EQ(console.help_topic, 29);
  p.key(kEsc).key('Y');
  testing::run_script([&] {
    result = questionnaire.take_questionnaire();
    finished = true;
  });
}

// Answers nearly all one letter, or by turns for a long run, bring a line
// under the end menu that names its own B; the line follows the answers as
// a review changes them.
TEST_F(QuestionsTest, EndMenuNotesAPatternOfAnswers) {
  const auto by_turns = [](std::size_t n) {
    std::string s;
    for (std::size_t q = 0; q < n; ++q) s += q % 2 == 0 ? 'a' : 'b';
    return s;
  };
  const auto pairs = [](std::string_view unit, std::size_t n) {
    std::string s;
    while (s.size() < n) s += unit;
    return s.substr(0, n);
  };
  const std::string same_a = "Nearly every answer is A...B: Change an Answer to look again";
  const struct {
    std::string keys;
    std::string note;  // empty: none
  } cases[] = {
      {std::string(70, 'a'), same_a},
      {std::string(60, 'b') + std::string(10, 'a'), "Nearly every answer is B...B: Change an Answer to look again"},
      {std::string(59, 'a') + std::string(11, 'b'), ""},
      {std::string(10, 's') + std::string(60, 'a'), same_a},  // of the answers given
      {by_turns(20) + pairs("bbaa", 50), "The answers run A, B, A, B...B: Change an Answer to look again"},
      {by_turns(19) + pairs("aabb", 51), ""},
      {by_turns(10) + "s" + by_turns(19) + pairs("aabb", 40), ""},  // a skip ends a run
  };
  for (const auto& c : cases) {
    ScriptedPlatform platform;
    Console screen{platform.platform()};
    testing::FakeQuestionDocument questions;
    Questionnaire asked{screen, questions};
    platform.key(kEnter).keys(c.keys);
    testing::run_script([&] { asked.take_questionnaire(); });
    EXPECT_EQ(platform.text(7, 25, 18), "A: Save Assessment") << c.keys;
    const std::string row = platform.text(16, 2, 65);
    const auto first = row.find_first_not_of(' ');
    const std::string shown =
        first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
    EXPECT_EQ(shown, c.note) << c.keys;
    if (!c.note.empty()) {
      EXPECT_EQ(platform.attr(16, 2 + static_cast<int>(first)), 0x0F) << c.keys;
    }
  }

  // Question 60 changed from A to B in a review: 59 A are left, and the line goes.
  p.key(kEnter).keys(std::string(60, 'a') + std::string(10, 'b')).key('b');
  for (int i = 0; i < 10; ++i) p.key(kLeft);
  p.key('b');
  run();
  EXPECT_EQ(answers().substr(58, 3), "ABB");
  EXPECT_EQ(p.text(7, 25, 18), "A: Save Assessment");
  EXPECT_EQ(p.text(16, 2, 65), std::string(65, ' '));
}

// Seconds of virtual time as clock ticks.
int ticks_for(int seconds) { return static_cast<int>(seconds * kTicksPerSecond + 0.5); }

int seconds_of(MinutesSeconds t) { return t.minutes * 60 + t.seconds; }

TEST_F(QuestionsTest, TimingCountsReadingAndMoreButNotHelpOrTheQuitQuestion) {
  p.key(kEnter);
  p.ticks(ticks_for(110)).key('a');                                        // question 1: 1:50
  p.ticks(ticks_for(5)).key(kF1);                                          // a minute in help, not counted
  p.ticks(ticks_for(5)).key(kEsc).ticks(ticks_for(30)).key('n');          // quit question not counted
  p.ticks(ticks_for(5)).key('m').ticks(ticks_for(5)).key('b');            // a minute reading M, counted
  p.key('u').key(kLeft).ticks(ticks_for(20)).key('b');                     // review question 1: 0:20 more
  run();
  const auto& t = questionnaire.times();
  EXPECT_NEAR(seconds_of(t[0]), 130, 1) << "1:50 then 0:20 more makes 2:10";
  EXPECT_NEAR(seconds_of(t[1]), 5 + 5 + 5 + 60 + 5, 1);
}

// Ctrl+C's quit question, answered N, leaves the same question on screen
// with its timing resumed, the time the question was open not counted.
TEST_F(QuestionsTest, CtrlCsQuitQuestionCostsNoAnsweringTime) {
  struct NeverEnds : ProgramEnd {
    void end_program() override { ADD_FAILURE() << "ended"; }
  } end;
  console.connect_end(end);
  p.key(kEnter);
  p.ticks(ticks_for(20)).key(Key{0x03, 0x2E}).ticks(ticks_for(90)).key('n');
  p.ticks(ticks_for(10)).key('b');
  run();
  EXPECT_NEAR(seconds_of(questionnaire.times()[0]), 30, 1);
  EXPECT_EQ(answers().substr(0, 1), "B");
  EXPECT_EQ(questionnaire.question_number(), 2);
}

}  // namespace
}  // namespace temperix
