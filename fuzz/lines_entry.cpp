#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "lines/line_mode.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix::fuzz {
namespace {

// Checks every byte as it is written: text and line feeds alone.
class PlainOnly final : public ByteOutput {
 public:
  void write(std::span<const char> bytes) override {
    for (const char c : bytes) TEMPERIX_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
    ended = bytes.size() >= 1 && bytes.back() == '\n';
  }
  bool ended = false;
};

// A questionnaire of the right shape, a profile of two pages: enough for
// every screen to be reached.
std::string questionnaire() {
  std::string doc = "\x17";
  for (int i = 0; i < 15; ++i) doc += "Introduction\r\n";
  doc += "\x05";
  for (int q = 1; q <= 70; ++q)
    doc += "\x17\x04Question " + std::to_string(q) + " of 70\x04\r\n\r\nWhich?\r\n\r\nA: one\r\nB: two\r\n\x05";
  return doc + "\x1a";
}

struct KeptAsking {};

}  // namespace

void lines(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("lines", 0);
  TEMPERIX_FUZZ_CHECK(fd >= 0);
  TEMPERIX_FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
  TEMPERIX_FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);

  ScriptedPlatform p;
  p.set_file("TEST.PRF", questionnaire());
  const std::string profile = "\x17Profile\r\nA  Page\r\n\x05\x17Page\r\nText of the page\r\n\x01\x05\x1a";
  for (const char* name : {"INTJ.PRF", "NTNT.PRF", "ESFP.PRF", "SPSP.PRF"}) p.set_file(name, profile);
  p.set_print_target(PrintDestination::TextFile, "LPT1.TXT");
  FdLineInput input(fd, size > 0 && (data[0] & 1) != 0);
  PlainOnly out;
  LineOutput output(out, true);
  LineMode mode({p, p, p, input, output, true});
  mode.end_process = [](int) { throw KeptAsking{}; };
  bool ended = true;
  try {
    mode.run();
  } catch (const KeptAsking&) {
    ended = false;
  }
  ::close(fd);
  TEMPERIX_FUZZ_CHECK(ended);  // every screen leaves when the input ends
  TEMPERIX_FUZZ_CHECK(out.ended);
  if (const auto* file = p.file("FILE.PRF")) TEMPERIX_FUZZ_CHECK(file->size() == 16000);
}

}  // namespace temperix::fuzz
