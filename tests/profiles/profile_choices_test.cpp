#include <gtest/gtest.h>

#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "profiles/profile_choices.h"
#include "support/screen_dump.h"
#include "viewer_fixture.h"

namespace temperix {
namespace {


struct ChoicesTest : ::testing::Test {
  ScriptedPlatform p;
  Console console{p.platform()};
  DocumentBuffer buffer;
  ProfileDocument document{p, buffer};
  ResultDisplay results{console};
  AssessmentRecord record = AssessmentRecord::start_values();
  ProfileChoices choices{console, document, results, record};
  bool returned = false;

  struct CountingPrinter : ProfilePrinter {
    AssessmentRecord* record = nullptr;
    std::vector<std::uint16_t> printed;
    void print_document() override { printed.push_back(record->document_index); }
  } printer;

  ChoicesTest() {
    for (std::string_view name : kDocumentNameTable) p.set_file(std::string(name), testing::document_of({10}));
    printer.record = &record;
    choices.connect_printer(printer);
  }
  void run(std::uint16_t type_index, bool graph_unavailable = false) {
    record.document_index = type_index;
    testing::run_script([&] {
      choices.profile_choices(graph_unavailable);
      returned = true;
    });
  }
};

TEST_F(ChoicesTest, MenuNamesTypeAndTemperament) {
  struct Case {
    std::uint16_t index;
    const char* a;
    const char* b;
    const char* d;
    const char* row20;
  };
  const Case cases[] = {
      {1, "A: View INTJ Profiles", "B: View NT Profiles", "D: Print NT Profiles", "I N T J"},
      {5, "A: View INFJ Profiles", "B: View NF Profiles", "D: Print NF Profiles", "I N F J"},
  };
  for (const Case& c : cases) {
    ScriptedPlatform q;
    Console con{q.platform()};
    DocumentBuffer b;
    ProfileDocument d{q, b};
    ResultDisplay r{con};
    AssessmentRecord rec = AssessmentRecord::start_values();
    ProfileChoices pc{con, d, r, rec};
    rec.document_index = c.index;
    testing::run_script([&] { pc.profile_choices(false); });
    EXPECT_EQ(q.text(6, 23, 21), c.a);
    EXPECT_EQ(q.text(7, 23, 19), c.b);
    EXPECT_EQ(q.text(10, 23, 20), c.d);
    EXPECT_EQ(q.text(12, 23, 24), "E: View Assessment Graph");
    EXPECT_EQ(q.text(20, 31, 7), c.row20);
    EXPECT_EQ(q.attr(6, 14), 0x0F);
    EXPECT_EQ(q.text(9, 69, 10), " A\x1a" "E View ");
    EXPECT_EQ(q.text(22, 24, 20), "View - Print - Graph");
    EXPECT_EQ(con.help_topic, 4);
  }
}

TEST_F(ChoicesTest, TemperamentChoicesUseItsDocumentAndPutTheIndexBack) {
  p.key('b');
  run(5);
  EXPECT_EQ(document.document_index(), 18) << "NFNF.PRF";
  EXPECT_EQ(p.text(1, 2, 10), "Index page");
}

TEST_F(ChoicesTest, AfterTheTemperamentTheTypeAgain) {
  p.key('b').key(kEsc).key('d').key('c').key('a');
  run(5);
  EXPECT_EQ(printer.printed, (std::vector<std::uint16_t>{18, 5}));
  EXPECT_EQ(record.document_index, 5);
  EXPECT_EQ(document.document_index(), 5) << "A views the type again";
}

TEST_F(ChoicesTest, PrintChoicesPrintTypeThenTemperament) {
  p.key('c').key('D').key('c');
  run(1);
  EXPECT_EQ(printer.printed, (std::vector<std::uint16_t>{1, 17, 1}));
  EXPECT_EQ(record.document_index, 1);
}

TEST_F(ChoicesTest, LettersBeyondEAndOtherKeysAreRefused) {
  p.key('f').key('Z').key('7').key(Key{'\r', scan::Enter}).key(Key{0, scan::Down});
  run(1);
  EXPECT_EQ(p.tones(), std::vector<Tone>(5, kBeepTone));
  EXPECT_EQ(p.text(6, 23, 21), "A: View INTJ Profiles");
}

TEST_F(ChoicesTest, GraphRefusedWithoutAPerson) {
  p.key('e');
  run(16, true);
  EXPECT_EQ(p.text(7, 8, 53), "         Graph NOT available...Press any key         ");
  EXPECT_EQ(p.tones(), std::vector<Tone>{kBeepTone});
  p.key('x').key(kEsc);
  testing::run_script([&] {});
}

TEST_F(ChoicesTest, GraphShowsForARecord) {
  record.scores = {5, 5, 0, 20, 12, 8, 10, 6};
  set_field_text(record.raw_type, "XNTP");
  set_field_text(record.resolved_type, "ENTP");
  p.key('e');
  run(4);
  EXPECT_EQ(p.text(2, 10, 11), "Extroverted");
  EXPECT_EQ(p.text(16, 4, 27), "ENTP Inventor  (5% of pop.)");
  EXPECT_EQ(console.help_topic, 16);
}

TEST_F(ChoicesTest, MissingDocumentSaysSoAndStaysInTheMenu) {
  p.remove_file("INTJ.PRF");
  p.key('a');
  run(1);
  EXPECT_EQ(p.text(7, 8, 53).find("INTJ.PRF is missing or damaged"), 3u) << p.text(7, 8, 53);
}

TEST_F(ChoicesTest, TypeChooserMakesTheRecordAnonymous) {
  p.key('q').key('p');
  bool chosen = false;
  testing::run_script([&] {
    choices.choose_type();
    chosen = true;
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(record.document_index, 16) << "p picks ESFP";
  EXPECT_EQ(p.tones(), std::vector<Tone>{kBeepTone}) << "q refused";
  EXPECT_EQ(field_text(record.first_name), std::string(12, ' '));
  EXPECT_EQ(field_text(record.age), "  ");
  EXPECT_EQ(field_text(record.sex), " ");
  EXPECT_EQ(field_text(record.shown_type), "    ");
  EXPECT_EQ(field_text(record.resolved_type), "XXXX") << "other fields keep their bytes";

  p.key(kEsc);
  testing::run_script([&] { choices.choose_type(); });
  EXPECT_EQ(record.document_index, 0);
}

TEST_F(ChoicesTest, TypeChooserGrid) {
  testing::run_script([&] { choices.choose_type(); });
  EXPECT_EQ(testing::dump(p, 2, 5, 12, 56),
            "+---------------------+---------------------+\n"
            "|         N T         |         N F         |\n"
            "+---------------------+---------------------+\n"
            "|       A: INTJ       |       E: INFJ       |");
  EXPECT_EQ(p.text(15, 20, 7), "L: ESFJ");
  EXPECT_EQ(p.text(15, 42, 7), "P: ESFP");
  EXPECT_EQ(p.attr(5, 20), 0x0F);
  EXPECT_EQ(p.attr(5, 12), 0x07);
  EXPECT_EQ(p.text(9, 69, 10), " A\x1aP Type ");
  EXPECT_EQ(console.help_topic, 3);
}

}  // namespace
}  // namespace temperix
