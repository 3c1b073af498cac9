#include <algorithm>
#include <vector>

#include "console/console.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "help/help_window.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix::fuzz {

void help(const std::uint8_t* data, std::size_t size) {
  const std::uint16_t topic = size > 0 ? data[0] : 0;
  const std::size_t index_size = size > 1 ? std::min<std::size_t>(data[1], size - 2) : 0;
  const std::uint8_t* index = data + std::min<std::size_t>(size, 2);
  ScriptedPlatform p;
  p.set_file("HELP.INX", std::vector<std::uint8_t>(index, index + index_size));
  p.set_file("HELP.TXT", std::vector<std::uint8_t>(index + index_size, data + size));

  Console console(p.platform());
  HelpWindow window(console);
  console.connect_help(window);
  console.help_topic = topic;
  for (int i = 0; i < 12; ++i) p.key(Key{0, scan::Down});
  for (int i = 0; i < 3; ++i) p.key(Key{0, scan::Up});
  p.key(Key{0x1B, scan::Esc});
  const CellBuffer before = p.cells();
  bool closed = true;
  try {
    window.open_help();
  } catch (const ScriptEnded&) {
    closed = false;
  }
  TEMPERIX_FUZZ_CHECK(closed);  // on the Esc at the end of the keys

  TEMPERIX_FUZZ_CHECK(p.script_done());
  const HelpText& text = window.text();
  for (std::uint16_t k = 0; k <= text.line_count() + 1; ++k) (void)text.line(k);
  // Every cell put back exactly, however wide the lines.
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) TEMPERIX_FUZZ_CHECK(before.read(r, c) == p.cells().read(r, c));
}

}  // namespace temperix::fuzz
