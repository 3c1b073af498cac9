#pragma once
#include <sys/types.h>

namespace temperix {

// The folder PDF files are printed to, in the data directory. Its mode
// follows the record file's, so that in a shared directory everyone who may
// write the records may print, and read what the others printed: each class
// that may read or write the file may list and enter the folder, those that
// may write it make files there, and a folder the group shares keeps its
// group for new files (0600 gives 0700, 0660 gives 2770). A new folder takes
// the data directory's group, or stays private where it cannot. A folder
// another member made is used when it is a real folder this user may write
// in; one of the user's own is given the bits it lacks. Never through a link.
struct PrintedFolder {
  int fd = -1;
  mode_t file_mode = 0600;  // of each new file: the record file's
  const char* why = "";     // for the person, when there is no folder
};

PrintedFolder open_printed_folder(int data_directory, const char* folder, const char* mode_file);

// The directory form of a file's mode.
constexpr mode_t folder_mode_of(mode_t file_mode) {
  mode_t mode = 0;
  for (int shift = 6; shift >= 0; shift -= 3) {
    const mode_t bits = (file_mode >> shift) & 07;
    if (bits == 0) continue;
    mode |= static_cast<mode_t>(((bits & 06) | 01) << shift);
  }
  return (file_mode & 0060) != 0 ? mode | 02000 : mode;
}
static_assert(folder_mode_of(0600) == 0700 && folder_mode_of(0660) == 02770 && folder_mode_of(0640) == 02750);

}  // namespace temperix
