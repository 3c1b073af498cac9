// The libFuzzer entry of one target; TEMPERIX_FUZZ_ENTRY names its function.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TEMPERIX_FUZZ_ENTRY(data, size);
  return 0;
}
