#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/key.h"

namespace temperix {

// The keys typed ahead of the program: as many as the PC's keyboard buffer
// held, so that a paste or a held key cannot keep the program busy for
// minutes. A key that finds it full is dropped; the first dropped key of a
// flood asks for one beep, and the keys of a flood are hushed. The flood
// lasts until the buffer has been emptied and no key has come for a quiet
// spell: a paste arrives in bursts as fast as the terminal can write them.
//
// Beeps never queue behind one another: a key typed while a beep sounded,
// or waiting while one did, is hushed, and its own beep is not played.
class TypeAhead {
 public:
  static constexpr std::size_t kCapacity = 16;
  // Longer than a beep, so a flood outlasts the beep it asked for.
  static constexpr std::int64_t kQuietSpellMs = 300;

  // False when the key was dropped. Keys of a flood come in hushed.
  bool push(Key key, std::int64_t now_ms);
  [[nodiscard]] bool has_key() const { return count_ > 0; }
  [[nodiscard]] std::size_t size() const { return count_; }
  // Only when has_key().
  Key pop();
  void clear();

  // Whether a dropped key has asked for the flood's beep; asks only once.
  bool take_overflow_beep();
  // The terminal had nothing to read: with the buffer empty and the quiet
  // spell past, a flood is over.
  void silence(std::int64_t now_ms);
  // A beep has just sounded: every key waiting now waited through it.
  void hush_waiting();
  // Whether the key last popped was hushed; its beep is then not played.
  // Taking it unhushes, so that one key stops at most one beep.
  bool take_hushed();

 private:
  struct Entry {
    Key key;
    bool hushed;
  };

  std::array<Entry, kCapacity> entries_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool flooding_ = false;
  std::int64_t last_arrival_ms_ = 0;
  bool overflow_beep_ = false;
  bool last_hushed_ = false;
};

}  // namespace temperix
