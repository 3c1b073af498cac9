#include "data/help_topics.h"
#include "lines/line_mode.h"
#include "model/assessment_result.h"
#include "model/document_index.h"
#include "model/fixed_messages.h"

namespace temperix {
namespace {

// The index of a letter typed for a page: A is page 1.
int page_of(const LineMode::Reply& reply) {
  if (const int n = reply.number(); n >= 0) return n;
  const std::uint8_t letter = reply.letter();
  return letter != 0 ? letter - 'A' + 1 : -1;
}

bool has_letter(std::string_view text) {
  for (const char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

}  // namespace

void LineMode::profile_choices() {
  const std::uint16_t type_index = current_record.document_index;
  if (!is_type_index(type_index)) return;
  const std::string_view type = kTypeNameTable[type_index];
  const std::string_view temperament = kTypeNameTable[temperament_index(type_index)].substr(0, 2);
  std::array<LineText, 5> lines;
  lines[0].add("A: View ").add(type).add(" Profiles");
  lines[1].add("B: View ").add(temperament).add(" Profiles");
  lines[2].add("C: Print ").add(type).add(" Profiles");
  lines[3].add("D: Print ").add(temperament).add(" Profiles");
  lines[4].add("E: View Assessment Graph");
  std::array<std::string_view, 5> choices{};
  for (std::size_t i = 0; i < lines.size(); ++i) choices[i] = lines[i].view();
  LineText title;
  title.add("Profile choices for ").add(type);
  const std::string_view person = field_text(current_record.last_name);
  if (has_letter(person)) title.add(", ").add(field_text(current_record.first_name)).add(' ').add(person);
  for (;;) {
    switch (choose(title.view(), choices, 'E', "goes back", help_topic::ProfileChoices)) {
      case 'A': view_document(type_index); break;
      case 'B': view_document(temperament_index(type_index)); break;
      case 'C': print_document(type_index); break;
      case 'D': print_document(temperament_index(type_index)); break;
      case 'E':
        if (graph_unavailable_) notice(message::GraphUnavailable, help_topic::GraphUnavailable);
        else show_summary();
        break;
      default: return;
    }
  }
}

void LineMode::view_document(std::uint16_t index) {
  if (document_.load_document(index) != DocumentStatus::Loaded || !document_.has_pages(1)) {
    notice(document_unavailable_message(index), help_topic::ProfileChoices);
    return;
  }
  const int last = document_.page_count() - 1;
  for (;;) {
    document_.set_current_page(0);
    document_.split_page_lines();
    LineText title;
    say(title.add_shown(document_.text_at(document_.line_start(0))));
    for (int page = 1; page <= last; ++page) {
      document_.set_current_page(static_cast<std::uint16_t>(page));
      document_.split_page_lines();
      LineText line;
      say(line.add_number(page).add(": ").add_shown(document_.text_at(document_.line_start(0))));
    }
    LineText prompt;
    if (last >= 1) prompt.add("Choose a page, 1 to ").add_number(last).add(" (x goes back)");
    else prompt.add("This profile has no pages (x goes back)");
    int chosen = 0;
    while (chosen == 0) {
      const Reply reply = ask(prompt);
      if (reply.leaves()) return;
      if (reply.kind == Reply::Kind::Help) {
        show_help(help_topic::ProfileIndex);
        continue;
      }
      const int page = page_of(reply);
      if (page >= 1 && page <= last) chosen = page;
      else refuse(reply, "That is not one of the pages.");
    }
    view_page(static_cast<std::uint16_t>(chosen));
  }
}

void LineMode::view_page(std::uint16_t page) {
  const int last = document_.page_count() - 1;
  for (;;) {
    document_.set_current_page(page);
    document_.split_page_lines();
    // The empty lines at the page's end are not read out.
    std::uint16_t lines = document_.line_count();
    for (; lines > 0; --lines) {
      LineText line;
      line.add_shown(document_.text_at(document_.line_start(static_cast<std::uint16_t>(lines - 1))));
      if (line.view().find_first_not_of(' ') != std::string_view::npos) break;
    }
    for (std::uint16_t k = 0; k < lines; ++k) {
      LineText line;
      say(line.add_shown(document_.text_at(document_.line_start(k))));
    }
    LineText prompt;
    prompt.add("Page ").add_number(page).add(" of ").add_number(last);
    if (page < last) prompt.add(": Enter for page ").add_number(page + 1).add(", a page number, or x for the list");
    else prompt.add(", the last: a page number, or x for the list");
    bool next = false;
    while (!next) {
      const Reply reply = ask(prompt);
      if (reply.leaves()) return;
      if (reply.kind == Reply::Kind::Help) {
        show_help(help_topic::DocumentViewer);
        continue;
      }
      if (reply.kind == Reply::Kind::Empty || reply.is("more")) {
        if (page < last) {
          ++page;
          next = true;
        } else {
          say("This is the last page.");
        }
        continue;
      }
      const int chosen = page_of(reply);
      if (chosen >= 1 && chosen <= last) {
        page = static_cast<std::uint16_t>(chosen);
        next = true;
      } else {
        refuse(reply, "That is not one of the pages.");
      }
    }
  }
}

void LineMode::print_document(std::uint16_t index) {
  const std::uint16_t kept = current_record.document_index;
  current_record.document_index = index;
  sheets_.print_document(channel_);
  current_record.document_index = kept;
}

void LineMode::choose_type() {
  make_anonymous(current_record);
  std::array<LineText, document_index::LastType> lines;
  std::array<std::string_view, document_index::LastType> choices{};
  for (std::uint16_t t = document_index::FirstType; t <= document_index::LastType; ++t) {
    LineText& line = lines[t - 1u];
    line.add(static_cast<char>('A' + t - 1)).add(": ").add(kTypeNameTable[t]).add(", ");
    line.add(kTypeNameTable[temperament_index(t)].substr(0, 2));
    choices[t - 1u] = line.view();
  }
  const std::uint8_t letter = choose("Choose a type, with its temperament", choices, 'P', "goes back", help_topic::TypeChooser);
  current_record.document_index = letter == 0 ? std::uint16_t{0} : static_cast<std::uint16_t>(letter - 'A' + 1);
}

void LineMode::browse_profiles() {
  switch (browse_records(false)) {
    case Browsed::Cancelled: return;
    case Browsed::AnyType:
      choose_type();
      if (current_record.document_index == 0) return;
      profile_choices();
      return;
    case Browsed::RecordChosen:
      if (!is_type_index(current_record.document_index)) {
        notice(as_view(message::RecordDamaged), help_topic::RecordBrowser);
        return;
      }
      profile_choices();
      return;
  }
}

}  // namespace temperix
