#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/scripted/scripted_platform.h"
#include "model/record_fixtures.h"
#include "shell/application.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

// Main menu A loads the record file first and starts no assessment when the
// file is full, damaged or unreadable, or when its record could not be saved;
// the script ends inside the message or the form.
TEST(CapacityCheck, MainMenuARefusesAFullOrDamagedFile) {
  auto damaged = testing::record_file_of(250);
  damaged[0] = 0xFF;
  struct Case {
    const char* what;
    std::function<void(ScriptedPlatform&)> arrange;
    std::string message;  // empty: the assessment goes on
  };
  const Case cases[] = {
      {"249 records", [](ScriptedPlatform& p) { p.set_file("FILE.PRF", testing::record_file_of(249)); }, ""},
      {"no file", [](ScriptedPlatform&) {}, ""},
      {"250 records", [](ScriptedPlatform& p) { p.set_file("FILE.PRF", testing::record_file_of(250)); },
       "     Assessment records are full...Press any key     "},
      {"damaged", [&](ScriptedPlatform& p) { p.set_file("FILE.PRF", damaged); },
       "         FILE.PRF is damaged...Press any key         "},
      {"unreadable",
       [](ScriptedPlatform& p) {
         p.set_file("FILE.PRF", testing::record_file_of(1));
         p.fail_file_call(FileCall::OpenRead, 2, FileError::NoPermission);  // the first is PRINTER.INT's
       },
       "     FILE.PRF could not be read...Press any key      "},
      {"a file that may not be written",
       [](ScriptedPlatform& p) {
         p.set_file("FILE.PRF", testing::record_file_of(1));
         p.fail_file_call(FileCall::BeginReplace, 1, FileError::ReadOnly);
       },
       "     Nothing can be saved: FILE.PRF is read-only     "},
      {"a read-only disk without a lock file",
       [](ScriptedPlatform& p) {
         p.set_file("FILE.PRF", testing::record_file_of(1));
         p.fail_file_call(FileCall::Lock, 1, FileError::ReadOnly);
         p.fail_file_call(FileCall::Lock, 2, FileError::ReadOnly);
       },
       "     Nothing can be saved: FILE.PRF is read-only     "},
      {"a lock file that cannot be made",
       [](ScriptedPlatform& p) {
         p.fail_file_call(FileCall::Lock, 1, FileError::NoPermission);
         p.fail_file_call(FileCall::Lock, 2, FileError::NoPermission);
       },
       "Nothing can be saved: FILE.PRF.lock cannot be opened "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform p;
    c.arrange(p);
    Application app(p.platform());
    p.key(' ').key('a');
    testing::run_script([&] { app.run(); });
    if (c.message.empty()) {
      EXPECT_TRUE(p.tones().empty());
      EXPECT_EQ(p.text(4, 16, 10), "Enter your") << "the personal data form opens";
    } else {
      EXPECT_EQ(p.text(7, 8, 53), c.message);
      EXPECT_EQ(p.tones(), std::vector<Tone>{kBeepTone});
      EXPECT_EQ(app.console.help_topic, 28);
    }
  }
}

TEST(CapacityCheck, AnyKeyClosesTheFullMessageAndTheMenuIsDrawnAgain) {
  ScriptedPlatform p;
  p.set_file("FILE.PRF", testing::record_file_of(250));
  Application app(p.platform());
  p.key(' ').key('A').key('x');
  testing::run_script([&] { app.run(); });
  EXPECT_EQ(testing::dump(p, 7, 7, 13, 55), "|              A: Assessment              |");
  EXPECT_EQ(app.console.help_topic, 14);
}

}  // namespace
}  // namespace temperix
