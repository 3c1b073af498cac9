#include "datac/document_compiler.h"

#include <gtest/gtest.h>

#include "compile_helpers.h"

namespace temperix::datatool {
namespace {

TEST(DocumentCompiler, ProloguePagesAndMarksBecomeExactBytes) {
  const SourceFile source{"profiles/INTJ.txt",
                          "never shown\n"
                          "# dropped comment\n"
                          "@page\n"
                          "Index\n"
                          "{h}\xE2\x95\x90\xE2\x95\x90{h} A: Start {enter}\n"  // ══
                          "@page\n"
                          "Title\n"
                          "well{-}known {i}x{i} a-b\n"
                          "@print-end\n"};
  Diagnostics diagnostics;
  const auto bytes = compile_document(source, diagnostics);
  ASSERT_TRUE(bytes) << testing::PrintToString(messages(diagnostics));
  EXPECT_EQ(*bytes, bytes_of("never shown\r\n"
                             "\x17" "Index\r\n"
                             "\x11\xCD\xCD\x11 A: Start \x13\x11\xC4\xD9\x11\r\n"
                             "\x05"
                             "\x17" "Title\r\n"
                             "well\x1F" "known \x04x\x04 a-b\r\n"
                             "\x01\r\n"
                             "\x05\x1A"));
}

}  // namespace
}  // namespace temperix::datatool
