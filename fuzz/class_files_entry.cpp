#include <string_view>

#include "cli/export_format.h"
#include "cli/record_import.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "model/hand_in_format.h"
#include "model/record_check.h"

namespace temperix::fuzz {

// A file handed in is taken only when every field holds; what is taken
// passes the record check and is written back as the same file.
void hand_in(const std::uint8_t* data, std::size_t size) {
  const ReadHandIn got = read_hand_in({data, size});
  if (!got.fault.empty()) return;
  TEMPERIX_FUZZ_CHECK(check_record(got.hand_in.record) == RecordFault::None);
  TEMPERIX_FUZZ_CHECK(valid_login(got.hand_in.login_name()));
  const HandInText again = hand_in_text(got.hand_in);
  TEMPERIX_FUZZ_CHECK(again.size == size && std::equal(data, data + size, again.view().begin()));
}

// An export's text is taken whole or not at all; the records taken pass the
// record check, and exported again they come back the same.
void import(const std::uint8_t* data, std::size_t size) {
  const ImportedRecords got = import_records({reinterpret_cast<const char*>(data), size});
  if (!got.error.empty()) {
    TEMPERIX_FUZZ_CHECK(got.records.empty());
    return;
  }
  for (const AssessmentRecord& r : got.records) TEMPERIX_FUZZ_CHECK(check_record(r) == RecordFault::None);
  TEMPERIX_FUZZ_CHECK(import_records(export_csv(got.records)).records == got.records);
  TEMPERIX_FUZZ_CHECK(import_records(export_json(got.records)).records == got.records);
}

}  // namespace temperix::fuzz
