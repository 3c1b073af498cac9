#pragma once
#include <array>
#include <ctime>
#include <string_view>

namespace temperix {

// A printed file's name: LAST-TYPE-YYYYMMDD-HHMMSS.pdf, the job's start in
// local time. The fields come from a record, which may be damaged, so only
// letters (as their base letters), digits and hyphens of the last name are
// kept (a space becomes '_'; an apostrophe goes), and only ASCII letters of
// the type; an empty last name is ANONYMOUS. Copy k of one second, from 2 on, gets "-k" before ".pdf".
using PrintedName = std::array<char, 48>;

void printed_file_name(PrintedName& out, std::string_view last_name, std::string_view type, const std::tm& when,
                       int copy = 1);

}  // namespace temperix
