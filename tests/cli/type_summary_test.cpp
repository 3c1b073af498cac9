#include <gtest/gtest.h>

#include <vector>

#include "cli/type_summary.h"
#include "cli_fixtures.h"

namespace temperix {
namespace {

using testing::stored;

AssessmentRecord of_type(std::string_view raw, std::string_view type) {
  return stored({"Ann", "Lee", "30", "F", raw, type, {5, 5, 10, 10, 10, 10, 10, 10}});
}

TEST(TypeSummary, SmallFileInFull) {
  // Two even pairs settled by time, and one record damaged past any type.
  const std::vector<AssessmentRecord> records{of_type("XNTP", "ENTP"), of_type("INFJ", "INFJ"),
                                              of_type("INFX", "INFJ"), of_type("IXTJ", "IXTJ"),
                                              of_type("ISTJ", "ISTJ")};
  EXPECT_EQ(summary_text(summarise(records), "/data/FILE.PRF"),
            "5 records in /data/FILE.PRF\n"
            "\n"
            "Types\n"
            "         TJ               FJ               FP               TP\n"
            "  IS   ISTJ   1  20.0%  ISFJ   0   0.0%  ISFP   0   0.0%  ISTP   0   0.0%\n"
            "  IN   INTJ   0   0.0%  INFJ   2  40.0%  INFP   0   0.0%  INTP   0   0.0%\n"
            "  ES   ESTJ   0   0.0%  ESFJ   0   0.0%  ESFP   0   0.0%  ESTP   0   0.0%\n"
            "  EN   ENTJ   0   0.0%  ENFJ   0   0.0%  ENFP   0   0.0%  ENTP   1  20.0%\n"
            "\n"
            "Temperaments\n"
            "  NT     1  20.0%\n"
            "  NF     2  40.0%\n"
            "  SJ     1  20.0%\n"
            "  SP     0   0.0%\n"
            "\n"
            "Letters\n"
            "  E      1  20.0%     I      3  60.0%\n"
            "  S      1  20.0%     N      3  60.0%\n"
            "  T      2  40.0%     F      2  40.0%\n"
            "  P      1  20.0%     J      3  60.0%\n"
            "\n"
            "3 records had an even pair, settled by answering time.\n"
            "\n"
            "1 record has no valid type and is left out of the tables; shares are of all records.\n");
}

TEST(TypeSummary, SharesRoundToATenth) {
  const std::vector<AssessmentRecord> records{of_type("INFJ", "INFJ"), of_type("INFJ", "INFJ"),
                                              of_type("ESTP", "ESTP")};
  const std::string text = summary_text(summarise(records), "FILE.PRF");
  EXPECT_NE(text.find("INFJ   2  66.7%"), std::string::npos) << text;
  EXPECT_NE(text.find("ESTP   1  33.3%"), std::string::npos) << text;
  EXPECT_NE(text.find("  NF     2  66.7%\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("even pair"), std::string::npos) << text;
}

TEST(TypeSummary, NoRecordsShowsEveryTypeAtZero) {
  const std::string text = summary_text(summarise({}), "FILE.PRF");
  EXPECT_TRUE(text.starts_with("0 records in FILE.PRF\n")) << text;
  EXPECT_NE(text.find("  EN   ENTJ   0   0.0%  ENFJ   0   0.0%  ENFP   0   0.0%  ENTP   0   0.0%\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  SP     0   0.0%\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace temperix
