#include "platform/printer/printer_service.h"

#include <cstdio>

namespace temperix {

void PrinterService::choose(std::uint16_t printer) {
  device_.close();
  file_.abandon();
  std::snprintf(where_.data(), where_.size(), "%s%u", places_.usb_device, printer);
  if (device_.open(where_.data(), true)) {
    backend_ = PrinterBackend::Device;
    return;
  }
  std::snprintf(where_.data(), where_.size(), "%s%u", places_.parallel_device, printer);
  if (device_.open(where_.data(), false)) {
    backend_ = PrinterBackend::Device;
    return;
  }
#if TEMPERIX_HAVE_SPOOLER
  if (places_.use_spooler && spooler_.choose(printer)) {
    backend_ = PrinterBackend::Spooler;
    std::snprintf(where_.data(), where_.size(), "%s", "the print spooler");
    return;
  }
#endif
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "LPT%u.TXT", printer + 1u);
  std::snprintf(where_.data(), where_.size(), "%s/%s", places_.file_directory, name.data());
  file_.open(places_.file_directory, name.data());
  backend_ = PrinterBackend::File;
}

void PrinterService::begin_job(std::uint16_t printer) {
  choose(printer);
#if TEMPERIX_HAVE_SPOOLER
  if (backend_ == PrinterBackend::Spooler) spooler_.begin_job();
#endif
}

std::uint8_t PrinterService::send(std::uint16_t printer, std::uint8_t byte) {
  if (backend_ == PrinterBackend::None) begin_job(printer);
  switch (backend_) {
    case PrinterBackend::Device: return device_.send(byte);
#if TEMPERIX_HAVE_SPOOLER
    case PrinterBackend::Spooler: return spooler_.send(byte);
#endif
    default: return file_.send(byte);
  }
}

std::uint8_t PrinterService::status(std::uint16_t printer) {
  if (backend_ == PrinterBackend::None) begin_job(printer);
  switch (backend_) {
    case PrinterBackend::Device: return device_.status();
#if TEMPERIX_HAVE_SPOOLER
    case PrinterBackend::Spooler: return spooler_.status();
#endif
    default: return file_.status();
  }
}

std::uint8_t PrinterService::end_job(std::uint16_t /*printer*/) {
  std::uint8_t result = printer_status::Ready;
  switch (backend_) {
    case PrinterBackend::Device: device_.close(); break;
#if TEMPERIX_HAVE_SPOOLER
    case PrinterBackend::Spooler: result = spooler_.submit(); break;
#endif
    case PrinterBackend::File: result = file_.close(); break;
    default: break;
  }
  if (!printer_not_ready(result)) backend_ = PrinterBackend::None;
  return result;
}

void PrinterService::abandon_job(std::uint16_t /*printer*/) {
  device_.close();
  file_.abandon();
#if TEMPERIX_HAVE_SPOOLER
  spooler_.abandon();
#endif
  backend_ = PrinterBackend::None;
}

}  // namespace temperix
