#include "console/message_box.h"

#include "console/box_drawing.h"
#include "console/choice_places.h"
#include "console/console.h"
#include "data/help_topics.h"

namespace temperix {
namespace {

constexpr std::uint8_t kBoxAttr = 0x0F;
constexpr Key kAnyKey{0x0D, scan::Enter};

}  // namespace

HitMap::LegendUse MessageBox::legend_use() const {
  // Over the box only its own answers count; any key closes a message, and
  // so does a click on it.
  return state_.any_key_mode ? HitMap::LegendUse::HelpAndEsc : HitMap::LegendUse::HelpOnly;
}

void MessageBox::save() {
  Screen& screen = console_.platform.screen;
  for (int r = 0; r < kAreaRows; ++r)
    for (int c = 0; c < kAreaWidth; ++c)
      saved_[static_cast<std::size_t>(r * kAreaWidth + c)] = screen.read(kArea.top + r, kArea.left + c);
}

void MessageBox::put_line(int row, std::string_view text, bool centred) {
  const std::size_t shown = text.size() < kTextWidth ? text.size() : kTextWidth;
  const std::size_t left = centred ? (kTextWidth - shown) / 2 : 0;
  for (std::size_t i = 0; i < kTextWidth; ++i) {
    const bool in_text = i >= left && i < left + shown;
    const std::uint8_t ch = in_text ? static_cast<std::uint8_t>(text[i - left]) : std::uint8_t{' '};
    console_.platform.screen.put(row, 8 + static_cast<int>(i), ch, kBoxAttr);
  }
}

void MessageBox::focus_on(int row, std::string_view text, bool centred) {
  const std::size_t shown = text.size() < kTextWidth ? text.size() : kTextWidth;
  const std::size_t left = centred ? (kTextWidth - shown) / 2 : 0;
  const std::size_t yes = text.find("(Y/N)");
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t at = !state_.any_key_mode && yes != std::string_view::npos ? yes + 1
                         : first != std::string_view::npos              ? first
                                                                        : 0;
  console_.focus.at(row, 8 + static_cast<int>(left + at));
}

void MessageBox::offer_answers(std::string_view text) {
  if (state_.any_key_mode) console_.places.add(kArea, kAnyKey);
  else offer_yes_no(console_.places, 7, 8, as_bytes(text));
}

void MessageBox::close() {
  if (opened_) console_.focus.at(focus_kept_);
  opened_ = false;
  Screen& screen = console_.platform.screen;
  for (int r = kAreaRows - 1; r >= 0; --r)
    for (int c = kAreaWidth - 1; c >= 0; --c) {
      const Cell cell = saved_[static_cast<std::size_t>(r * kAreaWidth + c)];
      screen.put(kArea.top + r, kArea.left + c, cell.ch, cell.attr);
    }
}

BoxAnswer MessageBox::show_message(std::string_view text) {
  save();
  const BoxAnswer answer = present(text);
  close();
  return answer;
}

void MessageBox::open(std::string_view text) {
  save();
  draw(text);
  focus_kept_ = console_.focus.place();
  opened_ = true;
  focus_on(7, text, false);
}

void MessageBox::draw(std::string_view text) {
  draw_box(console_.platform.screen, kArea, kDoubleAcross, kBoxAttr);
  put_line(7, text, false);
}

BoxAnswer MessageBox::present(std::string_view text) {
  const HitMap::Layer over(console_.places, legend_use());
  const Focus::Lent lent(console_.focus);
  draw(text);
  focus_on(7, text, false);
  offer_answers(text);
  return wait_answer();
}

BoxAnswer MessageBox::present_question(std::string_view question) {
  state_.any_key_mode = false;
  return present(question);
}

BoxAnswer MessageBox::wait_answer() {
  for (;;) {
    console_.keys.set_standard_style();
    const Key key = console_.keys.wait_key();
    if (is_help_key(key)) {
      console_.open_help();
      continue;
    }
    if (key.scan == scan::Y) {
      state_.box_answer = 0;
      return BoxAnswer::Yes;
    }
    if (key.scan == scan::N) {
      state_.box_answer = 1;
      return BoxAnswer::No;
    }
    if (state_.any_key_mode) return BoxAnswer::AnyKey;
    console_.keys.beep();
  }
}

void MessageBox::wait_any_key() {
  state_.any_key_mode = true;
  wait_answer();
  state_.any_key_mode = false;
}

BoxAnswer MessageBox::ask(std::string_view question, std::uint16_t help_topic) {
  console_.help_topic = help_topic;
  state_.any_key_mode = false;
  return show_message(question);
}

BoxAnswer MessageBox::show_notice(std::string_view text, std::uint16_t help_topic) {
  console_.help_topic = help_topic;
  state_.any_key_mode = true;
  const BoxAnswer answer = show_message(text);
  state_.any_key_mode = false;
  return answer;
}

void MessageBox::show_notice_lines(std::string_view first, std::string_view second, std::uint16_t help_topic) {
  console_.help_topic = help_topic;
  state_.any_key_mode = true;
  save();
  {
    const HitMap::Layer over(console_.places, legend_use());
    const Focus::Lent lent(console_.focus);
    draw_box(console_.platform.screen, kArea, kDoubleAcross, kBoxAttr);
    focus_on(6, first, true);
    put_line(6, first, true);
    put_line(7, second, true);
    put_line(8, "Press any key", true);
    offer_answers({});
    wait_answer();
  }
  close();
  state_.any_key_mode = false;
}

bool MessageBox::confirm_quit() {
  return ask(kQuitQuestion, kQuitHelpTopic) == BoxAnswer::Yes;
}

}  // namespace temperix
