#pragma once
#include <array>
#include <cstdint>
#include <ctime>

#include "platform/printer/device_printer.h"
#include "platform/printer/file_printer.h"
#include "platform/printer/paper_size.h"
#include "platform/printer/pdf_printer.h"
#include "platform/printer/print_backend.h"
#include "platform/printer/spooler_printer.h"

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
  const char* home = nullptr;  // written ~ in a file's place; null: $HOME
  // The file of the data directory whose mode printed files take.
  const char* mode_file = "FILE.PRF";
};

// A printer device: the USB one of the number, else the parallel one.
class DeviceBackend final : public PrintBackend {
 public:
  explicit DeviceBackend(const PrinterPlaces& places) : places_(places) {}
  [[nodiscard]] PrintDestination destination() const override { return PrintDestination::Device; }
  bool take(std::uint16_t printer, const JobTitle& title) override;
  std::uint8_t send(std::uint8_t byte) override { return device_.send(byte); }
  std::uint8_t status() override { return device_.status(); }
  std::uint8_t end_job() override;
  void abandon() override { device_.close(); }
  [[nodiscard]] const char* name() const override { return name_.data(); }

 private:
  const PrinterPlaces& places_;
  DevicePrinter device_;
  std::array<char, 512> name_{};
};

// A destination of the print spooler; where the build has none, it never
// takes a job.
class SpoolerBackend final : public PrintBackend {
 public:
  explicit SpoolerBackend(const PrinterPlaces& places) : places_(places), spooler_(places.spooler_server) {}
  [[nodiscard]] PrintDestination destination() const override { return PrintDestination::Spooler; }
  bool take(std::uint16_t printer, const JobTitle& title) override;
  void begin_job() override { spooler_.begin_job(); }
  std::uint8_t send(std::uint8_t byte) override { return spooler_.send(byte); }
  std::uint8_t status() override { return spooler_.status(); }
  std::uint8_t end_job() override { return spooler_.submit(); }
  void abandon() override { spooler_.abandon(); }
  [[nodiscard]] const char* name() const override { return spooler_.destination(); }

 private:
  const PrinterPlaces& places_;
  SpoolerPrinter spooler_;
};

// LPT<n+1>.TXT, where the person asked for text by making the file; it is
// never made here.
class TextFileBackend final : public PrintBackend {
 public:
  explicit TextFileBackend(const PrinterPlaces& places) : places_(places) {}
  [[nodiscard]] PrintDestination destination() const override { return PrintDestination::TextFile; }
  bool take(std::uint16_t printer, const JobTitle& title) override;
  std::uint8_t send(std::uint8_t byte) override { return file_.send(byte); }
  std::uint8_t status() override { return file_.status(); }
  std::uint8_t end_job() override { return file_.close(); }
  void abandon() override { file_.abandon(); }
  [[nodiscard]] const char* name() const override { return name_.data(); }

 private:
  const PrinterPlaces& places_;
  FilePrinter file_;
  std::array<char, 16> name_{};
};

// A new PDF file in printed/; where the build has no PDF library, it says so.
class PdfBackend final : public PrintBackend {
 public:
  explicit PdfBackend(const PrinterPlaces& places) : places_(places), pdf_(places.pdf_library) {}
  [[nodiscard]] PrintDestination destination() const override { return PrintDestination::PdfFile; }
  [[nodiscard]] bool shows_code_page() const override { return true; }
  bool take(std::uint16_t printer, const JobTitle& title) override;
  std::uint8_t send(std::uint8_t byte) override { return pdf_.send(byte); }
  std::uint8_t status() override { return pdf_.status(); }
  void end_sheet() override { pdf_.end_sheet(); }
  std::uint8_t end_job() override;
  void abandon() override { pdf_.abandon(); }
  [[nodiscard]] const char* name() const override { return name_; }
  [[nodiscard]] PrintTrouble trouble() const override {
    return pdf_.disk_full() ? PrintTrouble::DiskFull : PrintTrouble::NotReady;
  }

 private:
  const PrinterPlaces& places_;
  PdfPrinter pdf_;
  bool paper_known_ = false;
  Paper paper_ = Paper::A4;
  const char* name_ = "";
};

}  // namespace temperix
