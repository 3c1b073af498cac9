#include "platform/printer/spooler_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/library_symbol.h"
#include "platform/posix/interrupted.h"
#include "platform/printer.h"
#include "platform/printer/spooler_search.h"

namespace temperix {
namespace {

constexpr long long kAskEveryMs = 1000;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kStoppedState = 5;  // IPP printer-state "stopped"

long long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

http_t* as_http(void* connection) { return static_cast<http_t*>(connection); }

// The functions of libcups the spooler uses, found by name once it is loaded.
struct Cups {
  decltype(&cupsServer) server;
  decltype(&ippPort) ipp_port;
  decltype(&cupsEncryption) encryption;
  decltype(&httpConnect2) http_connect2;
  decltype(&httpClose) http_close;
  decltype(&cupsGetDests2) get_dests2;
  decltype(&cupsGetDest) get_dest;
  decltype(&cupsFreeDests) free_dests;
  decltype(&cupsGetOption) get_option;
  decltype(&cupsCreateJob) create_job;
  decltype(&cupsStartDocument) start_document;
  decltype(&cupsWriteRequestData) write_request_data;
  decltype(&cupsFinishDocument) finish_document;
  decltype(&cupsCancelJob2) cancel_job2;
};
using Entries = std::array<void*, SpoolerPrinter::kEntryCount>;
static_assert(sizeof(Cups) == sizeof(Entries));

Cups cups(const Entries& entries) { return std::bit_cast<Cups>(entries); }

// The destination of `number` among the server's, or null.
cups_dest_t* find_destination(const Cups& c, std::uint16_t number, int count, cups_dest_t* dests) {
  if (number == 0) return c.get_dest(nullptr, nullptr, count, dests);
  // cupsGetDests2 hands them back sorted by name; instances are not queues.
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance != nullptr) continue;
    if (++seen == number) return &dests[i];
  }
  return nullptr;
}

bool option_is(const Cups& c, const cups_dest_t& dest, const char* name, std::string_view value) {
  const char* got = c.get_option(name, dest.num_options, dest.options);
  return got != nullptr && value == got;
}

bool reasons_say_no_media(const Cups& c, const cups_dest_t& dest) {
  const char* reasons = c.get_option("printer-state-reasons", dest.num_options, dest.options);
  if (reasons == nullptr) return false;
  return std::strstr(reasons, "media-empty") != nullptr || std::strstr(reasons, "media-needed") != nullptr;
}

// Text as the spooler prints it: 10 cpi, 6 lpi, no margins.
char kCpi[] = "cpi", kTen[] = "10", kLpi[] = "lpi", kSix[] = "6", kLeft[] = "page-left", kRight[] = "page-right",
     kTop[] = "page-top", kBottom[] = "page-bottom", kZero[] = "0";
cups_option_t kJobOptions[] = {{kCpi, kTen},   {kLpi, kSix},  {kLeft, kZero},
                               {kRight, kZero}, {kTop, kZero}, {kBottom, kZero}};

}  // namespace

SpoolerPrinter::SpoolerPrinter(const char* server) {
  std::snprintf(server_.data(), server_.size(), "%s", server);
}

SpoolerPrinter::~SpoolerPrinter() {
  if (job_fd_ >= 0) ::close(job_fd_);
}

// libcups stays loaded once it is: it keeps state of its own for the process.
bool SpoolerPrinter::load() {
  if (library_ != nullptr) return true;
  void* const library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  Cups c{};
  const bool found =
      find_symbol(library, "cupsServer", c.server) && find_symbol(library, "ippPort", c.ipp_port) &&
      find_symbol(library, "cupsEncryption", c.encryption) && find_symbol(library, "httpConnect2", c.http_connect2) &&
      find_symbol(library, "httpClose", c.http_close) && find_symbol(library, "cupsGetDests2", c.get_dests2) &&
      find_symbol(library, "cupsGetDest", c.get_dest) && find_symbol(library, "cupsFreeDests", c.free_dests) &&
      find_symbol(library, "cupsGetOption", c.get_option) && find_symbol(library, "cupsCreateJob", c.create_job) &&
      find_symbol(library, "cupsStartDocument", c.start_document) &&
      find_symbol(library, "cupsWriteRequestData", c.write_request_data) &&
      find_symbol(library, "cupsFinishDocument", c.finish_document) && find_symbol(library, "cupsCancelJob2", c.cancel_job2);
  if (!found) {
    ::dlclose(library);
    return false;
  }
  library_ = library;
  entries_ = std::bit_cast<Entries>(c);
  return true;
}

