#pragma once
#include <string>
#include <vector>

#include "model/assessment_record.h"
#include "platform/files.h"

namespace temperix {

struct StoredRecords {
  std::vector<AssessmentRecord> records;  // slot 1 first
  // What is wrong with the record file, to follow its name in a message;
  // empty when the records were read.
  std::string problem;
};

// Reads FILE.PRF under the lock the program saves under, so that a save
// in progress is never seen half done, and as the lock's journal shows it
// after a copy was killed in the middle of an erase. Only reads: a missing
// file is a problem, and its lock is not taken. A lock that cannot be had
// at all (none there, as a reader makes none, or one it may not open) is
// read without; one another copy holds is a problem.
StoredRecords read_stored_records(Files& files);

}  // namespace temperix
