#pragma once
#include <cstdint>
#include <string_view>

namespace temperix {

// How a record-file operation ended. Whatever failed, FILE.PRF is as it was.
enum class RecordStatus : std::uint8_t {
  Ok,
  Damaged,      // more than 250 records, or fewer bytes than its records need
  Unreadable,   // there, but could not be read
  Full,         // another copy of the program stored the 250th record first
  NoPermission,
  ReadOnly,
  DiskFull,
  NotWritten,   // any other failure to write
  Busy,         // another copy held the lock past the wait, or the person gave up
  NoLock,       // the lock file cannot be opened or made, so nothing is saved
  NoJournal,    // an erase in place cannot keep its journal in the lock file
};

// Check: before an assessment, whether its record could be saved.
enum class RecordAction : std::uint8_t { Load, Save, Erase, EraseAll, Check };

// The 53-character message box text that tells the person why `action`
// failed; empty for Ok.
std::string_view record_message(RecordAction action, RecordStatus status);

}  // namespace temperix
