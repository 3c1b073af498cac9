#include <vector>

#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "model/record_file.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix::fuzz {
namespace {

AssessmentRecord new_record() {
  AssessmentRecord r = AssessmentRecord::start_values();
  set_field_text(r.first_name, "Fuzz");
  r.document_index = 7;
  return r;
}

void every_operation(const std::uint8_t* data, std::size_t size, bool in_place) {
  ScriptedPlatform p;
  p.set_file("FILE.PRF", std::vector<std::uint8_t>(data, data + size));
  p.save_in_place(in_place);
  if (in_place) p.set_journal("FILE.PRF", std::vector<std::uint8_t>(data, data + size));
  DocumentBuffer buffer;
  buffer.bytes.fill(0xEE);
  RecordFile records(p, buffer);

  const RecordStatus loaded = records.load_record_file();
  TEMPERIX_FUZZ_CHECK(loaded == RecordStatus::Ok || loaded == RecordStatus::Damaged);
  TEMPERIX_FUZZ_CHECK(records.loaded() == (loaded == RecordStatus::Ok));
  const std::vector<std::uint8_t> before = *p.file("FILE.PRF");
  if (loaded != RecordStatus::Ok) {
    TEMPERIX_FUZZ_CHECK(records.append_record(new_record()) == RecordStatus::Damaged);
    TEMPERIX_FUZZ_CHECK(records.erase_all_records() == RecordStatus::Damaged);
    TEMPERIX_FUZZ_CHECK(*p.file("FILE.PRF") == before);
    return;
  }

  const std::uint16_t count = records.record_count();
  TEMPERIX_FUZZ_CHECK(count <= RecordFile::kMaxRecords);
  // What the browser reads of every slot it lists.
  for (std::uint16_t s = 1; s <= RecordFile::kSlotCount; ++s) {
    const AssessmentRecord r = records.slot(s);
    TEMPERIX_FUZZ_CHECK(field_text(r.first_name).size() <= 13 && field_text(r.last_name).size() <= 13);
  }

  const RecordStatus appended = records.append_record(new_record());
  if (count == RecordFile::kMaxRecords) {
    TEMPERIX_FUZZ_CHECK(appended == RecordStatus::Full && *p.file("FILE.PRF") == before);
  } else {
    TEMPERIX_FUZZ_CHECK(appended == RecordStatus::Ok);
    TEMPERIX_FUZZ_CHECK(p.file("FILE.PRF")->size() == kDocumentBufferSize);
    TEMPERIX_FUZZ_CHECK(records.record_count() == count + 1);
    TEMPERIX_FUZZ_CHECK(records.slot(records.record_count()) == new_record());
  }

  // Erasing the first moves the rest down and the blank slot behind them.
  const std::uint16_t stored = records.record_count();
  TEMPERIX_FUZZ_CHECK(records.erase_record_slot(1) == RecordStatus::Ok);
  TEMPERIX_FUZZ_CHECK(records.load_record_file() == RecordStatus::Ok && records.record_count() == stored - 1);
  TEMPERIX_FUZZ_CHECK(records.slot(stored) == blank_slot());
  if (appended == RecordStatus::Ok && stored > 1) TEMPERIX_FUZZ_CHECK(records.slot(stored - 1) == new_record());

  TEMPERIX_FUZZ_CHECK(records.erase_all_records() == RecordStatus::Ok);
  TEMPERIX_FUZZ_CHECK(records.load_record_file() == RecordStatus::Ok && records.record_count() == 0);
  TEMPERIX_FUZZ_CHECK(p.locks_held() == 0 && p.replacements_open() == 0);
}

}  // namespace

void record_file(const std::uint8_t* data, std::size_t size) {
  // Saved through a replacement, and in place with the same bytes as the
  // lock's journal too, which no hostile file makes whole.
  for (const bool in_place : {false, true}) every_operation(data, size, in_place);
}

}  // namespace temperix::fuzz
