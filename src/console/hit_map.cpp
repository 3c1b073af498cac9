#include "console/hit_map.h"


namespace temperix {
namespace {

constexpr bool overlaps(Rect a, Rect b) {
  return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}

constexpr bool contains(Rect r, int row, int column) {
  return row >= r.top && row <= r.bottom && column >= r.left && column <= r.right;
}

}  // namespace

template <typename Gone>
void HitMap::drop_if(Gone gone) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count_; ++i)
    if (!gone(places_[i])) places_[kept++] = places_[i];
  count_ = kept;
}

std::uint32_t HitMap::fingerprint(Rect cells) const {
  std::uint32_t hash = 2166136261U;  // FNV-1a
  for (int row = cells.top; row <= cells.bottom; ++row)
    for (int column = cells.left; column <= cells.right; ++column) hash = (hash ^ char_at(row, column)) * 16777619U;
  return hash;
}

void HitMap::add(Rect cells, Key key) {
  const std::uint32_t drawn = fingerprint(cells);
  for (std::size_t i = 0; i < count_; ++i) {
    Place& place = places_[i];
    if (place.layer == layer_ && place.cells.top == cells.top && place.cells.left == cells.left &&
        place.cells.bottom == cells.bottom && place.cells.right == cells.right) {
      place.key = key;
      place.drawn = drawn;
      return;
    }
  }
  if (count_ == kCapacity) drop_if([this](const Place& p) { return !still_drawn(p); });
  if (count_ == kCapacity) return;  // more than any screen offers
  places_[count_++] = Place{cells, key, layer_, drawn};
}

void HitMap::forget(Rect area) {
  drop_if([&](const Place& p) { return p.layer == layer_ && overlaps(p.cells, area); });
}

bool HitMap::legend_allows(Key key) const {
  switch (legend_use_[layer_]) {
    case LegendUse::All: return true;
    case LegendUse::HelpAndEsc: return key.scan == scan::F1 || key.scan == scan::Esc;
    case LegendUse::HelpOnly: return key.scan == scan::F1;
    case LegendUse::None: return false;
  }
  return false;
}

std::optional<Key> HitMap::place_key(std::uint8_t scan_code) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const Place& place = places_[i];
    if (place.layer == layer_ && place.key.scan == scan_code && still_drawn(place)) return place.key;
  }
  if (legend_allows(Key{0, scan_code}) && legend_.offers(scan_code)) return Key{0, scan_code};
  return std::nullopt;
}

std::optional<Key> HitMap::key_for(Key report) const {
  const int row = report.row;
  const int column = report.column;
  if (!is_mouse(report) || !contains({0, 0, kScreenRows - 1, kScreenColumns - 1}, row, column)) return std::nullopt;
  if (report.scan == scan::MouseClick) {
    for (std::size_t i = 0; i < count_; ++i) {
      const Place& place = places_[i];
      if (place.layer == layer_ && contains(place.cells, row, column) && still_drawn(place)) return place.key;
    }
    const std::optional<Key> entry = legend_.key_at(row, column);
    if (entry && legend_allows(*entry)) return entry;
    return std::nullopt;
  }
  // A notch moves a line where the arrows scroll, else a page.
  const bool up = report.scan == scan::WheelUp;
  if (const auto key = place_key(up ? scan::Up : scan::Down)) return key;
  return place_key(up ? scan::PgUp : scan::PgDn);
}

void HitMap::open_layer(LegendUse use) {
  if (layer_ + 1U >= kLayers) {
    ++layers_beyond_;
    return;
  }
  ++layer_;
  legend_use_[layer_] = use;
}

void HitMap::close_layer() {
  if (layers_beyond_ > 0) {
    --layers_beyond_;
    return;
  }
  if (layer_ == 0) return;
  drop_if([this](const Place& p) { return p.layer == layer_; });
  --layer_;
}

}  // namespace temperix
