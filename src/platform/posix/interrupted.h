#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace temperix {

// A system call made again for as long as a signal cuts it short.
template <typename Call>
auto retry_interrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

struct Written {
  std::size_t count = 0;
  int error = 0;  // errno of the write that failed; 0 when one wrote nothing
};

// Writes all `size` bytes, as many writes as that takes; short of `size`
// when a write fails or writes nothing. Safe in a signal handler.
inline Written write_all(int fd, const void* bytes, std::size_t size) {
  Written w;
  const auto* at = static_cast<const char*>(bytes);
  while (w.count < size) {
    const ssize_t n = retry_interrupted([&] { return ::write(fd, at + w.count, size - w.count); });
    if (n <= 0) {
      w.error = n < 0 ? errno : 0;
      return w;
    }
    w.count += static_cast<std::size_t>(n);
  }
  return w;
}

}  // namespace temperix
