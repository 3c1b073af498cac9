#include "platform/printer/pdf_printer.h"

#include <dlfcn.h>
#include <hpdf.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/library_symbol.h"
#include "platform/posix/data_file.h"
#include "platform/printer/printed_folder.h"
#include "platform/printer/whole_file.h"
#include "platform/printer/winansi.h"

namespace temperix {
namespace {

// The functions of libharu the printer uses, found by name once it is loaded.
struct Haru {
  decltype(&HPDF_New) new_doc;
  decltype(&HPDF_Free) free_doc;
  decltype(&HPDF_SetCompressionMode) set_compression;
  decltype(&HPDF_SetInfoAttr) set_info;
  decltype(&HPDF_GetFont) get_font;
  decltype(&HPDF_AddPage) add_page;
  decltype(&HPDF_Page_SetWidth) set_width;
  decltype(&HPDF_Page_SetHeight) set_height;
  decltype(&HPDF_Page_BeginText) begin_text;
  decltype(&HPDF_Page_EndText) end_text;
  decltype(&HPDF_Page_SetFontAndSize) set_font;
  decltype(&HPDF_Page_TextOut) text_out;
  decltype(&HPDF_SaveToStream) save_to_stream;
  decltype(&HPDF_ResetStream) reset_stream;
  decltype(&HPDF_ReadFromStream) read_from_stream;
  decltype(&HPDF_ResetError) reset_error;
};
using Entries = std::array<void*, PdfPrinter::kEntryCount>;
static_assert(sizeof(Haru) == sizeof(Entries));

Haru haru(const Entries& entries) { return std::bit_cast<Haru>(entries); }

HPDF_Doc as_doc(void* doc) { return static_cast<HPDF_Doc>(doc); }
HPDF_Page as_page(void* page) { return static_cast<HPDF_Page>(page); }

void on_error(HPDF_STATUS error, HPDF_STATUS /*detail*/, void* printer) {
  // The end of the saved stream is reported as an error too.
  if (error != HPDF_STREAM_EOF) static_cast<PdfPrinter*>(printer)->library_error(error);
}

// Where the text of a line sits above its 12-point band's foot.
constexpr float kBaselineRise = 3.5F;
// Courier's advance, in ems.
constexpr float kCourierAdvance = 0.6F;

}  // namespace

PdfPrinter::PdfPrinter(const char* library) : library_name_(library) {}

PdfPrinter::~PdfPrinter() { abandon(); }

// libharu is mapped only while a job runs: with libpng and zlib behind it,
// it is some 0.6 MiB that the rest of the session would otherwise carry on
// top of its own peak.
bool PdfPrinter::load() {
  if (library_ != nullptr) return true;
  void* const library = ::dlopen(library_name_, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  Haru h{};
  const bool found =
      find_symbol(library, "HPDF_New", h.new_doc) && find_symbol(library, "HPDF_Free", h.free_doc) &&
      find_symbol(library, "HPDF_SetCompressionMode", h.set_compression) &&
      find_symbol(library, "HPDF_SetInfoAttr", h.set_info) && find_symbol(library, "HPDF_GetFont", h.get_font) &&
      find_symbol(library, "HPDF_AddPage", h.add_page) && find_symbol(library, "HPDF_Page_SetWidth", h.set_width) &&
      find_symbol(library, "HPDF_Page_SetHeight", h.set_height) &&
      find_symbol(library, "HPDF_Page_BeginText", h.begin_text) && find_symbol(library, "HPDF_Page_EndText", h.end_text) &&
      find_symbol(library, "HPDF_Page_SetFontAndSize", h.set_font) &&
      find_symbol(library, "HPDF_Page_TextOut", h.text_out) &&
      find_symbol(library, "HPDF_SaveToStream", h.save_to_stream) &&
      find_symbol(library, "HPDF_ResetStream", h.reset_stream) &&
      find_symbol(library, "HPDF_ReadFromStream", h.read_from_stream) &&
      find_symbol(library, "HPDF_ResetError", h.reset_error);
  if (!found) {
    ::dlclose(library);
    return false;
  }
  library_ = library;
  entries_ = std::bit_cast<Entries>(h);
  return true;
}

bool PdfPrinter::begin(const char* directory, const JobTitle& title, std::time_t started, Paper paper,
                       const char* mode_file) {
  abandon();
  name_[0] = '\0';
  if (!load()) {
    why_ = "the PDF library libhpdf-2.3.0 is not installed";
    return false;
  }
  const data_file::Opened data = data_file::open_directory_path(directory);
  const PrintedFolder folder =
      data.ok() ? open_printed_folder(data.fd, kFolder, mode_file) : PrintedFolder{-1, 0600, "the folder printed/ cannot be made or opened"};
  if (data.ok()) ::close(data.fd);
  folder_ = folder.fd;
  file_mode_ = folder.file_mode;
  if (folder_ < 0) {
    why_ = folder.why;
    abandon();
    return false;
  }
  WholeFile::clear_leftovers(folder_);
  disk_full_ = false;
  const Haru h = haru(entries_);
  error_ = 0;
  doc_ = h.new_doc(on_error, this);
  if (doc_ != nullptr) {
    // Smaller files where libharu has zlib; plain ones where it has not.
    h.set_compression(as_doc(doc_), HPDF_COMP_ALL);
    error_ = 0;
    h.reset_error(as_doc(doc_));
    h.set_info(as_doc(doc_), HPDF_INFO_CREATOR, "Temperix");
    font_ = h.get_font(as_doc(doc_), "Courier", "WinAnsiEncoding");
  }
  if (doc_ == nullptr || font_ == nullptr || error_ != 0) {
    why_ = "the PDF library did not start";
    abandon();
    return false;
  }
  std::snprintf(last_name_.data(), last_name_.size(), "%.*s", static_cast<int>(title.last_name.size()),
                title.last_name.data());
  std::snprintf(type_.data(), type_.size(), "%.*s", static_cast<int>(title.type.size()), title.type.data());
  ::localtime_r(&started, &started_);
  size_ = paper_size(paper);
  lines_per_page_ = static_cast<int>(size_.height_pt / kLinePoints);
  why_ = "";
  return true;
}

bool PdfPrinter::start_page() {
  const Haru h = haru(entries_);
  page_ = h.add_page(as_doc(doc_));
  if (page_ == nullptr) return false;
  h.set_width(as_page(page_), size_.width_pt);
  h.set_height(as_page(page_), size_.height_pt);
  h.begin_text(as_page(page_));
  h.set_font(as_page(page_), static_cast<HPDF_Font>(font_), kFontPoints);
  ++pages_;
  line_on_page_ = 0;
  return error_ == 0;
}

void PdfPrinter::end_page() {
  if (page_ == nullptr) return;
  haru(entries_).end_text(as_page(page_));
  page_ = nullptr;
}

void PdfPrinter::end_line() {
  // A set-up with longer sheets than the paper holds runs on to a new page.
  if (page_ != nullptr && line_on_page_ >= lines_per_page_) end_page();
  if (page_ == nullptr && !start_page()) return;
  ++line_on_page_;
  if (line_size_ == 0) return;
  line_[line_size_] = '\0';
  const float left = (size_.width_pt - kColumns * kFontPoints * kCourierAdvance) / 2;
  const float baseline = size_.height_pt - static_cast<float>(line_on_page_) * kLinePoints + kBaselineRise;
  haru(entries_).text_out(as_page(page_), left, baseline, line_.data());
  line_size_ = 0;
}

std::uint8_t PdfPrinter::send(std::uint8_t byte) {
  if (doc_ == nullptr || error_ != 0) return printer_status::IoError;
  if (byte == '\r' || (byte == '\n' && !after_cr_)) end_line();
  after_cr_ = byte == '\r';
  // Text beyond what a line can hold would be off the page anyway.
  const bool text = byte != '\r' && byte != '\n';
  if (text && line_size_ + 1 < line_.size()) line_[line_size_++] = static_cast<char>(kCp437ToWinAnsi[byte]);
  return error_ == 0 ? printer_status::Ready : printer_status::IoError;
}

std::uint8_t PdfPrinter::status() const {
  return doc_ != nullptr && error_ == 0 ? printer_status::Ready : printer_status::IoError;
}

void PdfPrinter::end_sheet() {
  if (doc_ == nullptr) return;
  if (line_size_ > 0) end_line();
  end_page();
}

std::uint8_t PdfPrinter::finish() {
  if (doc_ == nullptr || error_ != 0) return printer_status::IoError;
  end_sheet();
  if (pages_ == 0 && !start_page()) return printer_status::IoError;
  end_page();
  if (!write_file()) return printer_status::IoError;
  abandon();
  return printer_status::Ready;
}

bool PdfPrinter::write_file() {
  const Haru h = haru(entries_);
  // A second try reads the same saved pages again.
  if (saved_ ? h.reset_stream(as_doc(doc_)) != HPDF_OK : h.save_to_stream(as_doc(doc_)) != HPDF_OK) return false;
  saved_ = true;
  WholeFile file;
  // A file-size limit (EFBIG) leaves the person as little room as a full disk.
  const auto failed = [&] {
    disk_full_ = file.error() == ENOSPC || file.error() == EDQUOT || file.error() == EFBIG;
    return false;
  };
  if (!file.create(folder_, static_cast<mode_t>(file_mode_))) return failed();
  std::array<HPDF_BYTE, 8192> chunk{};
  bool written = true;
  for (HPDF_STATUS read = HPDF_OK; written && read == HPDF_OK;) {
    auto size = static_cast<HPDF_UINT32>(chunk.size());
    read = h.read_from_stream(as_doc(doc_), chunk.data(), &size);
    written = (read == HPDF_OK || read == HPDF_STREAM_EOF) && file.write(std::span(chunk).first(size));
  }
  // The stream's end is kept as the document's error, which would refuse the next call.
  h.reset_error(as_doc(doc_));
  if (!written) return failed();
  for (int copy = 1; copy < 100; ++copy) {
    PrintedName name{};
    printed_file_name(name, last_name_.data(), type_.data(), started_, copy);
    switch (file.commit(name.data())) {
      case WholeFile::Commit::Done:
        std::snprintf(name_.data(), name_.size(), "%s/%s", kFolder, name.data());
        disk_full_ = false;
        return true;
      case WholeFile::Commit::NameTaken: continue;
      case WholeFile::Commit::Failed: return failed();
    }
  }
  return false;
}

void PdfPrinter::abandon() {
  if (doc_ != nullptr) haru(entries_).free_doc(as_doc(doc_));
  doc_ = nullptr;
  font_ = nullptr;
  page_ = nullptr;
  saved_ = false;
  pages_ = 0;
  line_size_ = 0;
  after_cr_ = false;
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
  if (library_ != nullptr) ::dlclose(library_);
  library_ = nullptr;
}

}  // namespace temperix
