#include "lines/line_mode.h"

#include "data/help_topics.h"
#include "model/fixed_messages.h"
#include "version/version.h"

namespace temperix {
namespace {

// Answers read after the input ended, past which no screen is still
// leaving: every screen leaves at its first.
constexpr int kMostEnds = 200;

constexpr std::uint8_t upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 0x20) : c; }

}  // namespace

std::uint8_t LineMode::Reply::letter() const {
  if (kind != Kind::Text || text.size() != 1) return 0;
  const std::uint8_t c = upper(text[0]);
  return c >= 'A' && c <= 'Z' ? c : std::uint8_t{0};
}

int LineMode::Reply::number() const {
  if (kind != Kind::Text || text.empty() || text.size() > 3) return -1;
  int n = 0;
  for (const std::uint8_t c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool LineMode::Reply::is(std::string_view word) const {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upper(text[i]) != upper(static_cast<std::uint8_t>(word[i]))) return false;
  return true;
}

LineMode::LineMode(LineSystem system)
    : system_(system),
      records_(system.files, document_buffer_),
      document_(system.files, document_buffer_),
      channel_(*this, printer_setup_),
      sheets_(document_, printer_setup_, current_record, system.clock) {}

LineMode::Reply LineMode::ask(std::string_view prompt) {
  system_.output.prompt(prompt);
  const InputLine line = system_.input.read_line();
  if (system_.echo_answers && line.kind == InputLine::Kind::Text) system_.output.line(line.text);
  if (system_.echo_answers && line.kind == InputLine::Kind::TooLong) system_.output.blank();
  Reply reply;
  reply.text = line.text;
  switch (line.kind) {
    case InputLine::Kind::End:
      // A line end of our own, so that what follows starts a line.
      system_.output.blank();
      if (++ends_ > kMostEnds && end_process != nullptr) end_process(0);
      reply.kind = Reply::Kind::End;
      return reply;
    case InputLine::Kind::TooLong:
      reply.kind = Reply::Kind::TooLong;
      return reply;
    case InputLine::Kind::Text:
      break;
  }
  reply.kind = line.text.empty()                      ? Reply::Kind::Empty
               : reply.is("?") || reply.is("help")    ? Reply::Kind::Help
               : reply.is("x") || reply.is("esc")     ? Reply::Kind::Escape
                                                      : Reply::Kind::Text;
  return reply;
}

void LineMode::show_help(std::uint16_t topic) {
  help_.ensure_loaded(system_.files, topic);
  LineText line;
  line.add("Help: ").add_shown(help_.line(0));
  say(line);
  for (std::uint16_t k = 1; k <= help_.line_count(); ++k) {
    line.clear();
    say(line.add_shown(help_.line(k)));
  }
}

void LineMode::refuse(const Reply& reply, std::string_view why) {
  if (reply.kind == Reply::Kind::TooLong) say("That line is too long.");
  else if (reply.kind == Reply::Kind::Empty) say("Nothing was typed.");
  else say(why.empty() ? "That is not one of the choices." : why);
}

std::uint8_t LineMode::choose(std::string_view title, std::span<const std::string_view> choices, char last,
                               std::string_view leave, std::uint16_t topic) {
  say(title);
  LineText prompt;
  prompt.add("Choose A");
  if (last == 'B') prompt.add(" or B");
  else if (last == 'C') prompt.add(", B or C");
  else prompt.add(" to ").add(last);
  prompt.add(" (x ").add(leave).add(")");
  for (;;) {
    for (const std::string_view choice : choices) say(choice);
    for (;;) {
      const Reply reply = ask(prompt);
      if (reply.leaves()) return 0;
      if (reply.kind == Reply::Kind::Help) {
        show_help(topic);
        continue;
      }
      const std::uint8_t letter = reply.letter();
      if (letter >= 'A' && letter <= static_cast<std::uint8_t>(last)) return letter;
      refuse(reply);
      break;
    }
  }
}

bool LineMode::confirm(std::string_view question, std::uint16_t topic, bool at_end) {
  for (;;) {
    const Reply reply = ask(unpadded(question));
    if (reply.kind == Reply::Kind::End) return at_end;
    if (reply.kind == Reply::Kind::Help) {
      show_help(topic);
      continue;
    }
    if (reply.is("y") || reply.is("yes")) return true;
    if (reply.is("n") || reply.is("no")) return false;
    refuse(reply, "Type Y for yes or N for no.");
  }
}

void LineMode::notice(std::string_view message, std::uint16_t topic) {
  say(unpadded(message));
  for (;;) {
    const Reply reply = ask("Press Enter to go on");
    if (reply.kind != Reply::Kind::Help) return;
    show_help(topic);
  }
}

void LineMode::run() {
  printer_setup_.read_from(system_.files);
  title();
  main_menu();
  say("Temperix has ended.");
  system_.output.flush();
}

void LineMode::title() {
  say("Temperix " TEMPERIX_VERSION_TEXT ", a questionnaire of personal preferences, in plain lines.");
  say("At every prompt, ? gives help and x goes back, as Esc does on the full screen.");
  for (;;) {
    const Reply reply = ask("Press Enter to begin");
    if (reply.kind != Reply::Kind::Help) return;
    show_help(help_topic::TitleScreen);
  }
}

void LineMode::main_menu() {
  constexpr std::string_view kChoices[] = {"A: Assessment", "B: Profiles", "C: Records"};
  for (;;) {
    switch (choose("Main menu", kChoices, 'C', "quits", help_topic::MainMenu)) {
      case 'A': run_assessment(); break;
      case 'B': browse_profiles(); break;
      case 'C': records_menu(); break;
      default:
        if (confirm(message::QuitProgram, help_topic::QuitProgram, true)) return;
        break;
    }
  }
}

}  // namespace temperix
