#pragma once
#include <array>
#include <cstdint>

#include "console/console.h"
#include "model/assessment_record.h"
#include "model/profile_document.h"
#include "profiles/document_viewer.h"
#include "scoring/result_display.h"

namespace temperix {

// Prints the profile of the current record's document index; arrives with
// the printing subsystem.
class ProfilePrinter {
 public:
  virtual ~ProfilePrinter() = default;
  virtual void print_document() = 0;
};

// The menu a result leads to: view or print the type's and the temperament's
// profiles, or see the graph again; and the chooser of any of the sixteen types.
class ProfileChoices {
 public:
  ProfileChoices(Console& console, ProfileDocument& document, ResultDisplay& results, AssessmentRecord& record)
      : console_(console), document_(document), results_(results), record_(record), viewer_(console, document) {}

  void connect_printer(ProfilePrinter& printer) { printer_ = &printer; }

  // Until Esc; the record's document index is 1 to 16.
  void profile_choices(bool graph_unavailable);
  // Makes the record anonymous; its document index becomes 1 to 16, or 0 on Esc.
  void choose_type();

  [[nodiscard]] std::uint16_t temperament_index() const { return temperament_index_; }

 private:
  void draw_menu();
  void view(std::uint16_t index);
  void print(std::uint16_t index);
  void show_graph();
  void clear_areas();

  Console& console_;
  ProfileDocument& document_;
  ResultDisplay& results_;
  AssessmentRecord& record_;
  DocumentViewer viewer_;
  ProfilePrinter* printer_ = nullptr;
  std::uint16_t temperament_index_ = 0;
  // The menu's lines, the type's and temperament's letters written in.
  std::array<std::array<char, 46>, 4> choice_lines_{};
};

}  // namespace temperix
