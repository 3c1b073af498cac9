#include "platform/printer/printer_service.h"

#include <cstdio>
#include <cstdlib>

#include "codepage/cp437_letters.h"
#include "platform/printer/place_path.h"

namespace temperix {

void PrinterService::set_name(const char* name) { std::snprintf(name_.data(), name_.size(), "%s", name); }

void PrinterService::set_place(const PrintBackend& backend) {
  const PrintDestination destination = backend.destination();
  if (destination != PrintDestination::TextFile && destination != PrintDestination::PdfFile) {
    set_name(backend.name());
    return;
  }
  place_path(name_, places_.data_directory, backend.name(), places_.home != nullptr ? places_.home : std::getenv("HOME"));
}

void PrinterService::choose(std::uint16_t printer, const JobTitle& title) {
  abandon_job(printer);
  for (PrintBackend* backend : backends_) {
    if (!backend->take(printer, title)) continue;
    backend_ = backend;
    set_place(*backend);
    return;
  }
  // The last place says why it could not take the job.
  set_name(backends_.back()->name());
}

PrintTarget PrinterService::begin_job(std::uint16_t printer, const JobTitle& title) {
  choose(printer, title);
  destination_ = backend();
  if (backend_ != nullptr) backend_->begin_job();
  return target();
}

std::uint8_t PrinterService::send(std::uint16_t /*printer*/, std::uint8_t byte) {
  if (backend_ == nullptr) return printer_status::IoError;  // no job in hand
  // A name's é is an e where only 7-bit bytes are safe.
  return backend_->send(backend_->shows_code_page() ? byte : static_cast<std::uint8_t>(cp437_ascii(byte)));
}

std::uint8_t PrinterService::status(std::uint16_t /*printer*/) {
  return backend_ != nullptr ? backend_->status() : printer_status::IoError;
}

void PrinterService::end_sheet(std::uint16_t /*printer*/) {
  if (backend_ != nullptr) backend_->end_sheet();
}

std::uint8_t PrinterService::end_job(std::uint16_t /*printer*/) {
  if (backend_ == nullptr) return printer_status::IoError;
  const std::uint8_t result = backend_->end_job();
  if (!printer_not_ready(result)) {
    set_place(*backend_);
    backend_ = nullptr;
  }
  return result;
}

void PrinterService::abandon_job(std::uint16_t /*printer*/) {
  for (PrintBackend* backend : backends_) backend->abandon();
  backend_ = nullptr;
}

}  // namespace temperix