void* SpoolerPrinter::connect() const {
  const Cups c = cups(entries_);
  const char* server = server_[0] != '\0' ? server_.data() : c.server();
  return c.http_connect2(server, c.ipp_port(), nullptr, AF_UNSPEC, c.encryption(), 1, kConnectTimeoutMs, nullptr);
}

bool SpoolerPrinter::choose(std::uint16_t number) {
  number_ = number;
  asked_ = false;
  const SpoolerState state = ask_state();
  return state.server_answers && state.destination_found;
}

SpoolerState SpoolerPrinter::ask_state() {
  SpoolerState state;
  // Where nothing answers, the library is never mapped.
  if (library_ == nullptr && reach_spooler_of_environment(server_.data()) == SpoolerReach::Nothing) return state;
  if (!load()) return state;
  const Cups c = cups(entries_);
  http_t* http = as_http(connect());
  if (http == nullptr) return state;
  cups_dest_t* dests = nullptr;
  const int count = c.get_dests2(http, &dests);
  state.server_answers = true;
  if (const cups_dest_t* dest = find_destination(c, number_, count, dests)) {
    state.destination_found = true;
    std::snprintf(destination_.data(), destination_.size(), "%s", dest->name);
    const char* printer_state = c.get_option("printer-state", dest->num_options, dest->options);
    state.stopped = printer_state != nullptr && std::atoi(printer_state) == kStoppedState;
    state.accepting = !option_is(c, *dest, "printer-is-accepting-jobs", "false");
    state.media_empty = reasons_say_no_media(c, *dest);
  }
  c.free_dests(count, dests);
  c.http_close(http);
  return state;
}

void SpoolerPrinter::begin_job() {
  if (job_fd_ < 0) job_fd_ = ::memfd_create("temperix-job", MFD_CLOEXEC);
  abandon();
  asked_ = false;
}

bool SpoolerPrinter::flush() {
  const std::size_t done = write_all(job_fd_, pending_.data(), pending_size_).count;
  std::memmove(pending_.data(), pending_.data() + done, pending_size_ - done);
  pending_size_ -= done;
  write_failed_ = pending_size_ != 0;
  return !write_failed_;
}

std::uint8_t SpoolerPrinter::send(std::uint8_t byte) {
  if (job_fd_ < 0) return printer_status::IoError;
  if ((write_failed_ || pending_size_ == pending_.size()) && !flush()) return printer_status::IoError;
  pending_[pending_size_++] = byte;
  return printer_status::Ready;
}

std::uint8_t SpoolerPrinter::status() {
  const long long now = now_ms();
  if (asked_ && !printer_not_ready(last_status_) && now - asked_at_ms_ < kAskEveryMs) return last_status_;
  last_status_ = spooler_status(ask_state());
  asked_at_ms_ = now;
  asked_ = true;
  return last_status_;
}

std::uint8_t SpoolerPrinter::submit() {
  if (job_fd_ < 0 || !flush()) return printer_status::IoError;
  if (const std::uint8_t state = spooler_status(ask_state()); printer_not_ready(state)) return state;
  const Cups c = cups(entries_);
  http_t* http = as_http(connect());
  if (http == nullptr) return printer_status::TimeOut;
  const int options = static_cast<int>(sizeof kJobOptions / sizeof kJobOptions[0]);
  const int job = c.create_job(http, destination_.data(), "Temperix profile", options, kJobOptions);
  bool sent = job > 0 && c.start_document(http, destination_.data(), job, "profile", CUPS_FORMAT_TEXT, 1) ==
                             HTTP_STATUS_CONTINUE;
  std::array<char, 4096> chunk{};
  off_t at = 0;
  while (sent) {
    const ssize_t n = ::pread(job_fd_, chunk.data(), chunk.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += n;
    sent = c.write_request_data(http, chunk.data(), static_cast<std::size_t>(n)) == HTTP_STATUS_CONTINUE;
  }
  if (job > 0) {
    sent = c.finish_document(http, destination_.data()) == IPP_STATUS_OK && sent;
    // Half a job is no job.
    if (!sent) c.cancel_job2(http, destination_.data(), job, 0);
  }
  c.http_close(http);
  if (!sent) return printer_status::IoError;
  abandon();
  return printer_status::Ready;
}

void SpoolerPrinter::abandon() {
  pending_size_ = 0;
  write_failed_ = false;
  if (job_fd_ >= 0 && ::ftruncate(job_fd_, 0) == 0) ::lseek(job_fd_, 0, SEEK_SET);
}

}  // namespace temperix
