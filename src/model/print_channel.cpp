#include "model/print_channel.h"

namespace temperix {

void PrintChannel::send_char(std::uint8_t byte, std::uint16_t& position) {
  Printer& out = printer();
  for (;;) {
    if (!temperix::printer_not_ready(out.send(printer_number(), byte)) &&
        !temperix::printer_not_ready(out.status(printer_number()))) {
      ++position;
      ++bytes_out;
      return;
    }
    printer_not_ready();
    if (print_continue == 0) return;
  }
}

bool PrintChannel::send_char(std::uint8_t byte) {
  std::uint16_t unused = 0;
  send_char(byte, unused);
  return print_continue != 0;
}

void PrintChannel::wait_printer_ready() {
  while (temperix::printer_not_ready(printer().status(printer_number()))) {
    printer_ready = 0;
    printer_not_ready();
    if (print_continue == 0) return;
  }
}

void PrintChannel::end_job() {
  while (temperix::printer_not_ready(printer().end_job(printer_number()))) {
    printer_not_ready();
    if (print_continue == 0) {
      printer().abandon_job(printer_number());
      return;
    }
  }
}

}  // namespace temperix
