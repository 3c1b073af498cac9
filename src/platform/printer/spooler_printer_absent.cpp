// The spooler of a build without libcups's headers: it has no destinations.
#include "platform/printer/spooler_printer.h"

#include "platform/printer.h"

namespace temperix {

SpoolerPrinter::SpoolerPrinter(const char* /*server*/) {}
SpoolerPrinter::~SpoolerPrinter() = default;
bool SpoolerPrinter::choose(std::uint16_t /*number*/) { return false; }
void SpoolerPrinter::begin_job() {}
std::uint8_t SpoolerPrinter::send(std::uint8_t /*byte*/) { return printer_status::IoError; }
std::uint8_t SpoolerPrinter::status() { return printer_status::IoError; }
std::uint8_t SpoolerPrinter::submit() { return printer_status::IoError; }
void SpoolerPrinter::abandon() {}
SpoolerState SpoolerPrinter::ask_state() { return {}; }

}  // namespace temperix
