#pragma once

namespace temperix {

// What a record-file operation does while another copy of the program holds
// the file's lock: the person is told, and may give up.
class LockWait {
 public:
  virtual ~LockWait() = default;
  // Called before each new try for the lock; false gives up.
  [[nodiscard]] virtual bool wait_on() = 0;
  // The wait is over, the lock taken or given up.
  virtual void end_wait() = 0;
};

}  // namespace temperix
