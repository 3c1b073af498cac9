#include "terminal_vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "codepage/utf8.h"
#include "platform/terminal/palette.h"

namespace temperix {

void append_utf8(std::string& out, char32_t c) { out += utf8_of(c).view(); }

struct VtermCallbacks {
  static int termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
      if (self->alternate_screen_ && value->boolean == 0) ++self->alternate_screen_exits_;
      self->alternate_screen_ = value->boolean != 0;
    }
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) {
      const bool on = value->number != VTERM_PROP_MOUSE_NONE;
      if (self->mouse_reporting_ && !on) ++self->mouse_reporting_stops_;
      self->mouse_reporting_ = on;
    }
    return 1;
  }
  static constexpr VTermScreenCallbacks kTable = [] {
    VTermScreenCallbacks table{};
    table.settermprop = termprop;
    return table;
  }();
};

namespace {

int colour_index(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

std::uint32_t colour_rgb(const VTermColor& c) {
  if (!VTERM_COLOR_IS_RGB(&c)) return 0;
  return static_cast<std::uint32_t>(c.rgb.red) << 16 | static_cast<std::uint32_t>(c.rgb.green) << 8 | c.rgb.blue;
}

int ansi_number(int index, std::uint32_t rgb) {
  if (index == -1 || (index >= 0 && index < 16)) return index;
  for (int n = 0; n < 16; ++n) {
    const Rgb pc = kPcColours[static_cast<std::size_t>(n)];
    const std::uint32_t exact = static_cast<std::uint32_t>(pc.r) << 16 | static_cast<std::uint32_t>(pc.g) << 8 | pc.b;
    if (index >= 0 ? kPcIndexed[static_cast<std::size_t>(n)] == index : exact == rgb) return n;
  }
  return -2;
}

// The SGR that gives the background `c` again.
std::string background_sgr(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return "\x1b[49m";
  if (VTERM_COLOR_IS_INDEXED(&c)) return "\x1b[48;5;" + std::to_string(c.indexed.idx) + "m";
  return "\x1b[48;2;" + std::to_string(c.rgb.red) + ";" + std::to_string(c.rgb.green) + ";" +
         std::to_string(c.rgb.blue) + "m";
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &VtermCallbacks::kTable, this);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

// Whether an escape sequence (begun with its Esc) has come to its end.
static bool sequence_complete(std::string_view sequence) {
  if (sequence.size() < 2) return false;
  const auto second = static_cast<unsigned char>(sequence[1]);
  const auto last = static_cast<unsigned char>(sequence.back());
  if (second == '[') return sequence.size() > 2 && last >= 0x40 && last <= 0x7E;
  // A character set's designation, "\e(B": intermediate bytes, then one more.
  if (second >= 0x20 && second <= 0x2F) return sequence.size() > 2 && (last < 0x20 || last > 0x2F);
  return true;
}

void VtermScreen::feed(std::string_view bytes) {
  constexpr std::size_t kLongest = 64;
  for (char c : bytes) {
    if (!sequence_.empty()) {
      sequence_ += c;
      if (sequence_complete(sequence_) || sequence_.size() >= kLongest) finish_sequence();
    } else if (c == '\x1b' || (default_background_erase_ && (c == '\n' || c == '\v' || c == '\f'))) {
      flush_plain();
      sequence_ = c;
      if (c != '\x1b') finish_sequence();
    } else {
      plain_ += c;
    }
  }
  flush_plain();
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::write(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void VtermScreen::flush_plain() {
  write(plain_);
  plain_.clear();
}

void VtermScreen::finish_sequence() {
  const std::string sequence = std::exchange(sequence_, {});
  note_modes(sequence);
  if (!default_background_erase_ || !blanks_cells(sequence)) return write(sequence);
  VTermValue background{};
  vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &background);
  write("\x1b[49m");
  write(sequence);
  write(background_sgr(background.color));
}

bool VtermScreen::blanks_cells(std::string_view sequence) {
  if (sequence.size() == 1) return true;  // a line feed, which may scroll
  if (sequence.size() == 2) return sequence[1] == 'D' || sequence[1] == 'M' || sequence[1] == 'E';
  if (sequence[1] != '[') return false;
  return std::string_view("JKX@PLMST").find(sequence.back()) != std::string_view::npos;
}

void VtermScreen::note_modes(std::string_view sequence) {
  if (sequence == "\x1b=") keypad_application_ = true;
  if (sequence == "\x1b>") keypad_application_ = false;
  if (sequence.size() < 4 || sequence.substr(0, 3) != "\x1b[?") return;
  const char final_byte = sequence.back();
  if (final_byte != 'h' && final_byte != 'l') return;
  std::string_view params = sequence.substr(3, sequence.size() - 4);
  while (!params.empty()) {
    const std::size_t end = std::min(params.find(';'), params.size());
    const std::string_view mode = params.substr(0, end);
    if (mode == "1") cursor_keys_application_ = final_byte == 'h';
    if (mode == "1006") sgr_mouse_ = final_byte == 'h';
    params.remove_prefix(std::min(end + 1, params.size()));
  }
}

std::string VtermScreen::mouse_press(int row, int column) {
  char drained[256];
  while (vterm_output_read(vt_, drained, sizeof drained) > 0) {
  }
  vterm_mouse_move(vt_, row, column, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, 1, true, VTERM_MOD_NONE);
  std::string report(64, '\0');
  report.resize(vterm_output_read(vt_, report.data(), report.size()));
  vterm_mouse_button(vt_, 1, false, VTERM_MOD_NONE);
  while (vterm_output_read(vt_, drained, sizeof drained) > 0) {
  }
  return report;
}

std::string VtermScreen::answers() {
  std::string out = std::exchange(unsent_answers_, {});
  char bytes[256];
  for (std::size_t n; (n = vterm_output_read(vt_, bytes, sizeof bytes)) > 0;) out.append(bytes, n);
  return out;
}

int VtermScreen::private_mode(int mode) {
  unsent_answers_ = answers();
  const std::string ask = "\x1b[?" + std::to_string(mode) + "$p";
  vterm_input_write(vt_, ask.data(), ask.size());
  char bytes[64];
  const std::string answer(bytes, vterm_output_read(vt_, bytes, sizeof bytes));
  const std::string lead = "\x1b[?" + std::to_string(mode) + ";";
  if (answer.rfind(lead, 0) != 0) return -1;
  return std::atoi(answer.c_str() + lead.size());
}

VtermScreen::Shown VtermScreen::pen() const {
  VTermState* state = vterm_obtain_state(vt_);
  VTermValue fg{};
  VTermValue bg{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
  Shown shown;
  shown.fg_index = colour_index(fg.color);
  shown.bg_index = colour_index(bg.color);
  shown.fg_rgb = colour_rgb(fg.color);
  shown.bg_rgb = colour_rgb(bg.color);
  shown.fg = ansi_number(shown.fg_index, shown.fg_rgb);
  shown.bg = ansi_number(shown.bg_index, shown.bg_rgb);
  return shown;
}

int VtermScreen::cursor_row() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
  return at.row;
}

int VtermScreen::cursor_column() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
  return at.col;
}

void VtermScreen::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

VtermScreen::Shown VtermScreen::at(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  Shown shown;
  shown.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  shown.fg_index = colour_index(cell.fg);
  shown.bg_index = colour_index(cell.bg);
  shown.fg_rgb = colour_rgb(cell.fg);
  shown.bg_rgb = colour_rgb(cell.bg);
  shown.fg = ansi_number(shown.fg_index, shown.fg_rgb);
  shown.bg = ansi_number(shown.bg_index, shown.bg_rgb);
  shown.width = cell.width;
  if (cell.attrs.reverse != 0) {
    std::swap(shown.fg, shown.bg);
    std::swap(shown.fg_index, shown.bg_index);
    std::swap(shown.fg_rgb, shown.bg_rgb);
  }
  return shown;
}

std::string VtermScreen::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c < columns_; ++c) append_utf8(out, at(row, c).glyph);
  return out;
}

std::string VtermScreen::row_text(int row) const { return text(row, 0, columns_); }

bool VtermScreen::shows(std::string_view utf8) const {
  for (int r = 0; r < rows_; ++r)
    if (row_text(r).find(utf8) != std::string::npos) return true;
  return false;
}

std::string VtermScreen::dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += row_text(r) + "\n";
  return out;
}

}  // namespace temperix
