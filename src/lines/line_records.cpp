#include "data/help_topics.h"
#include "lines/line_mode.h"
#include "model/report_sheets.h"
#include "model/fixed_messages.h"
#include "model/record_status.h"

namespace temperix {
namespace {

constexpr int kPerPage = 10;

}  // namespace

LineMode::Browsed LineMode::browse_records(bool erase) {
  const std::uint16_t topic = erase ? help_topic::EraseBrowser : help_topic::RecordBrowser;
  graph_unavailable_ = false;
  const RecordStatus status = records_.load_record_file();
  if (status != RecordStatus::Ok) {
    notice(record_message(RecordAction::Load, status), topic);
    return Browsed::Cancelled;
  }
  const int count = records_.record_count();
  int first = 1;
  for (;;) {
    say(erase ? "Choose a record to PERMANENTLY ERASE" : "Records");
    const int last = first + kPerPage - 1 < count ? first + kPerPage - 1 : count;
    if (count == 0) {
      say("No records are stored.");
    } else {
      LineText heading;
      say(heading.add("Records ").add_number(first).add(" to ").add_number(last).add(" of ").add_number(count).add(':'));
      for (int slot = first; slot <= last; ++slot) {
        const AssessmentRecord r = records_.slot(static_cast<std::uint16_t>(slot));
        LineText line;
        line.add_number(slot).add(": ").add(field_text(r.first_name)).add(' ').add(field_text(r.last_name));
        line.add(", ").add(field_text(r.age)).add(", ").add(field_text(r.sex)).add(", ");
        say(line.add(field_text(r.shown_type)));
      }
    }
    LineText prompt;
    prompt.add(count == 0 ? "No record to choose" : "Choose a record by its number");
    if (last < count) prompt.add(", N for the next ten");
    if (first > 1) prompt.add(", P for the ten before");
    if (!erase) prompt.add(", Z for any type");
    prompt.add(" (x goes back)");
    bool listed = false;
    while (!listed) {
      const Reply reply = ask(prompt);
      if (reply.leaves()) return Browsed::Cancelled;
      if (reply.kind == Reply::Kind::Help) {
        show_help(topic);
        continue;
      }
      const std::uint8_t letter = reply.letter();
      const int number = reply.number();
      if (letter == 'N' && last < count) {
        first += kPerPage;
        listed = true;
      } else if (letter == 'P' && first > 1) {
        first -= kPerPage;
        listed = true;
      } else if (letter == 'Z') {
        if (erase) {
          notice(message::ZRefused, topic);
          continue;
        }
        graph_unavailable_ = true;
        return Browsed::AnyType;
      } else if (number >= 1) {
        if (number > count) {
          notice(message::FileEmpty, help_topic::FileEmpty);
          continue;
        }
        chosen_slot_ = static_cast<std::uint16_t>(number);
        current_record = records_.slot(chosen_slot_);
        return Browsed::RecordChosen;
      } else if (letter == 'N' || letter == 'P') {
        refuse(reply, letter == 'N' ? "These are the last records." : "These are the first records.");
      } else {
        refuse(reply, "That is not one of the choices.");
      }
    }
  }
}

void LineMode::records_menu() {
  constexpr std::string_view kChoices[] = {"A: Erase a Record", "B: Erase ALL Records", "C: Print a Class Report"};
  for (;;) {
    switch (choose("Records menu", kChoices, 'C', "goes back", help_topic::RecordsMenu)) {
      case 'A': erase_records(); break;
      case 'B':
        if (erase_all()) return;
        break;
      case 'C': print_class_report(); break;
      default: return;
    }
  }
}

void LineMode::erase_records() {
  for (;;) {
    if (browse_records(true) != Browsed::RecordChosen) return;
    const MessageText question = erase_question(current_record);
    if (!confirm(as_view(question), help_topic::EraseBrowser, false)) continue;
    const RecordStatus status = records_.erase_record_slot(chosen_slot_);
    if (status != RecordStatus::Ok) notice(record_message(RecordAction::Erase, status), help_topic::EraseBrowser);
    else say("The record is erased.");
  }
}

bool LineMode::erase_all() {
  if (!confirm(message::EraseAll, help_topic::EraseAll, false)) return false;
  if (!confirm(message::EraseAllAgain, help_topic::EraseAll, false)) return false;
  const RecordStatus status = records_.erase_all_records();
  if (status != RecordStatus::Ok) notice(record_message(RecordAction::EraseAll, status), help_topic::EraseAll);
  else say("All records are erased.");
  return true;
}

void LineMode::print_class_report() {
  const RecordStatus status = records_.load_record_file();
  if (status != RecordStatus::Ok) {
    notice(record_message(RecordAction::Load, status), help_topic::ClassReport);
    return;
  }
  if (records_.record_count() == 0) {
    notice(message::FileEmpty, help_topic::ClassReport);
    return;
  }
  class_report_.clear();
  for (std::uint16_t s = 1; s <= records_.record_count(); ++s) class_report_.add(records_.slot(s));
  class_report_.set_date(now());
  temperix::print_class_report(channel_, printer_setup_, class_report_);
}

}  // namespace temperix
