#pragma once
#include <array>
#include <cstddef>

#include "platform/key.h"

namespace temperix {

// The keys typed ahead of the program: as many as the PC's keyboard buffer
// held, so that a paste or a held key cannot keep the program busy for
// minutes. A key that finds it full is dropped; the first dropped key of a
// flood asks for one beep, and the flood lasts until the buffer has been
// emptied and the terminal is silent.
//
// Beeps never queue behind one another: a key typed while a beep sounded,
// or waiting while one did, is hushed, and its own beep is not played.
class TypeAhead {
 public:
  static constexpr std::size_t kCapacity = 16;

  // False when the key was dropped. Keys of a flood come in hushed.
  bool push(Key key);
  [[nodiscard]] bool has_key() const { return count_ > 0; }
  [[nodiscard]] std::size_t size() const { return count_; }
  // Only when has_key().
  Key pop();
  void clear();

  // Whether a dropped key has asked for the flood's beep; asks only once.
  bool take_overflow_beep();
  // The terminal had nothing more to read: with the buffer empty, a flood is over.
  void silence();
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
  bool overflow_beep_ = false;
  bool last_hushed_ = false;
};

}  // namespace temperix
