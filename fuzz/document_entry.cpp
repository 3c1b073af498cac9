#include <algorithm>
#include <vector>

#include "console/text_screen.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "model/profile_document.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix::fuzz {

void document(const std::uint8_t* data, std::size_t size) {
  ScriptedPlatform p;
  p.set_file("TEST.PRF", std::vector<std::uint8_t>(data, data + size));
  DocumentBuffer buffer;
  ProfileDocument doc(p, buffer);
  TextScreen text(p);

  const DocumentStatus status = doc.load_document(0);
  TEMPERIX_FUZZ_CHECK((status == DocumentStatus::Loaded) == doc.loaded());
  if (!doc.loaded()) {
    TEMPERIX_FUZZ_CHECK(doc.page_count() == 0 && doc.text_at(doc.page_start()).empty());
    return;
  }
  const std::size_t read = std::min(size, kDocumentBufferSize);
  TEMPERIX_FUZZ_CHECK(doc.page_count() >= 1 && doc.page_count() <= kMaxPages);

  std::uint16_t previous_page = 0;
  for (std::uint16_t page = 0; page < doc.page_count(); ++page) {
    doc.set_current_page(page);
    doc.split_page_lines();
    const std::uint16_t start = doc.page_start();
    TEMPERIX_FUZZ_CHECK(start <= read && start > previous_page);
    previous_page = start;
    TEMPERIX_FUZZ_CHECK(doc.line_count() >= 1 && doc.line_count() <= kMaxPageLines);
    std::uint16_t previous_line = start;
    for (std::uint16_t k = 0; k < doc.line_count(); ++k) {
      const std::uint16_t line = doc.line_start(k);
      TEMPERIX_FUZZ_CHECK(line >= previous_line && line <= read);
      TEMPERIX_FUZZ_CHECK(k == 0 || line > previous_line);
      previous_line = line;
      // A screenful, as the viewer shows it.
      if (k < 17) (void)text.put_text(1 + k, doc.text_at(line));
    }
    TEMPERIX_FUZZ_CHECK(doc.text_at(doc.line_start(doc.line_count())).empty());
  }
}

}  // namespace temperix::fuzz
