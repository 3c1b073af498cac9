#pragma once
// Opening the files of the data directory, which people the running user
// does not trust may write in too. Every file the program reads, writes or
// makes there goes through these calls:
//
// - names are plain (no '/') and opened relative to the directory's
//   descriptor, so nothing is ever opened or made outside it;
// - a name is looked at without opening it first (O_PATH), and anything but
//   a regular file (a FIFO, a device, a directory, a socket) is refused
//   before it can block the program or act as a device; the open that
//   follows is O_NONBLOCK and is checked to reach the same file;
// - a symbolic link is followed only as the caller allows: the read-only
//   data linked in by the launcher follows any link, a file the program
//   writes follows only a chain of links the running user owns, and some
//   files never follow one;
// - a file is made only new (O_CREAT | O_EXCL, which never goes through a
//   link), with exactly the mode asked for, whatever the umask.
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/posix/interrupted.h"

namespace temperix::data_file {

// Calls visit(listing, name) for every name in `directory`, . and .. among
// them, where `listing` is a descriptor of the directory for looking at or
// removing the name; nothing is allocated on the way.
template <typename Visit>
void each_name(int directory, Visit&& visit) {
  const int listing = retry_interrupted([&] { return ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (listing < 0) return;
  alignas(dirent64) std::array<char, 4096> entries{};
  for (;;) {
    const ssize_t n = ::getdents64(listing, entries.data(), entries.size());
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries.data() + at);
      at += entry->d_reclen;
      visit(listing, entry->d_name);
    }
  }
  ::close(listing);
}

enum class Links : std::uint8_t {
  Follow,   // any link: data that is only read
  OwnOnly,  // only links the running user owns, every one of a chain
  Never,
};

enum class Refusal : std::uint8_t {
  None,
  BadName,      // empty, ".", "..", with a '/' or a NUL, or too long
  Missing,      // no such file, or a link of the user's own that leads nowhere
  Exists,       // create_new found the name taken
  NotRegular,   // a FIFO, device, directory or socket
  ForeignLink,  // a link, or a link in its chain, that another user owns; or a link where none is taken
  System,       // a system call failed: see `error`
};

struct Opened {
  int fd = -1;
  Refusal refusal = Refusal::None;
  int error = 0;  // errno of the failed call for System; 0 otherwise
  [[nodiscard]] bool ok() const { return fd >= 0; }
};

// `access` is O_RDONLY, O_WRONLY or O_RDWR, optionally with O_APPEND. The
// descriptor given back blocks as usual (O_NONBLOCK is cleared once the
// file is known to be regular) and is close-on-exec.
[[nodiscard]] Opened open_existing(int directory, std::string_view name, int access, Links links);

// A new regular file of exactly `mode`; Exists when the name is taken, by
// anything, a link included.
[[nodiscard]] Opened create_new(int directory, std::string_view name, int access, mode_t mode);

// How many letters end a name made by create_unforeseen.
inline constexpr std::size_t kUnforeseenLetters = 8;

// A new regular file of exactly `mode` whose name is the text in `name`
// followed by letters nobody can foresee, so that nobody can block it by
// making the name first; other letters are tried while a name is taken.
// `name` holds the stem on the way in and the whole name when the file is
// made (the stem again when it is not); it needs room for the letters.
[[nodiscard]] Opened create_unforeseen(int directory, std::span<char> name, int access, mode_t mode);
// Gives the file `from` of the directory a name no one can foresee, the
// text in `name` followed by such letters, never over another file. `name`
// is as for create_unforeseen. False, with errno, when it cannot be renamed.
bool rename_unforeseen(int directory, const char* from, std::span<char> name);
// Whether `text` is such an ending, as a leftover's name shows.
[[nodiscard]] bool unforeseen_letters(std::string_view text);

// The existing file, or a new one of `mode` when there is none. A link of the
// user's own that leads nowhere is not made to lead somewhere: Missing.
[[nodiscard]] Opened open_or_create(int directory, std::string_view name, int access, mode_t mode, Links links);

// A directory of `directory`, never through a link, for reading its entries
// or opening files in it; made with exactly `make_mode` when missing, unless
// that is 0.
[[nodiscard]] Opened open_directory(int directory, std::string_view name, mode_t make_mode = 0);

// Opens a directory named by a path (the data directory itself, which the
// person chose), for the calls above. With OwnOnly a link on the way is
// followed only when the running user owns it, or root does (the system's
// own, such as a /home that leads elsewhere): ForeignLink otherwise, as a
// link another user made may lead to the running user's own files.
[[nodiscard]] Opened open_directory_path(const char* path, Links links = Links::Follow);

// Whether `name` is one these calls take.
[[nodiscard]] bool plain_name(std::string_view name);

}  // namespace temperix::data_file
