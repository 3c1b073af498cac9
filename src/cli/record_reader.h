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
// in progress is never seen half done. Only reads: a missing file is a
// problem, and its lock is not taken. A lock that fails as Missing (a reader
// that makes no lock file, where there is none yet) is read without.
StoredRecords read_stored_records(Files& files);

}  // namespace temperix
