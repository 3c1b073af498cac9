#include "platform/printer/printer_service.h"

#include <cstdio>

namespace temperix {

void PrinterService::set_name(const char* name) { std::snprintf(name_.data(), name_.size(), "%s", name); }

void PrinterService::choose(std::uint16_t printer, const JobTitle& title) {
  abandon_job(printer);
  std::snprintf(name_.data(), name_.size(), "%s%u", places_.usb_device, printer);
  if (device_.open(name_.data(), true)) {
    backend_ = PrintDestination::Device;
    return;
  }
  std::snprintf(name_.data(), name_.size(), "%s%u", places_.parallel_device, printer);
  if (device_.open(name_.data(), false)) {
    backend_ = PrintDestination::Device;
    return;
  }
#if TEMPERIX_HAVE_SPOOLER
  if (places_.use_spooler && spooler_.choose(printer)) {
    backend_ = PrintDestination::Spooler;
    set_name(spooler_.destination());
    return;
  }
#endif
  if (choose_text_file(printer)) return;
  choose_pdf(title);
}

// The person asked for text by making the file; it is never made here.
bool PrinterService::choose_text_file(std::uint16_t printer) {
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "LPT%u.TXT", printer + 1u);
  // A regular file, or a chain of the person's own links to one.
  file_.open(places_.data_directory, name.data());
  if (!file_.is_open()) {
    file_.abandon();
    return false;
  }
  backend_ = PrintDestination::TextFile;
  set_name(name.data());
  return true;
}

void PrinterService::choose_pdf(const JobTitle& title) {
#if TEMPERIX_HAVE_PDF
  if (!paper_known_) paper_ = system_paper(places_.papersize_file);
  paper_known_ = true;
  if (pdf_.begin(places_.data_directory, title, places_.clock(), paper_)) {
    backend_ = PrintDestination::PdfFile;
    set_name(PdfPrinter::kFolder);
    return;
  }
  set_name(pdf_.why());
#else
  (void)title;
  set_name("this copy of Temperix was built without PDF files");
#endif
  backend_ = PrintDestination::None;
}

PrintTarget PrinterService::begin_job(std::uint16_t printer, const JobTitle& title) {
  choose(printer, title);
  destination_ = backend_;
#if TEMPERIX_HAVE_SPOOLER
  if (backend_ == PrintDestination::Spooler) spooler_.begin_job();
#endif
  return target();
}

std::uint8_t PrinterService::send(std::uint16_t /*printer*/, std::uint8_t byte) {
  switch (backend_) {
    case PrintDestination::Device: return device_.send(byte);
#if TEMPERIX_HAVE_SPOOLER
    case PrintDestination::Spooler: return spooler_.send(byte);
#endif
#if TEMPERIX_HAVE_PDF
    case PrintDestination::PdfFile: return pdf_.send(byte);
#endif
    case PrintDestination::TextFile: return file_.send(byte);
    default: return printer_status::IoError;  // no job in hand
  }
}

std::uint8_t PrinterService::status(std::uint16_t /*printer*/) {
  switch (backend_) {
    case PrintDestination::Device: return device_.status();
#if TEMPERIX_HAVE_SPOOLER
    case PrintDestination::Spooler: return spooler_.status();
#endif
#if TEMPERIX_HAVE_PDF
    case PrintDestination::PdfFile: return pdf_.status();
#endif
    case PrintDestination::TextFile: return file_.status();
    default: return printer_status::IoError;
  }
}

void PrinterService::end_sheet(std::uint16_t /*printer*/) {
#if TEMPERIX_HAVE_PDF
  if (backend_ == PrintDestination::PdfFile) pdf_.end_sheet();
#endif
}

std::uint8_t PrinterService::end_job(std::uint16_t /*printer*/) {
  std::uint8_t result = printer_status::Ready;
  switch (backend_) {
    case PrintDestination::Device: device_.close(); break;
#if TEMPERIX_HAVE_SPOOLER
    case PrintDestination::Spooler: result = spooler_.submit(); break;
#endif
#if TEMPERIX_HAVE_PDF
    case PrintDestination::PdfFile:
      result = pdf_.finish();
      if (!printer_not_ready(result)) set_name(pdf_.name());
      break;
#endif
    case PrintDestination::TextFile: result = file_.close(); break;
    default: result = printer_status::IoError; break;
  }
  if (!printer_not_ready(result)) backend_ = PrintDestination::None;
  return result;
}

void PrinterService::abandon_job(std::uint16_t /*printer*/) {
  device_.close();
  file_.abandon();
#if TEMPERIX_HAVE_PDF
  pdf_.abandon();
#endif
#if TEMPERIX_HAVE_SPOOLER
  spooler_.abandon();
#endif
  backend_ = PrintDestination::None;
}

}  // namespace temperix
