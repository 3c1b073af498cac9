// Every layout rule, at its boundary: the accepted side and the rejected side
// with the file and line the author has to fix.
#include <gtest/gtest.h>

#include "compile_helpers.h"
#include "datac/document_compiler.h"
#include "datac/help_compiler.h"

namespace temperix::datatool {
namespace {

enum class Kind { Help, Document };

struct LimitCase {
  const char* name;
  Kind kind;
  std::vector<SourceFile> files;
  const char* expected;  // start of the only diagnostic; nullptr when accepted
  std::string required = "";
};

std::string x(std::size_t n) { return std::string(n, 'x'); }

std::vector<SourceFile> many_topics(std::size_t count, std::size_t lines_each) {
  std::vector<SourceFile> files;
  for (std::size_t t = 0; t < count; ++t) {
    const std::string number = (t < 10 ? "00" : "0") + std::to_string(t);
    files.push_back({number + "-t.txt", "T\n" + lines(lines_each, x(60))});
  }
  return files;
}

std::string doc(const std::string& page_text) { return "@page\n" + page_text; }

std::vector<LimitCase> cases() {
  using K = Kind;
  return {
      // Help: widths count glyphs, not codes; comments still count as lines.
      {"help title at 62", K::Help, {{"014-a.txt", x(62)}}, nullptr},
      {"help title at 63", K::Help, {{"014-a.txt", x(63)}}, "014-a.txt:1: line is 63 columns"},
      {"help body at 62 with codes", K::Help, {{"014-a.txt", "T\n#c\n{i}{r}" + x(59) + "{enter}"}}, nullptr},
      {"help body at 63", K::Help, {{"014-a.txt", "T\n#c\n{i}" + x(60) + "{enter}"}}, "014-a.txt:3: line is 63"},
      {"topic of 4000 bytes", K::Help, {{"015-b.txt", "T\n" + lines(64, x(60)) + x(28)}}, nullptr},
      {"topic of 4001 bytes", K::Help, {{"015-b.txt", "T\n" + lines(64, x(60)) + x(29)}},
       "015-b.txt:66: topic 15 is 4001 bytes"},
      {"399 body lines", K::Help, {{"016-c.txt", "T\n" + lines(399, "")}}, nullptr},
      {"400 body lines", K::Help, {{"016-c.txt", "T\n" + lines(400, "")}}, "016-c.txt:401: topic 16 has more than 399"},
      {"topic starting past 65535", K::Help, many_topics(18, 64), "017-t.txt:1: topic 17 would start at byte 67490"},
      {"topic above 100", K::Help, {{"101-x.txt", "T"}}, "101-x.txt:1: topic 101 is above 100"},
      {"duplicate topic", K::Help, {{"014-a.txt", "T"}, {"014-b.txt", "T"}},
       "014-b.txt:1: topic 14 is already defined by 014-a.txt"},
      {"name without number", K::Help, {{"help/readme.txt", "T"}}, "help/readme.txt:1: file name must start"},
      {"required topics missing", K::Help, {{"002-a.txt", "T"}}, "--require: no source for help topics 1, 3-5",
       "1-5"},
      {"empty topic file", K::Help, {{"014-a.txt", "# only a comment\n"}}, "014-a.txt:1: no title line"},
      {"highlight in help", K::Help, {{"014-a.txt", "T\n{h}x{h}"}}, "014-a.txt:2: {h} is only for documents"},
      {"page directive in help", K::Help, {{"014-a.txt", "T\n@page"}}, "014-a.txt:2: @page is only for documents"},

      // Markup shared by both.
      {"not in code page 437", K::Help, {{"014-a.txt", "T\nok \xE2\x9C\x93"}}, "014-a.txt:2: '\xE2\x9C\x93' (U+2713) is not"},
      // The screen shows 0xFF as a plain blank, so a no-break space has no code.
      {"no-break space", K::Help, {{"014-a.txt", "T\na\xC2\xA0" "b"}}, "014-a.txt:2: '\xC2\xA0' (U+00A0) is not in code page 437"},
      {"tab", K::Help, {{"014-a.txt", "T\na\tb"}}, "014-a.txt:2: tab character"},
      {"glyph put_text cannot show", K::Help, {{"014-a.txt", "\xE2\x99\xA5"}}, "014-a.txt:1: '\xE2\x99\xA5' is a control code"},
      {"unknown code", K::Help, {{"014-a.txt", "T\n{b}"}}, "014-a.txt:2: unknown code {b}"},
      {"lone closing brace", K::Help, {{"014-a.txt", "T\na}b"}}, "014-a.txt:2: lone '}'"},
      {"unclosed code", K::Document, {{"d.txt", doc("a{i")}}, "d.txt:2: '{' without its '}'"},
      {"bad UTF-8", K::Document, {{"d.txt", doc("\xC3")}}, "d.txt:2: not valid UTF-8"},

      // Documents.
      {"document line at 65", K::Document, {{"d.txt", doc("{h}\xE2\x95\x90{h}" + x(64))}}, nullptr},
      {"document line at 66", K::Document, {{"d.txt", doc("ab\n" + x(66))}}, "d.txt:3: line is 66 columns"},
      {"250 pages", K::Document, {{"d.txt", lines(250, "@page")}}, nullptr},
      {"251 pages", K::Document, {{"d.txt", "pro\n" + lines(251, "@page")}}, "d.txt:252: more than 250 pages"},
      {"249 lines make 250", K::Document, {{"d.txt", doc(lines(249, "a"))}}, nullptr},
      {"250 lines make 251", K::Document, {{"d.txt", doc(lines(249, "a") + "@print-end")}},
       "d.txt:251: the page begun at line 1 has more than 250 lines"},
      {"16000 bytes", K::Document, {{"d.txt", doc(lines(200, x(60)) + "@page\n" + lines(57, x(60)) + x(59))}}, nullptr},
      {"16001 bytes", K::Document, {{"d.txt", doc(lines(200, x(60)) + "@page\n" + lines(57, x(60)) + x(60))}},
       "d.txt:260: document is 16001 bytes"},
      {"no page", K::Document, {{"d.txt", "only prologue\n"}}, "d.txt:1: no @page line"},
      {"highlight left open", K::Document, {{"d.txt", doc("{h}\xE2\x95\x90\nnext")}},
       "d.txt:2: highlighted run not closed"},
      {"high glyph outside a run", K::Document, {{"d.txt", doc("caf\xC3\xA9")}},
       "d.txt:2: '\xC3\xA9' shows in a document only inside a highlighted run"},
      {"plain letter inside a run", K::Document, {{"d.txt", doc("{h}a{h}")}},
       "d.txt:2: 'a' inside a highlighted run would show as '\xC3\x9F'"},
      {"code inside a run", K::Document, {{"d.txt", doc("{h}\xE2\x95\x90{i}{h}")}}, "d.txt:2: {i} inside a highlighted run"},
      {"right arrow ends a document", K::Document, {{"d.txt", doc("\xE2\x86\x92")}}, "d.txt:2: '\xE2\x86\x92' is the document end"},
      {"print end in the prologue", K::Document, {{"d.txt", "@print-end\n@page"}}, "d.txt:1: @print-end before the first"},
      {"misspelt directive", K::Document, {{"d.txt", doc("@pgae")}}, "d.txt:2: unknown directive @pgae"},
  };
}

TEST(Limits, EachRuleAcceptsItsBoundaryAndRejectsPastIt) {
  for (const LimitCase& c : cases()) {
    SCOPED_TRACE(c.name);
    Diagnostics diagnostics;
    bool compiled = false;
    if (c.kind == Kind::Help) {
      compiled = compile_help(c.files, *parse_topic_list(c.required), diagnostics).has_value();
    } else {
      compiled = compile_document(c.files.front(), diagnostics).has_value();
    }
    const std::vector<std::string> got = messages(diagnostics);
    if (c.expected == nullptr) {
      EXPECT_TRUE(compiled);
      EXPECT_TRUE(got.empty()) << testing::PrintToString(got);
      continue;
    }
    EXPECT_FALSE(compiled);
    ASSERT_EQ(got.size(), 1u) << testing::PrintToString(got);
    EXPECT_TRUE(got[0].starts_with(c.expected)) << got[0];
  }
}

}  // namespace
}  // namespace temperix::datatool
