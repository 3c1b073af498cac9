#pragma once
#include <array>
#include <cstdint>
#include <ctime>

#include "platform/printer.h"
#include "platform/printer/device_printer.h"
#include "platform/printer/file_printer.h"
#if TEMPERIX_HAVE_PDF
#include "platform/printer/pdf_printer.h"
#endif
#if TEMPERIX_HAVE_SPOOLER
#include "platform/printer/spooler_printer.h"
#endif

namespace temperix {

// Where the printer service looks, in this order.
struct PrinterPlaces {
  const char* usb_device = "/dev/usb/lp";    // + the printer number
  const char* parallel_device = "/dev/lp";   // + the printer number
  bool use_spooler = true;
  const char* spooler_server = "";           // empty: the system's own
  const char* data_directory = ".";          // LPT<number + 1>.TXT and printed/ are here
  const char* pdf_library = "libhpdf-2.3.0.so";
  const char* papersize_file = "/etc/papersize";
  std::time_t (*clock)() = [] { return ::time(nullptr); };
};

// The PC printer service for printer n: a printer device if one opens, else
// the print spooler if it has destination n, else the text file
// LPT<n+1>.TXT if the person made one, else a new PDF file. Chosen again at
// the start of every job, so that a printer plugged in meanwhile is used.
class PrinterService final : public Printer {
 public:
  explicit PrinterService(PrinterPlaces places = {}) : places_(places) {}

  PrintTarget begin_job(std::uint16_t printer, const JobTitle& title) override;
  std::uint8_t send(std::uint16_t printer, std::uint8_t byte) override;
  std::uint8_t status(std::uint16_t printer) override;
  void end_sheet(std::uint16_t printer) override;
  std::uint8_t end_job(std::uint16_t printer) override;
  void abandon_job(std::uint16_t printer) override;
  [[nodiscard]] PrintTarget target() const override { return {destination_, name_.data()}; }

  // What the job in hand goes to; None between jobs.
  [[nodiscard]] PrintDestination backend() const { return backend_; }

 private:
  void choose(std::uint16_t printer, const JobTitle& title);
  bool choose_text_file(std::uint16_t printer);
  void choose_pdf(const JobTitle& title);
  void set_name(const char* name);

  PrinterPlaces places_;
  PrintDestination backend_ = PrintDestination::None;
  PrintDestination destination_ = PrintDestination::None;
  std::array<char, 512> name_{};
  DevicePrinter device_;
  FilePrinter file_;
#if TEMPERIX_HAVE_PDF
  PdfPrinter pdf_{places_.pdf_library};
  bool paper_known_ = false;
  Paper paper_ = Paper::A4;
#endif
#if TEMPERIX_HAVE_SPOOLER
  SpoolerPrinter spooler_{places_.spooler_server};
#endif
};

}  // namespace temperix
