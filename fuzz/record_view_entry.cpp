#include <vector>

#include "platform/ascii_keys.h"
#include "checked_screen.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "records/record_browser.h"
#include "scoring/result_display.h"

namespace temperix::fuzz {
namespace {

constexpr std::size_t kKeyBytes = 8;

// The browser's keys, a byte each: paging, picking, Z, and others.
Key key_of(std::uint8_t b) {
  switch (b % 8) {
    case 0: return Key{0, scan::PgDn};
    case 1: return Key{0, scan::PgUp};
    case 2: return Key{'Z', 0x2C};
    case 3: return Key{' ', scan::Space};
    default: return Key{static_cast<std::uint8_t>('A' + b / 8 % 10), 0};
  }
}

TypeCode type_of(const std::array<std::uint8_t, 5>& field) { return {field[0], field[1], field[2], field[3]}; }

bool frame_line(const ScriptedPlatform& p, int row, int left, int right, std::uint8_t ch) {
  for (int c = left; c <= right; ++c)
    if (p.read(row, c).ch != ch) return false;
  return true;
}

}  // namespace

// The bytes as FILE.PRF; their last eight also choose the browser's keys.
// Every page the keys reach is listed, and a picked record's graph drawn.
void record_view(const std::uint8_t* data, std::size_t size) {
  ScriptedPlatform p;
  p.set_file("FILE.PRF", std::vector<std::uint8_t>(data, data + size));
  CheckedScreen screen(p);
  Console console(screen.platform());
  DocumentBuffer buffer;
  RecordFile records(p, buffer);
  AssessmentRecord current = AssessmentRecord::start_values();
  struct : GraphAvailability {
    void set_graph_available(bool) override {}
  } graph;
  RecordBrowser browser(console, records, current, graph);
  ResultDisplay results(console);

  for (std::size_t i = size > kKeyBytes ? size - kKeyBytes : 0; i < size; ++i) p.key(key_of(data[i]));
  p.key(kEsc);
  // Whenever the list waits for a key, its frame stands.
  bool listing = true;
  p.before_each_key = [&] {
    if (!listing || p.read(16, 18).ch != 'P') return;
    TEMPERIX_FUZZ_CHECK(frame_line(p, 3, 17, 50, 0xCD) && frame_line(p, 14, 17, 50, 0xCD));
  };
  BrowseResult result = BrowseResult::Cancelled;
  try {
    result = browser.browse_records();
  } catch (const ScriptEnded&) {
    return;
  }
  if (result != BrowseResult::RecordChosen) return;
  TEMPERIX_FUZZ_CHECK(browser.chosen_slot() >= 1 && browser.chosen_slot() <= records.record_count());

  listing = false;
  Scoring stored;
  stored.scores = current.scores;
  stored.raw_type = type_of(current.raw_type);
  stored.resolved_type = type_of(current.resolved_type);
  stored.document_index = current.document_index;
  bool graph_checked = false;
  p.before_each_key = [&] {
    // The strength graph's frame and grid, whatever the counts: bars stay inside.
    TEMPERIX_FUZZ_CHECK(frame_line(p, 3, 41, 65, 0xC4) && frame_line(p, 14, 41, 65, 0xC4));
    TEMPERIX_FUZZ_CHECK(p.read(3, 40).ch == 0xDA && p.read(3, 66).ch == 0xBF);
    graph_checked = true;
  };
  p.key(kEsc);
  try {
    results.show_graph_screen(stored, temperament_index(stored.document_index));
  } catch (const ScriptEnded&) {
  }
  TEMPERIX_FUZZ_CHECK(graph_checked);
}

}  // namespace temperix::fuzz
