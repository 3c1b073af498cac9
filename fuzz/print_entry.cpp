#include <algorithm>
#include <vector>

#include "platform/ascii_keys.h"
#include "checked_screen.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "model/document_format.h"
#include "printing/printing.h"

namespace temperix::fuzz {
namespace {

constexpr Key kEnter{0x0D, scan::Enter};
constexpr Key kPrintOn{'a', scan::A};
constexpr Key kGiveUp{'b', scan::B};
// Hostile margins can make sheets of mostly line ends from a short
// document; past this the person stops the job, which keeps most runs short.
constexpr std::size_t kLongPrint = 1u << 14;

}  // namespace

void printing(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::size_t setup_size = std::min<std::size_t>(data[0] % 10u, size - 2);
  const std::uint8_t control = data[1 + setup_size];
  const std::uint8_t* document = data + 2 + setup_size;

  ScriptedPlatform p;
  p.set_file("PRINTER.INT", std::vector<std::uint8_t>(data + 1, data + 1 + setup_size));
  p.set_file("INTJ.PRF", std::vector<std::uint8_t>(document, data + size));
  CheckedScreen screen(p);
  Console console(screen.platform());
  DocumentBuffer buffer;
  ProfileDocument doc(p, buffer);
  PrinterSetup setup;
  setup.read_from(p);
  AssessmentRecord record = AssessmentRecord::start_values();
  record.document_index = 1;
  Printing printing(console, doc, setup, record);

  // The control byte: how many sheets get paper (bits 0-5), an Esc and
  // printing on part way (bit 6), a printer out of paper once (bit 7).
  if ((control & 0x40u) != 0) p.key_after_printed(37u * control, kEsc);
  if ((control & 0x40u) != 0) p.key_after_printed(37u * control, kPrintOn);
  if ((control & 0x80u) != 0) p.fail_send(13u * control, printer_status::OutOfPaper);
  p.key_after_printed(kLongPrint, kEsc);
  p.key_after_printed(kLongPrint, kGiveUp);
  for (int sheet = 0; sheet <= (control & 0x3F); ++sheet) p.ticks(1).key(kEnter);
  if ((control & 0x80u) != 0) p.ticks(1).key(kPrintOn);
  p.ticks(1).key(kEsc).ticks(1).key(kEsc);

  bool returned = true;
  try {
    printing.print_document();
  } catch (const ScriptEnded&) {
    returned = false;
  }

  // Sheets are the document's printable bytes, spaces, line ends and the
  // fixed header and footer: nothing of the document's marks or codes.
  for (const std::uint8_t b : p.printed())
    TEMPERIX_FUZZ_CHECK(b == 0x0D || b == 0x0A || (b >= 0x14 && b <= 0x7E && b != mark::PageMark));
  if (!returned) return;
  TEMPERIX_FUZZ_CHECK(p.jobs_begun() == p.jobs_ended() + p.jobs_abandoned());
  for (int r = 1; r <= 17; ++r)
    for (int c = 2; c <= 66; ++c) TEMPERIX_FUZZ_CHECK(p.read(r, c).ch == ' ');
}

}  // namespace temperix::fuzz
