#pragma once
#include <cstdint>
#include <string_view>

namespace temperix {

// The PC printer service's status byte.
namespace printer_status {
inline constexpr std::uint8_t TimeOut = 0x01;
inline constexpr std::uint8_t IoError = 0x08;
inline constexpr std::uint8_t Selected = 0x10;
inline constexpr std::uint8_t OutOfPaper = 0x20;
inline constexpr std::uint8_t Acknowledge = 0x40;
inline constexpr std::uint8_t NotBusy = 0x80;
// Any of these bits: the printer is not ready.
inline constexpr std::uint8_t NotReadyMask = TimeOut | IoError | OutOfPaper;
inline constexpr std::uint8_t Ready = NotBusy | Selected;
}  // namespace printer_status

[[nodiscard]] constexpr bool printer_not_ready(std::uint8_t status) {
  return (status & printer_status::NotReadyMask) != 0;
}

// Where a print job goes, which decides the dialogs around it.
enum class PrintDestination : std::uint8_t {
  None,      // nothing can take the job; the target's name says why
  Device,    // a printer fed by hand: paper prompts as the set-up asks
  Spooler,   // a print queue, which feeds the paper itself
  TextFile,  // sheets appended to a text file the person keeps
  PdfFile,   // a new PDF file, one page a sheet
};

struct PrintTarget {
  PrintDestination destination = PrintDestination::None;
  // The device, the queue, the file as named in the data directory, or why
  // nothing can print. Valid until the next job begins.
  std::string_view name;
};

// Why a printer was last not ready, where it knows more than the status
// byte can tell: a file printer whose disk is full.
enum class PrintTrouble : std::uint8_t { NotReady, DiskFull };

// What a job holds, for a back-end that names its output after it.
struct JobTitle {
  std::string_view last_name;
  std::string_view type;
};

// A numbered printer, byte by byte. A job is bracketed so that a back-end
// that hands whole jobs on (a spooler, a file) knows when one is complete and
// when the user gave it up.
class Printer {
 public:
  virtual ~Printer() = default;
  // Chooses where printer n's job goes and gets that ready.
  virtual PrintTarget begin_job(std::uint16_t printer, const JobTitle& title) = 0;
  // Sends one byte; the status the service reports for it.
  virtual std::uint8_t send(std::uint16_t printer, std::uint8_t byte) = 0;
  virtual std::uint8_t status(std::uint16_t printer) = 0;
  // The sheet just sent is complete; the next byte starts a new one.
  virtual void end_sheet(std::uint16_t printer) = 0;
  // Hands the complete job on; not ready when that failed, and the job is
  // then kept so that ending it again retries.
  virtual std::uint8_t end_job(std::uint16_t printer) = 0;
  // Nothing more of the job goes out, and a gathered job is dropped.
  virtual void abandon_job(std::uint16_t printer) = 0;
  // Where the job went: after end_job, the name it was finally given.
  [[nodiscard]] virtual PrintTarget target() const = 0;
  // After a call that answered not ready.
  [[nodiscard]] virtual PrintTrouble trouble() const { return PrintTrouble::NotReady; }
};

}  // namespace temperix
