#pragma once
#include <array>
#include <cstdint>

#include "platform/printer.h"
#include "platform/printer/print_backends.h"

namespace temperix {

// The PC printer service for printer n: a printer device if one opens, else
// the print spooler if it has destination n, else the text file
// LPT<n+1>.TXT if the person made one, else a new PDF file. Chosen again at
// the start of every job, so that a printer plugged in meanwhile is used.
// Which of them a build can use is the build's choice of their files.
class PrinterService final : public Printer {
 public:
  explicit PrinterService(PrinterPlaces places = {}) : places_(places) {}
  PrinterService(const PrinterService&) = delete;
  PrinterService& operator=(const PrinterService&) = delete;

  PrintTarget begin_job(std::uint16_t printer, const JobTitle& title) override;
  std::uint8_t send(std::uint16_t printer, std::uint8_t byte) override;
  std::uint8_t status(std::uint16_t printer) override;
  void end_sheet(std::uint16_t printer) override;
  std::uint8_t end_job(std::uint16_t printer) override;
  void abandon_job(std::uint16_t printer) override;
  [[nodiscard]] PrintTarget target() const override { return {destination_, name_.data()}; }
  [[nodiscard]] PrintTrouble trouble() const override {
    return backend_ != nullptr ? backend_->trouble() : PrintTrouble::NotReady;
  }

  // What the job in hand goes to; None between jobs.
  [[nodiscard]] PrintDestination backend() const {
    return backend_ == nullptr ? PrintDestination::None : backend_->destination();
  }

 private:
  void choose(std::uint16_t printer, const JobTitle& title);
  void set_name(const char* name);
  // A file's name as its whole path, so the person can find it.
  void set_place(const PrintBackend& backend);

  PrinterPlaces places_;
  DeviceBackend device_{places_};
  SpoolerBackend spooler_{places_};
  TextFileBackend text_file_{places_};
  PdfBackend pdf_{places_};
  // In the order they are asked.
  std::array<PrintBackend*, 4> backends_{&device_, &spooler_, &text_file_, &pdf_};
  PrintBackend* backend_ = nullptr;
  PrintDestination destination_ = PrintDestination::None;
  std::array<char, 512> name_{};
};

}  // namespace temperix
