#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "console/focus.h"
#include "console/hit_map.h"
#include "data/help_topics.h"
#include "model/centred_message.h"
#include "model/fixed_messages.h"
#include "platform/screen.h"

namespace temperix {

class Console;

// What a box was answered with: Y or N, or any other key where any key
// closes it.
enum class BoxAnswer : std::uint8_t { Yes, No, AnyKey };

// What the box keeps between calls: whether the wait under way closes on any
// key, and the last Y or N (0 yes, 1 no). A wait that interrupts another
// takes it and gives it back.
struct BoxState {
  bool any_key_mode = false;
  std::uint8_t box_answer = 0;

  friend bool operator==(const BoxState&, const BoxState&) = default;
};

// The boxed one-line message or yes/no question over the work area. Each
// wait returns its answer.
class MessageBox {
 public:
  static constexpr std::size_t kTextWidth = kMessageWidth;
  static constexpr std::string_view kQuitQuestion = message::QuitProgram;
  static constexpr std::uint16_t kQuitHelpTopic = help_topic::QuitProgram;

  explicit MessageBox(Console& console) : console_(console) {}

  // Shows a 53-character text and waits; restores every covered cell.
  BoxAnswer show_message(std::string_view text);
  // A yes/no question with its help topic; other keys beep.
  BoxAnswer ask(std::string_view question, std::uint16_t help_topic);
  // The question's box and wait alone, for a caller that keeps the screen itself.
  BoxAnswer present_question(std::string_view question);
  // The box alone, for a wait the caller runs; close restores what it covered.
  void open(std::string_view text);
  void close();
  // The box's wait alone, for a screen that any key but F1 ends.
  void wait_any_key();

  [[nodiscard]] BoxState save_state() const { return state_; }
  void restore_state(BoxState state) { state_ = state; }

  // The program's quit question, asked by the main menu and on Ctrl+C; true
  // for yes.
  bool confirm_quit();
  // A "Press any key" message with its help topic.
  BoxAnswer show_notice(std::string_view text, std::uint16_t help_topic);
  // One for texts that one line cannot hold, such as a file's name: two
  // lines, each centred, on the box's rows 6 and 7, and "Press any key" on
  // row 8.
  void show_notice_lines(std::string_view first, std::string_view second, std::uint16_t help_topic);

 private:
  static constexpr Rect kArea{5, 7, 9, 61};
  static constexpr int kAreaWidth = 55;
  static constexpr int kAreaRows = 5;

  BoxAnswer present(std::string_view text);
  BoxAnswer wait_answer();
  [[nodiscard]] HitMap::LegendUse legend_use() const;
  void save();
  void offer_answers(std::string_view text);
  void draw(std::string_view text);
  void put_line(int row, std::string_view text, bool centred);
  // On the Y of a question, else on the first word of the line.
  void focus_on(int row, std::string_view text, bool centred);

  Console& console_;
  BoxState state_{};
  std::array<Cell, kAreaWidth * kAreaRows> saved_{};
  // While a box the caller waits on is open: the focus it gives back.
  FocusPlace focus_kept_{};
  bool opened_ = false;
};

}  // namespace temperix
