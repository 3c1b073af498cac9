// A shipped profile printed where there is no printer: the PDF file's size
// and the time of a whole print job, from the first sheet to the file in
// place, as a person waits for it.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/printer/printer_service.h"
#include "platform/scripted/scripted_platform.h"
#include "printing/printing.h"

namespace {

std::time_t next_second() {
  static std::time_t now = 1'797'768'000;
  return ++now;
}

}  // namespace

int main() {
  using namespace temperix;
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "temperix-pdf-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path dir = pattern;
  std::ifstream in(std::string(TEMPERIX_DATA_DIR) + "/SPSP.PRF", std::ios::binary);
  const std::vector<std::uint8_t> profile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  constexpr int kRuns = 40;
  std::vector<double> ms;
  std::string report;
  std::uintmax_t bytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    PrinterService service{PrinterPlaces{"/nonexistent/usb-lp", "/nonexistent/lp", false, "", dir.c_str(),
                                         "libhpdf-2.3.0.so", "/nonexistent/papersize", next_second}};
    ScriptedPlatform p;
    p.set_file("SPSP.PRF", profile);
    Console console{Platform{p, p, p, p, p, service}};
    DocumentBuffer buffer;
    ProfileDocument document{p, buffer};
    PrinterSetup setup;
    AssessmentRecord record = AssessmentRecord::start_values();
    set_field_text(record.last_name, "MILLER");
    set_field_text(record.shown_type, "ESFP");
    record.document_index = 20;
    Printing printing{console, document, setup, record};
    const auto start = std::chrono::steady_clock::now();
    try {
      printing.print_document();
    } catch (const ScriptEnded&) {
      // The closing message waits for a key that the bench never gives.
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const std::string name(service.target().name);
    if (!name.ends_with(".pdf")) {
      std::printf("no PDF file was made: %s\n", name.c_str());
      return 1;
    }
    report = p.text(6, 8, 53);
    report = report.substr(report.find_first_not_of(' '));
    report.erase(report.find_last_not_of(' ') + 1);
    bytes = fs::file_size(dir / name);
  }
  fs::remove_all(dir);
  std::sort(ms.begin(), ms.end());
  std::printf("PDF print of SPSP.PRF (\"%s\"): %ju bytes; median %.2f ms, slowest %.2f ms over %d jobs\n",
              report.c_str(), bytes, ms[ms.size() / 2], ms.back(), kRuns);
  return 0;
}
