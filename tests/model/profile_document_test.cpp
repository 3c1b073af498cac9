#include "model/profile_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/document_names.h"
#include "model/record_file.h"
#include "platform/posix/posix_files.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix {
namespace {

std::string text_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

struct ProfileDocumentTest : ::testing::Test {
  ScriptedPlatform p;
  DocumentBuffer buffer;
  ProfileDocument document{p, buffer};
  RecordFile records{p, buffer};
};

TEST_F(ProfileDocumentTest, LoadsTheFileOfTheIndexAndHandsOutPagesAndLines) {
  p.set_file("NTNT.PRF", "prologue\r\n\x17Index\r\n\x05\x17Title\r\nText\r\n\x05\x1A");
  ASSERT_EQ(document.load_document(temperament_index(3)), DocumentStatus::Loaded);
  EXPECT_EQ(document.document_index(), 17);
  EXPECT_TRUE(document.has_pages(2));
  EXPECT_FALSE(document.has_pages(3));
  document.set_current_page(1);
  document.split_page_lines();
  EXPECT_EQ(document.line_count(), 3);
  EXPECT_EQ(text_of(document.text_at(document.page_start())), "Title\r\nText\r\n\x05\x1A");
  EXPECT_EQ(text_of(document.text_at(document.line_start(1))), "\nText\r\n\x05\x1A");
  EXPECT_EQ(text_of(document.text_at(document.line_start(3))), "") << "past the last line";
  document.set_current_page(2);
  EXPECT_EQ(text_of(document.text_at(document.page_start())), "") << "past the last page";
}

// A document that cannot be loaded is not loaded: the caller never works
// on what the buffer held before.
TEST_F(ProfileDocumentTest, FailedLoadLeavesNoDocument) {
  struct Case {
    const char* what;
    std::optional<std::string_view> file;
    std::optional<FileCall> failing;
    DocumentStatus expected;
  };
  const Case cases[] = {
      {"missing", std::nullopt, std::nullopt, DocumentStatus::Missing},
      {"no page mark", "just text\x1A", std::nullopt, DocumentStatus::Damaged},
      {"empty", "", std::nullopt, DocumentStatus::Damaged},
      {"unreadable", "\x17" "a\x05", FileCall::Read, DocumentStatus::Unreadable},
      {"cannot be opened", "\x17" "a\x05", FileCall::OpenRead, DocumentStatus::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.set_file("TEST.PRF", "\x17Intro\x05\x17Q1\x05\x1A");
    ASSERT_EQ(document.load_document(0), DocumentStatus::Loaded);
    p.remove_file("INTJ.PRF");
    if (c.file) p.set_file("INTJ.PRF", *c.file);
    if (c.failing) p.fail_file_call(*c.failing, 1, FileError::Other);
    EXPECT_EQ(document.load_document(1), c.expected);
    EXPECT_FALSE(document.loaded());
    EXPECT_FALSE(document.has_pages(1));
    EXPECT_EQ(document.page_count(), 0);
    EXPECT_EQ(text_of(document.text_at(document.page_start())), "");
  }
  EXPECT_EQ(document_unavailable_message(1), "   INTJ.PRF is missing or damaged...Press any key    ");
}

TEST_F(ProfileDocumentTest, ReadsAtMost16000Bytes) {
  std::string file = "\x17" "a\x05";
  file.resize(16500, 'x');
  file[16200] = 0x17;
  p.set_file("TEST.PRF", file);
  ASSERT_EQ(document.load_document(0), DocumentStatus::Loaded);
  EXPECT_EQ(document.page_count(), 1);
}

TEST_F(ProfileDocumentTest, RecordFileAndDocumentTakeTheBufferFromEachOther) {
  p.set_file("TEST.PRF", "\x17Intro\x05\x1A");
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  ASSERT_EQ(document.load_document(0), DocumentStatus::Loaded);
  EXPECT_FALSE(records.loaded());
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_FALSE(document.loaded());
  EXPECT_EQ(document.page_count(), 0);
}

TEST(DocumentNames, TypesAndTheirTemperaments) {
  EXPECT_EQ(kDocumentNameTable[0], "TEST.PRF");
  EXPECT_EQ(kDocumentNameTable[16], "ESFP.PRF");
  EXPECT_EQ(kDocumentNameTable[22], "PRINTER.INT");
  EXPECT_EQ(kDocumentNameTable[document_index::RecordFile], kRecordFileName);
  for (std::uint16_t t = 1; t <= 16; ++t) {
    const std::string_view type = kDocumentNameTable[t];
    const std::string_view temperament = kDocumentNameTable[temperament_index(t)];
    const bool sensing = type[1] == 'S';
    EXPECT_EQ(temperament.substr(0, 2), sensing ? (type[3] == 'J' ? "SJ" : "SP") : (type[2] == 'T' ? "NT" : "NF"))
        << type;
  }
}

// The documents the data tool made for this build load here, and every
// page ends at its own page end: no run left open, no page end missing.
TEST(ShippedDocuments, LoadWithTheirPages) {
  PosixFiles files(TEMPERIX_DATA_DIR);
  DocumentBuffer buffer;
  ProfileDocument document(files, buffer);
  for (std::uint16_t index = 0; index <= document_index::LastDocument; ++index) {
    SCOPED_TRACE(std::string(kDocumentNameTable[index]));
    ASSERT_EQ(document.load_document(index), DocumentStatus::Loaded);
    EXPECT_TRUE(document.has_pages(index == 0 ? 71 : 2));
    for (std::uint16_t page = 0; page < document.page_count(); ++page) {
      document.set_current_page(page);
      document.split_page_lines();
      const std::string last_line =
          text_of(document.text_at(document.line_start(static_cast<std::uint16_t>(document.line_count() - 1))));
      EXPECT_LT(last_line.find('\x05'), last_line.find('\x17')) << "page " << page;
    }
  }
}

}  // namespace
}  // namespace temperix
