#include "platform/posix/data_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/posix/interrupted.h"

namespace temperix::data_file {
namespace {

constexpr int kMaxLinkHops = 40;
// Another process may make or remove the name between two calls; after this
// many turns it is given up as a failure rather than waited for.
constexpr int kRaceTurns = 4;

using Path = std::array<char, PATH_MAX>;

// Names taken one after another this many times are given up as a failure.
constexpr int kUnforeseenTries = 16;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

void random_letters(char* out, std::size_t count) {
  std::array<unsigned char, kUnforeseenLetters> bits{};
  if (::getrandom(bits.data(), count, GRND_NONBLOCK) != static_cast<ssize_t>(count)) {
    // Only so early in boot that the kernel has no randomness yet: the
    // clock's nanoseconds and the process id, hard to foresee to the digit.
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    unsigned long long mix =
        static_cast<unsigned long long>(t.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 32);
    for (std::size_t i = 0; i < count; ++i) {
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
      bits[i] = static_cast<unsigned char>(mix >> 56);
    }
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = kLetters[bits[i] % kLetters.size()];
}

Opened refused(Refusal refusal) { return Opened{-1, refusal, 0}; }
Opened system_failure(int error) { return Opened{-1, Refusal::System, error}; }

bool to_path(std::string_view text, Path& path) {
  if (text.size() >= path.size()) return false;
  text.copy(path.data(), text.size());
  path[text.size()] = '\0';
  return true;
}

// The next hop of a chain: an absolute target as it is, a relative one from
// the directory the link lies in.
bool follow(Path& path, const char* target) {
  if (target[0] == '/') return to_path(target, path);
  const std::string_view whole(path.data());
  const auto slash = whole.rfind('/');
  const std::string_view directory = slash == std::string_view::npos ? std::string_view{} : whole.substr(0, slash + 1);
  const std::size_t length = std::strlen(target);
  if (directory.size() + length >= path.size()) return false;
  std::memmove(path.data() + directory.size(), target, length);
  path[directory.size() + length] = '\0';
  return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Finds the file `name` stands for without opening it: `path` ends as the
// name of a file that is not a link, and `st` describes it.
Opened resolve(int directory, std::string_view name, Links links, Path& path, struct stat& st) {
  if (!plain_name(name) || !to_path(name, path)) return refused(Refusal::BadName);
  if (links == Links::Follow) {
    if (retry_interrupted([&] { return ::fstatat(directory, path.data(), &st, 0); }) != 0)
      return errno == ENOENT ? refused(Refusal::Missing) : system_failure(errno);
    return Opened{};
  }
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const int look = retry_interrupted([&] { return ::openat(directory, path.data(), O_PATH | O_NOFOLLOW | O_CLOEXEC); });
    if (look < 0) return errno == ENOENT ? refused(Refusal::Missing) : system_failure(errno);
    if (::fstat(look, &st) != 0) {
      const int error = errno;
      ::close(look);
      return system_failure(error);
    }
    if (!S_ISLNK(st.st_mode)) {
      ::close(look);
      return Opened{};
    }
    if (links == Links::Never || st.st_uid != ::geteuid()) {
      ::close(look);
      return refused(Refusal::ForeignLink);
    }
    // Read through the descriptor, so the content is that of the link whose
    // owner was just checked, even if the name is replaced meanwhile.
    Path target{};
    const ssize_t n = ::readlinkat(look, "", target.data(), target.size() - 1);
    const int error = errno;
    ::close(look);
    if (n < 0) return system_failure(error);
    target[static_cast<std::size_t>(n)] = '\0';
    if (!follow(path, target.data())) return system_failure(ENAMETOOLONG);
  }
  return system_failure(ELOOP);
}

// Opens what resolve found, and makes sure it is still that regular file.
Opened reopen(int directory, const Path& path, Links links, int access, const struct stat& seen) {
  if (!S_ISREG(seen.st_mode)) return refused(Refusal::NotRegular);
  const int nofollow = links == Links::Follow ? 0 : O_NOFOLLOW;
  const int fd = retry_interrupted([&] {
    return ::openat(directory, path.data(), access | nofollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  });
  if (fd < 0) {
    // A FIFO with no reader, or a device without its device, put in the
    // file's place since it was looked at.
    if (errno == ENXIO || errno == ELOOP) return refused(errno == ENXIO ? Refusal::NotRegular : Refusal::ForeignLink);
    return errno == ENOENT ? refused(Refusal::Missing) : system_failure(errno);
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || !same_file(now, seen)) {
    ::close(fd);
    return refused(S_ISREG(now.st_mode) ? Refusal::Missing : Refusal::NotRegular);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return Opened{fd, Refusal::None, 0};
}

}  // namespace

bool plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) return false;
  return name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

Opened open_existing(int directory, std::string_view name, int access, Links links) {
  for (int turn = 0; turn < kRaceTurns; ++turn) {
    Path path{};
    struct stat seen {};
    const Opened found = resolve(directory, name, links, path, seen);
    if (found.refusal != Refusal::None) return found;
    const Opened opened = reopen(directory, path, links, access, seen);
    // Missing here means the file was swapped between the look and the
    // open: look again.
    if (opened.ok() || opened.refusal != Refusal::Missing) return opened;
  }
  return refused(Refusal::Missing);
}

Opened create_new(int directory, std::string_view name, int access, mode_t mode) {
  Path path{};
  if (!plain_name(name) || !to_path(name, path)) return refused(Refusal::BadName);
  const int fd = retry_interrupted([&] {
    return ::openat(directory, path.data(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
  });
  if (fd < 0) return errno == EEXIST ? refused(Refusal::Exists) : system_failure(errno);
  // The umask took bits away; the caller's mode is the one wanted.
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(directory, path.data(), 0);
    return system_failure(error);
  }
  return Opened{fd, Refusal::None, 0};
}

Opened create_unforeseen(int directory, std::span<char> name, int access, mode_t mode) {
  const std::size_t stem = ::strnlen(name.data(), name.size());
  if (stem + kUnforeseenLetters >= name.size()) return refused(Refusal::BadName);
  Opened made = refused(Refusal::Exists);
  for (int attempt = 0; attempt < kUnforeseenTries && made.refusal == Refusal::Exists; ++attempt) {
    random_letters(name.data() + stem, kUnforeseenLetters);
    name[stem + kUnforeseenLetters] = '\0';
    made = create_new(directory, std::string_view(name.data(), stem + kUnforeseenLetters), access, mode);
  }
  if (!made.ok()) name[stem] = '\0';
  return made;
}

bool rename_unforeseen(int directory, const char* from, std::span<char> name) {
  const std::size_t stem = ::strnlen(name.data(), name.size());
  if (stem + kUnforeseenLetters >= name.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  for (int attempt = 0; attempt < kUnforeseenTries; ++attempt) {
    random_letters(name.data() + stem, kUnforeseenLetters);
    name[stem + kUnforeseenLetters] = '\0';
    if (::renameat2(directory, from, directory, name.data(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) break;
    // File systems without the no-replace rename: a new link fails as well
    // when the name is taken.
    if (::linkat(directory, from, directory, name.data(), 0) == 0) {
      ::unlinkat(directory, from, 0);
      return true;
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  name[stem] = '\0';
  errno = error;
  return false;
}

bool unforeseen_letters(std::string_view text) {
  return text.size() == kUnforeseenLetters &&
         std::all_of(text.begin(), text.end(), [](char c) { return kLetters.find(c) != std::string_view::npos; });
}

Opened open_or_create(int directory, std::string_view name, int access, mode_t mode, Links links) {
  Opened last = refused(Refusal::Missing);
  for (int turn = 0; turn < kRaceTurns; ++turn) {
    last = open_existing(directory, name, access, links);
    if (last.refusal != Refusal::Missing) return last;
    last = create_new(directory, name, access, mode);
    if (last.refusal != Refusal::Exists) return last;
    // Taken: by another process just now, or by a link that leads nowhere,
    // which the next look reports as Missing once more.
  }
  return refused(Refusal::Missing);
}

Opened open_directory(int directory, std::string_view name, mode_t make_mode) {
  Path path{};
  if (!plain_name(name) || !to_path(name, path)) return refused(Refusal::BadName);
  for (int turn = 0; turn < kRaceTurns; ++turn) {
    const int fd = retry_interrupted([&] {
      return ::openat(directory, path.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd >= 0) return Opened{fd, Refusal::None, 0};
    if (errno == ELOOP || errno == ENOTDIR) {
      struct stat st {};
      const bool link = ::fstatat(directory, path.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      return refused(link ? Refusal::ForeignLink : Refusal::NotRegular);
    }
    if (errno != ENOENT) return system_failure(errno);
    if (make_mode == 0) return refused(Refusal::Missing);
    if (::mkdirat(directory, path.data(), make_mode) != 0) {
      if (errno == EEXIST) continue;
      return system_failure(errno);
    }
    const int made = retry_interrupted(
        [&] { return ::openat(directory, path.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (made < 0) continue;
    ::fchmod(made, make_mode);
    return Opened{made, Refusal::None, 0};
  }
  return refused(Refusal::Missing);
}

namespace {

Opened directory_failure(int error) {
  if (error == ENOENT) return refused(Refusal::Missing);
  return error == ENOTDIR ? refused(Refusal::NotRegular) : system_failure(error);
}

// For reading its entries, and where the user may enter it but not list it,
// still for opening files in it.
Opened readable_directory(int directory, const char* name) {
  int fd = retry_interrupted([&] { return ::openat(directory, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0 && errno == EACCES)
    fd = retry_interrupted([&] { return ::openat(directory, name, O_PATH | O_DIRECTORY | O_CLOEXEC); });
  return fd >= 0 ? Opened{fd, Refusal::None, 0} : directory_failure(errno);
}

// The path walked name by name, each looked at without following it.
Opened walk_directory_path(const char* path, Links links) {
  Path rest{};
  if (!to_path(path, rest)) return system_failure(ENAMETOOLONG);
  int at = retry_interrupted([&] { return ::open(rest[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC); });
  if (at < 0) return directory_failure(errno);
  const uid_t me = ::geteuid();
  std::size_t from = 0;
  int hops = 0;
  for (;;) {
    while (rest[from] == '/') ++from;
    if (rest[from] == '\0') break;
    std::size_t end = from;
    while (rest[end] != '/' && rest[end] != '\0') ++end;
    Path name{};
    std::memcpy(name.data(), rest.data() + from, end - from);
    name[end - from] = '\0';
    const int look = retry_interrupted([&] { return ::openat(at, name.data(), O_PATH | O_NOFOLLOW | O_CLOEXEC); });
    struct stat st {};
    if (look < 0 || ::fstat(look, &st) != 0) {
      const int error = errno;
      if (look >= 0) ::close(look);
      ::close(at);
      return directory_failure(error);
    }
    if (S_ISDIR(st.st_mode)) {
      ::close(at);
      at = look;
      from = end;
      continue;
    }
    if (!S_ISLNK(st.st_mode)) {
      ::close(look);
      ::close(at);
      return refused(Refusal::NotRegular);
    }
    if (links == Links::Never || (st.st_uid != me && st.st_uid != 0) || ++hops > kMaxLinkHops) {
      ::close(look);
      ::close(at);
      return hops > kMaxLinkHops ? system_failure(ELOOP) : refused(Refusal::ForeignLink);
    }
    // The link's target in the place of its name, read through the
    // descriptor whose owner was just looked at.
    Path target{};
    const ssize_t n = ::readlinkat(look, "", target.data(), target.size() - 1);
    const int error = errno;
    ::close(look);
    const std::size_t tail = std::strlen(rest.data() + end);
    if (n <= 0 || static_cast<std::size_t>(n) + tail >= rest.size()) {
      ::close(at);
      return system_failure(n < 0 ? error : ENAMETOOLONG);
    }
    Path joined{};
    std::memcpy(joined.data(), target.data(), static_cast<std::size_t>(n));
    std::memcpy(joined.data() + n, rest.data() + end, tail + 1);
    rest = joined;
    from = 0;
    if (rest[0] == '/') {
      ::close(at);
      at = retry_interrupted([&] { return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC); });
      if (at < 0) return directory_failure(errno);
    }
  }
  const Opened opened = readable_directory(at, ".");
  ::close(at);
  return opened;
}

}  // namespace

// The path is the person's own choice (the working directory, or --dir); O_DIRECTORY
// refuses a FIFO or device before any open could wait on it, so no
// O_NONBLOCK is needed.
Opened open_directory_path(const char* path, Links links) {
  if (links != Links::Follow) return walk_directory_path(path, links);
  return readable_directory(AT_FDCWD, path);
}

}  // namespace temperix::data_file
