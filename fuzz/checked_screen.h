#pragma once
// The scripted screen, with the one rule of the frame every drawing keeps:
// row 24 is never written.
#include "fuzz_check.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix::fuzz {

class CheckedScreen final : public Screen {
 public:
  explicit CheckedScreen(ScriptedPlatform& p) : p_(p) {}
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) override {
    check(row);
    p_.put(row, column, ch, attr);
  }
  void put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) override {
    check(row);
    p_.put_repeated(row, column, ch, attr, count);
  }
  void put_char(int row, int column, std::uint8_t ch) override {
    check(row);
    p_.put_char(row, column, ch);
  }
  [[nodiscard]] Cell read(int row, int column) const override { return p_.read(row, column); }
  void scroll_up(Rect area, std::uint8_t fill_attr) override {
    check(area.bottom);
    p_.scroll_up(area, fill_attr);
  }
  void scroll_down(Rect area, std::uint8_t fill_attr) override {
    check(area.bottom);
    p_.scroll_down(area, fill_attr);
  }
  void blank(Rect area, std::uint8_t fill_attr) override {
    check(area.bottom);
    p_.blank(area, fill_attr);
  }
  void hide_cursor() override { p_.hide_cursor(); }
  void reset() override { p_.reset(); }

  [[nodiscard]] Platform platform() { return Platform{*this, p_, p_, p_, p_, p_}; }

 private:
  static void check(int row) { TEMPERIX_FUZZ_CHECK(row < kScreenRows - 1); }
  ScriptedPlatform& p_;
};

}  // namespace temperix::fuzz
