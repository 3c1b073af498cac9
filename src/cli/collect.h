#pragma once
#include <string>
#include <vector>

#include "model/record_file.h"

namespace temperix {

struct Collected {
  RecordStatus status = RecordStatus::Ok;  // of the one change to the record file
  std::vector<std::string> lines;          // what was done, for the person
  int taken = 0;     // new records stored
  int repeats = 0;   // already stored, so removed from the box and not stored again
  int left = 0;      // files left in the box: damaged, no hand-in, or waiting for room
  int waiting = 0;   // good ones among them, for which the record file had no room
};

// Takes the results handed in to the box open as `box` (its owner's, listed
// through the descriptor) into `records`, in the order they were taken, in
// one change under the record file's lock. Every file is hostile input: a
// regular file, no link, at most a hand-in file's size, every field as its
// form allows and the record as a save writes it, the login its owner's. A
// file whose record is stored already is a repeat; a file is removed only
// once the change that holds its record is on the disk.
Collected collect_hand_ins(int box, RecordFile& records);

// A name from a directory others write in, fit to print: bytes outside
// printable ASCII as \xNN.
std::string printable_name(std::string_view name);

}  // namespace temperix
