#pragma once
#include <cstdint>

#include "console/console.h"
#include "model/assessment_record.h"
#include "model/record_file.h"

namespace temperix {

enum class BrowseResult : std::uint8_t { RecordChosen = 0, AnyType = 1, Cancelled = 9 };
enum class BrowsePurpose : std::uint8_t { Profiles, Erase };

// Told by the browser whether the profiles it leads to have a graph to show:
// a stored record has one, any type chosen without a person has none.
class GraphAvailability {
 public:
  virtual ~GraphAvailability() = default;
  virtual void set_graph_available(bool available) = 0;
};

// The stored records ten to a page in a framed list, picked by row letter:
// for the profile choices, or in erase mode for the records menu.
class RecordBrowser {
 public:
  static constexpr std::uint16_t kPageCount = RecordFile::kMaxRecords / 10;

  RecordBrowser(Console& console, RecordFile& records, AssessmentRecord& current_record, GraphAvailability& graph)
      : console_(console), records_(records), current_(current_record), graph_(graph) {}
  RecordBrowser(const RecordBrowser&) = delete;
  RecordBrowser& operator=(const RecordBrowser&) = delete;

  // Loads the file afresh and opens on the first page. RecordChosen has
  // copied the slot into the current record and left the image loaded.
  // A file that cannot be read is reported and gives Cancelled. To erase,
  // Z is refused and a chosen record is not shown on the person line.
  BrowseResult browse_records(BrowsePurpose purpose = BrowsePurpose::Profiles);

  [[nodiscard]] std::uint16_t chosen_slot() const { return chosen_slot_; }
  [[nodiscard]] std::uint16_t page_index() const { return page_index_; }

 private:
  void draw_screen();
  void list_page();
  void show_page_counter();
  void show_page_legend(std::uint16_t context);
  // Whether the record was taken; otherwise the browser waits on.
  bool pick(std::uint8_t letter);
  BrowseResult browse();
  [[nodiscard]] bool erasing() const { return purpose_ == BrowsePurpose::Erase; }

  Console& console_;
  RecordFile& records_;
  AssessmentRecord& current_;
  GraphAvailability& graph_;
  BrowsePurpose purpose_ = BrowsePurpose::Profiles;
  std::uint16_t page_index_ = 0;
  std::uint16_t chosen_slot_ = 0;
};

}  // namespace temperix
