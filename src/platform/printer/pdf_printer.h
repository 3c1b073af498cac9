#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/printer.h"
#include "platform/printer/paper_size.h"
#include "platform/printer/printed_name.h"

namespace temperix {

// Sheets made into a PDF file in the folder printed/ of the data directory:
// one page a sheet, the built-in Courier at 10 pt, 6 lines to the inch, the
// sheet at the top of the page and its 80 columns across the middle. The
// pages are gathered while the job runs and the file is written only when it
// ends, under a temporary name, so a job given up leaves nothing. libharu is
// loaded when a job begins and let go when it ends or is given up; without
// it there are no PDF files.
class PdfPrinter {
 public:
  static constexpr const char* kFolder = "printed";
  static constexpr float kFontPoints = 10.0F;
  static constexpr float kLinePoints = 12.0F;
  static constexpr int kColumns = 80;
  static constexpr std::size_t kEntryCount = 16;

  // `library`: the shared object to load, by its soname.
  explicit PdfPrinter(const char* library);
  ~PdfPrinter();
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  // Gets a job ready for `directory`'s folder; false, with why() telling
  // the person, when no PDF can be made there.
  // The folder and each file take the mode that `mode_file` of the
  // directory has (printed_folder.h).
  bool begin(const char* directory, const JobTitle& title, std::time_t started, Paper paper,
             const char* mode_file = "FILE.PRF");
  std::uint8_t send(std::uint8_t byte);
  [[nodiscard]] std::uint8_t status() const;
  void end_sheet();
  // Writes the file and gives it its name; on failure the pages are kept
  // for another try.
  std::uint8_t finish();
  void abandon();

  // "printed/NAME.pdf" once finished.
  [[nodiscard]] const char* name() const { return name_.data(); }
  [[nodiscard]] const char* why() const { return why_; }
  // The last finish failed for want of room for the file.
  [[nodiscard]] bool disk_full() const { return disk_full_; }

  // Called by libharu on any error of its own.
  void library_error(unsigned long error) { error_ = error; }

 private:
  bool load();
  bool start_page();
  void end_page();
  void end_line();
  bool write_file();

  const char* library_name_;
  void* library_ = nullptr;                   // dlopen's handle
  std::array<void*, kEntryCount> entries_{};  // laid out by pdf_printer.cpp

  void* doc_ = nullptr;
  void* font_ = nullptr;
  void* page_ = nullptr;
  bool saved_ = false;
  int pages_ = 0;
  int line_on_page_ = 0;
  int lines_per_page_ = 0;
  PaperSize size_{};
  unsigned long error_ = 0;
  const char* why_ = "";
  bool disk_full_ = false;

  int folder_ = -1;
  unsigned file_mode_ = 0600;
  std::array<char, 13> last_name_{};
  std::array<char, 5> type_{};
  std::tm started_{};
  std::array<char, 64> name_{};

  std::array<char, 256> line_{};
  std::size_t line_size_ = 0;
  bool after_cr_ = false;
};

}  // namespace temperix
