#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace temperix {

// How a result went to the counsellor's hand-in box.
enum class HandInResult : std::uint8_t {
  Done,
  NoBox,         // the box is not there
  NotABox,       // a file, or a folder whose files others could see or remove
  Full,          // the disk or the person's quota is full
  NoPermission,  // the box is closed to this user
  Failed,        // any other failure
};

// A counsellor's box, as a pupil's copy of the program hands results in to
// it: a folder others may put files in but not list, read or remove.
class HandInBox {
 public:
  struct User {
    std::string_view name;  // the account's login name; empty without an account
    unsigned long uid = 0;
  };

  virtual ~HandInBox() = default;
  // Puts `file` in the box under a name no one can foresee, whole or not at all.
  virtual HandInResult deliver(std::span<const std::uint8_t> file) = 0;
  // Who runs the program, as the system knows them.
  [[nodiscard]] virtual User user() const = 0;
};

}  // namespace temperix
