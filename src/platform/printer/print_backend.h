#pragma once
#include <cstdint>

#include "platform/printer.h"

namespace temperix {

// One place a job can go, as the printer service asks each in turn.
class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  [[nodiscard]] virtual PrintDestination destination() const = 0;
  // Whether bytes above 0x7F reach it as code page 437, which it shows; the
  // others take 7-bit bytes, as a printer's own character set is unknown,
  // and the spooler and the text file are read as UTF-8.
  [[nodiscard]] virtual bool shows_code_page() const { return false; }
  // Takes printer n's job when it can go here; false leaves it to the next.
  virtual bool take(std::uint16_t printer, const JobTitle& title) = 0;
  virtual void begin_job() {}
  virtual std::uint8_t send(std::uint8_t byte) = 0;
  virtual std::uint8_t status() = 0;
  virtual void end_sheet() {}
  virtual std::uint8_t end_job() = 0;
  virtual void abandon() = 0;
  // Where the job goes, for the person: the device, destination, file or
  // folder, or once finished the file; for a place that could not take
  // it, why, or empty.
  [[nodiscard]] virtual const char* name() const = 0;
  [[nodiscard]] virtual PrintTrouble trouble() const { return PrintTrouble::NotReady; }
};

}  // namespace temperix
