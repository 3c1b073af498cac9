// Every seed through its entry, on every build, so the sanitizer builds see
// the hostile inputs too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz_entries.h"

namespace temperix::fuzz {
namespace {

using Entry = void (*)(const std::uint8_t*, std::size_t);

int replay(const char* target, Entry entry) {
  int seeds = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(TEMPERIX_CORPUS_DIR) / target)) {
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(file.path().string());
    entry(bytes.data(), bytes.size());
    ++seeds;
  }
  return seeds;
}

TEST(CorpusReplay, RecordFile) { EXPECT_GT(replay("record_file", record_file), 0); }
TEST(CorpusReplay, Document) { EXPECT_GT(replay("document", document), 0); }
TEST(CorpusReplay, Help) { EXPECT_GT(replay("help", help), 0); }
TEST(CorpusReplay, KeyDecoder) { EXPECT_GT(replay("key_decoder", key_decoder), 0); }
TEST(CorpusReplay, Printing) { EXPECT_GT(replay("printing", printing), 0); }
TEST(CorpusReplay, RecordView) { EXPECT_GT(replay("record_view", record_view), 0); }
TEST(CorpusReplay, Lines) { EXPECT_GT(replay("lines", lines), 0); }
TEST(CorpusReplay, RecordExport) { EXPECT_GT(replay("record_export", record_export), 0); }
TEST(CorpusReplay, HandIn) { EXPECT_GT(replay("hand_in", hand_in), 0); }
TEST(CorpusReplay, Import) { EXPECT_GT(replay("import", import), 0); }

}  // namespace
}  // namespace temperix::fuzz
