#include "platform/printer/paper_size.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace temperix {
namespace {

constexpr int kLetterHeightMm = 279;

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) return false;
  }
  return true;
}

// The first word that is not in a comment.
std::string_view first_word(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  while (!text.empty()) {
    const auto start = text.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return {};
    text.remove_prefix(start);
    if (text[0] != '#') return text.substr(0, text.find_first_of(kSpace));
    const auto end = text.find('\n');
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
  }
  return {};
}

int locale_paper_height() {
  const locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return 0;
  // glibc hands the number itself back in place of a string.
  const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
  ::freelocale(locale);
  return height;
}

}  // namespace

Paper paper_from(std::string_view papersize_text, int locale_height_mm) {
  if (same_word(first_word(papersize_text), "letter")) return Paper::Letter;
  return locale_height_mm == kLetterHeightMm ? Paper::Letter : Paper::A4;
}

Paper system_paper(const char* papersize_file) {
  std::array<char, 256> text{};
  std::size_t size = 0;
  const int fd = ::open(papersize_file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      const ssize_t n = ::read(fd, text.data(), text.size());
      size = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ::close(fd);
  }
  return paper_from(std::string_view(text.data(), size), locale_paper_height());
}

}  // namespace temperix
