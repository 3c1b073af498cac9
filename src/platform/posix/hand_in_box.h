#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/hand_in.h"

namespace temperix {

// The hand-in box on the real file system: a folder owned by the counsellor
// of mode 1733, so that everyone may make files there but only its owner can
// list it; the sticky bit keeps anyone but the owner from removing another's
// file.
//
// A file handed in is written whole under a temporary name in the box
// (.hand-in. and eight letters no one can foresee), synced, and only then
// renamed to its own unforeseeable name (hand-in. and eight letters), never
// over another file: so a name without the dot only ever holds a whole file,
// whatever stops the program, and collect passes over a temporary one that a
// crash left. The file is 0444: the counsellor, who is not its owner, has to
// read it, and only someone who knows its name can open it.
namespace hand_in_box {

inline constexpr std::string_view kFileStem = "hand-in.";
inline constexpr std::string_view kTemporaryStem = ".hand-in.";
inline constexpr mode_t kBoxMode = 01733;
inline constexpr mode_t kFileMode = 0444;

// Why a folder is no box for its owner to collect from.
enum class Problem : std::uint8_t {
  None,
  Missing,
  NotDirectory,
  Link,
  NotOwner,       // someone else's
  OthersMayList,  // its group or others may read it
  NotSticky,      // those who hand in could remove each other's files
  OwnerShutOut,   // its owner may not list, enter or empty it
  ClosedToOthers, // no one else may hand in
  System,         // see `error`
};

struct Check {
  Problem problem = Problem::None;
  int error = 0;      // errno, for System
  uid_t owner = 0;
  mode_t mode = 0;    // its permission bits
  bool made = false;  // by make_or_check, just now
};

// For the counsellor: makes the box at `path` (the last part of it only)
// when it is not there, else checks it; a link is refused.
Check make_or_check(const char* path);
// The same checks on an existing box, making nothing.
Check check(const char* path);
// Why, for a message after the box's path; empty for None.
std::string_view problem_text(const Check& check);
// The box opened for its owner to list, never through a link; -1 when it
// fails the checks, with `check` telling why.
int open_for_owner(const char* path, Check& check);

// A name of a handed-in file, and of a temporary one.
[[nodiscard]] bool is_file_name(std::string_view name);
[[nodiscard]] bool is_temporary_name(std::string_view name);

}  // namespace hand_in_box

// A pupil's side: the box a setting names.
class PosixHandInBox final : public HandInBox {
 public:
  explicit PosixHandInBox(std::string_view path);

  HandInResult deliver(std::span<const std::uint8_t> file) override;
  [[nodiscard]] User user() const override { return {name_.data(), uid_}; }

 private:
  std::array<char, 4096> path_{};
  std::array<char, 256> name_{};
  unsigned long uid_ = 0;
};

}  // namespace temperix
