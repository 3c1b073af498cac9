#include "console/legend_tables.h"
#include "console/choice_places.h"
#include "console/menu_box.h"
#include "data/help_topics.h"
#include "model/fixed_messages.h"
#include "shell/application.h"

namespace temperix {
namespace {


constexpr std::string_view kRecordsMenuChoices =
    "\x04" "A: Erase a Record\r"
    " \r"
    "\x04" "B: Erase ALL Records\r"
    " \r"
    "\x04" "C: Print a Class Report\r";

}  // namespace

void Application::draw_records_menu() {
  TextScreen& text = console.text;
  console.legend.set_attribute(attr::Normal);
  draw_menu_box(text);
  const std::uint8_t column = text.text_column();
  text.set_text_column(25);
  text.put_block(7, kRecordsMenuChoices);
  text.set_text_column(column);
  offer_choices(console.places, kMenuBoxInside, 7, 25, as_bytes(kRecordsMenuChoices), 'A', 'C');
  console.legend.show_context(legend::RecordsMenu);
  console.focus.at(7, 25);
}

void Application::records_menu() {
  console.text.clear_work_area();
  console.text.clear_legend_area();
  draw_records_menu();
  for (;;) {
    const Key key = console.menu_key(help_topic::RecordsMenu);
    if (key.scan == scan::Esc) {
      console.text.clear_work_area();
      console.text.clear_legend_area();
      return;
    }
    switch (console.menu_letter(key, 'C')) {
      case 'A':
        console.text.clear_work_area();
        console.text.clear_legend_area();
        erase_record();
        console.text.clear_work_area();
        console.text.clear_legend_area();
        break;
      case 'B':
        if (erase_all()) return;
        break;
      case 'C':
        console.text.clear_work_area();
        console.text.clear_legend_area();
        print_class_report();
        console.text.clear_work_area();
        console.text.clear_legend_area();
        break;
      default:
        continue;
    }
    draw_records_menu();
  }
}

void Application::erase_record() {
  for (;;) {
    const BrowseResult result = browser.browse_records(BrowsePurpose::Erase);
    console.text.clear_work_area();
    console.text.clear_legend_area();
    if (result != BrowseResult::RecordChosen) return;
    const MessageText question = erase_question(current_record);
    if (console.box.ask(as_view(question), help_topic::EraseBrowser) != BoxAnswer::Yes) continue;
    // The record is found again by its bytes, so one another copy of the
    // program moved meanwhile is still the one erased.
    const RecordStatus status = records.erase_record_slot(browser.chosen_slot());
    if (status != RecordStatus::Ok) {
      console.keys.beep();
      console.box.show_notice(record_message(RecordAction::Erase, status), help_topic::EraseBrowser);
    }
  }
}

void Application::print_class_report() {
  const RecordStatus status = records.load_record_file();
  if (status != RecordStatus::Ok) {
    console.keys.beep();
    console.box.show_notice(record_message(RecordAction::Load, status), help_topic::ClassReport);
    return;
  }
  if (records.record_count() == 0) {
    console.box.show_notice(message::FileEmpty, help_topic::FileEmpty);
    return;
  }
  class_report.clear();
  for (std::uint16_t s = 1; s <= records.record_count(); ++s) class_report.add(records.slot(s));
  class_report.set_date(now());
  console.help_topic = help_topic::ClassReport;
  printing.print_class_report(class_report);
}

bool Application::erase_all() {
  console.keys.beep();
  if (console.box.ask(message::EraseAll, help_topic::EraseAll) != BoxAnswer::Yes) return false;
  console.text.clear_work_area();
  console.text.clear_legend_area();
  console.keys.beep();
  if (console.box.ask(message::EraseAllAgain, help_topic::EraseAll) != BoxAnswer::Yes) return false;
  const RecordStatus status = records.erase_all_records();
  if (status != RecordStatus::Ok) {
    console.keys.beep();
    console.box.show_notice(record_message(RecordAction::EraseAll, status), help_topic::EraseAll);
  }
  return true;
}

}  // namespace temperix
