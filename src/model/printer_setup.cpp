#include "model/printer_setup.h"

namespace temperix {

void PrinterSetup::read_from(Files& files) {
  const FileHandle file = files.open_read("PRINTER.INT");
  if (file == kNoFile) return;
  files.read(file, bytes);
  files.close(file);
}

}  // namespace temperix
