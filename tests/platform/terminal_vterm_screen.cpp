#include "terminal_vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "codepage/utf8.h"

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
  return -2;  // a direct colour: never sent by the program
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

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
  // The emulator keeps the SGR mode to itself: read it from the bytes.
  constexpr std::string_view kSgrMode = "\x1b[?1006";
  std::string scanned = unscanned_ + std::string(bytes);
  for (std::size_t at = scanned.find(kSgrMode); at != std::string::npos; at = scanned.find(kSgrMode, at + 1)) {
    const std::size_t last = at + kSgrMode.size();
    if (last < scanned.size()) sgr_mouse_ = scanned[last] == 'h';
  }
  unscanned_ = scanned.substr(scanned.size() - std::min(scanned.size(), kSgrMode.size()));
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
  shown.fg = colour_index(cell.fg);
  shown.bg = colour_index(cell.bg);
  shown.width = cell.width;
  if (cell.attrs.reverse != 0) std::swap(shown.fg, shown.bg);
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
