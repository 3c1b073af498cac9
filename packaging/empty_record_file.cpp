// Writes the empty FILE.PRF every person's data directory starts with, made
// by the program's own record code so that its bytes are the program's.
#include <cstdio>

#include "platform/posix/posix_files.h"
#include "model/document_buffer.h"
#include "model/record_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: temperix-empty-records DIRECTORY\n", stderr);
    return 2;
  }
  const char* directory = argv[1];
  temperix::PosixFiles files(directory);
  temperix::DocumentBuffer buffer;
  temperix::RecordFile records(files, buffer);
  // Where there is no record file yet, erasing all records writes an empty one.
  if (records.erase_all_records() != temperix::RecordStatus::Ok) {
    std::fprintf(stderr, "temperix-empty-records: could not write FILE.PRF in %s\n", directory);
    return 1;
  }
  return 0;
}
