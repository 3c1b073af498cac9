#include "platform/printer/print_backends.h"

#include <cstdio>

namespace temperix {

bool DeviceBackend::take(std::uint16_t printer, const JobTitle& /*title*/) {
  std::snprintf(name_.data(), name_.size(), "%s%u", places_.usb_device, printer);
  if (device_.open(name_.data(), true)) return true;
  std::snprintf(name_.data(), name_.size(), "%s%u", places_.parallel_device, printer);
  return device_.open(name_.data(), false);
}

std::uint8_t DeviceBackend::end_job() {
  device_.close();
  return printer_status::Ready;
}

bool SpoolerBackend::take(std::uint16_t printer, const JobTitle& /*title*/) {
  return places_.use_spooler && spooler_.choose(printer);
}

bool TextFileBackend::take(std::uint16_t printer, const JobTitle& /*title*/) {
  std::snprintf(name_.data(), name_.size(), "LPT%u.TXT", printer + 1u);
  // A regular file, or a chain of the person's own links to one.
  file_.open(places_.data_directory, name_.data());
  if (file_.is_open()) return true;
  file_.abandon();
  return false;
}

bool PdfBackend::take(std::uint16_t /*printer*/, const JobTitle& title) {
  if (!paper_known_) paper_ = system_paper(places_.papersize_file);
  paper_known_ = true;
  const bool begun = pdf_.begin(places_.data_directory, title, places_.clock(), paper_, places_.mode_file);
  name_ = begun ? PdfPrinter::kFolder : pdf_.why();
  return begun;
}

std::uint8_t PdfBackend::end_job() {
  const std::uint8_t result = pdf_.finish();
  if (!printer_not_ready(result)) name_ = pdf_.name();
  return result;
}

}  // namespace temperix
