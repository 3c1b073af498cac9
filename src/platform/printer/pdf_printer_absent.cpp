// The PDF files of a build without libharu's header: none can be made.
#include "platform/printer/pdf_printer.h"

namespace temperix {

PdfPrinter::PdfPrinter(const char* library) : library_name_(library) {
  why_ = "this copy of Temperix was built without PDF files";
}
PdfPrinter::~PdfPrinter() = default;
bool PdfPrinter::begin(const char* /*directory*/, const JobTitle& /*title*/, std::time_t /*started*/,
                       Paper /*paper*/, const char* /*mode_file*/) {
  return false;
}
std::uint8_t PdfPrinter::send(std::uint8_t /*byte*/) { return printer_status::IoError; }
std::uint8_t PdfPrinter::status() const { return printer_status::IoError; }
void PdfPrinter::end_sheet() {}
std::uint8_t PdfPrinter::finish() { return printer_status::IoError; }
void PdfPrinter::abandon() {}

}  // namespace temperix
