#include "cli/shown_path.h"

#include <gtest/gtest.h>

namespace temperix {
namespace {

// As `ls` shows such names, and as a shell reads them back.
TEST(ShownPath, ControlBytesEscapedAndTheRestQuoted) {
  const struct {
    std::string_view path;
    std::string_view shown;
  } cases[] = {
      {"/home/ann/records", "/home/ann/records"},
      {"/srv/it's mine/caf\xc3\xa9", "/srv/it's mine/caf\xc3\xa9"},
      {"esc \x1b]0;PWNED\x07", "'esc '$'\\033'']0;PWNED'$'\\a'"},
      {"a\nb", "'a'$'\\n''b'"},
      {"tab\there", "'tab'$'\\t''here'"},
      {"del\x7fx", "'del'$'\\177''x'"},
      {"bad\xe9", "'bad'$'\\351'"},
      {"c1 \xc2\x9b" "2J", "'c1 '$'\\302\\233''2J'"},
      {"overlong \xc0\xaf", "'overlong '$'\\300\\257'"},
      {"it's\x1b", "'it'\\''s'$'\\033'"},
      {"\x0c", "$'\\f'"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_path(c.path), c.shown) << c.path;
}

}  // namespace
}  // namespace temperix
