#pragma once
#include <cerrno>

namespace temperix {

// A system call made again for as long as a signal cuts it short.
template <typename Call>
auto retry_interrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace temperix
