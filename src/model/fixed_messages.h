#pragma once
#include <string_view>

#include "model/assessment_record.h"
#include "model/centred_message.h"

namespace temperix {

// The system's fixed messages and questions, each the 53 characters of the
// message box's line; every front end says them in these words.
namespace message {
inline constexpr std::string_view QuitProgram = "           Do you want to QUIT now?  (Y/N)           ";
inline constexpr std::string_view QuitAssessment = "  Do you want to QUIT taking the ASSESSMENT?  (Y/N)  ";
inline constexpr std::string_view FileEmpty = "            File is EMPTY...Press any key            ";
inline constexpr std::string_view GraphUnavailable = "         Graph NOT available...Press any key         ";
inline constexpr std::string_view EraseAll = " Do you want to PERMANENTLY Erase ALL Records? (Y/N) ";
inline constexpr std::string_view EraseAllAgain = "  Are you SURE you want to ERASE ALL records? (Y/N)  ";
inline constexpr std::string_view RecordsFull = "     Assessment records are full...Press any key     ";
inline constexpr std::string_view ZRefused = "    The Z option is not available...Press any key    ";
inline constexpr MessageText RecordDamaged = centred_message("This record is damaged...Press any key");
inline constexpr MessageText SaveAgain = centred_message("FILE.PRF is in use: try to save again?  (Y/N)");
}  // namespace message

// "Erase (Y/N)" with the record's initial and last name, 16 spaces before it
// and spaces to the end of the line, so nothing of a longer earlier name is
// left.
MessageText erase_question(const AssessmentRecord& record);

// A message's words without the spaces that centre them.
constexpr std::string_view unpadded(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace temperix
