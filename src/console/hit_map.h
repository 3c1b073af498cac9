#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "console/legend.h"
#include "platform/key.h"
#include "platform/screen.h"

namespace temperix {

// Where a click lands. A screen offers the places it draws (menu lines,
// answer lines, list rows; console/choice_places.h finds them in its text),
// each standing for the key it names, and the legend offers its entries; a click on a place gives that key, a wheel
// notch gives the scrolling key on offer (the arrows before the page keys),
// and anything else gives nothing. A place counts only while its cells show
// what they showed when it was offered, and clearing the work area takes its
// places away, so a click never gives a key the screen in use does not offer.
class HitMap {
 public:
  // Which legend entries count: all of them on a screen; F1 (and Esc, when
  // any key closes it) over a box; none over the help window.
  enum class LegendUse : std::uint8_t { All, HelpAndEsc, HelpOnly, None };

  HitMap(const Screen& screen, const Legend& legend) : screen_(screen), legend_(legend) {}

  void add(Rect cells, Key key);
  // Every place offered here with a cell in `area`.
  void forget(Rect area);

  // What a mouse report stands for on the screen as it is now.
  [[nodiscard]] std::optional<Key> key_for(Key report) const;

  // A box, the help window or a question asked in place, over the screen:
  // while it lasts only its own places and the legend entries `use` names
  // count, and its places go with it.
  class Layer {
   public:
    Layer(HitMap& map, LegendUse use) : map_(map) { map_.open_layer(use); }
    ~Layer() { map_.close_layer(); }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

   private:
    HitMap& map_;
  };

 private:
  static constexpr std::size_t kCapacity = 48;  // the type chooser offers 16
  static constexpr std::size_t kLayers = 8;

  struct Place {
    Rect cells;
    Key key;
    std::uint8_t layer;
    std::uint32_t drawn;  // what the cells showed
  };

  void open_layer(LegendUse use);
  void close_layer();
  template <typename Gone>
  void drop_if(Gone gone);
  [[nodiscard]] std::uint8_t char_at(int row, int column) const { return screen_.read(row, column).ch; }
  [[nodiscard]] std::uint32_t fingerprint(Rect cells) const;
  [[nodiscard]] bool still_drawn(const Place& place) const { return fingerprint(place.cells) == place.drawn; }
  [[nodiscard]] bool legend_allows(Key key) const;
  [[nodiscard]] std::optional<Key> place_key(std::uint8_t scan_code) const;

  const Screen& screen_;
  const Legend& legend_;
  std::array<Place, kCapacity> places_{};
  std::size_t count_ = 0;
  std::uint8_t layer_ = 0;
  std::size_t layers_beyond_ = 0;  // layers opened past the last one
  std::array<LegendUse, kLayers> legend_use_{};  // layer 0, the screen itself: All
};

}  // namespace temperix
