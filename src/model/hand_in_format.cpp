#include "model/hand_in_format.h"

#include <cstdio>
#include <cstring>

#include "model/record_check.h"

namespace temperix {
namespace {

constexpr std::string_view kTaken = "taken ";
constexpr std::string_view kLogin = "login ";
constexpr std::string_view kRecord = "record ";
constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::size_t kTimeChars = 20;  // YYYY-MM-DDTHH:MM:SSZ

bool login_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-' || c == '@' || c == '$';
}

bool digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The bytes read line by line, each line without its LF.
class Lines {
 public:
  explicit Lines(std::span<const std::uint8_t> bytes) : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}
  bool next(std::string_view& line) {
    const std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) return false;
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }
  [[nodiscard]] bool at_end() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

int number(std::string_view text) {
  int n = 0;
  for (char c : text) n = n * 10 + (c - '0');
  return n;
}

bool read_time(std::string_view text, std::time_t& out) {
  if (text.size() != kTimeChars || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return false;
  const std::string_view parts[] = {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2),
                                    text.substr(11, 2), text.substr(14, 2), text.substr(17, 2)};
  for (std::string_view part : parts)
    if (!digits(part)) return false;
  std::tm t{};
  t.tm_year = number(parts[0]) - 1900;
  t.tm_mon = number(parts[1]) - 1;
  t.tm_mday = number(parts[2]);
  t.tm_hour = number(parts[3]);
  t.tm_min = number(parts[4]);
  t.tm_sec = number(parts[5]);
  const std::tm given = t;
  out = ::timegm(&t);
  // A day or hour out of range comes back moved on: it was no real time.
  std::tm back{};
  return out != static_cast<std::time_t>(-1) && ::gmtime_r(&out, &back) != nullptr &&
         back.tm_year == given.tm_year && back.tm_mon == given.tm_mon && back.tm_mday == given.tm_mday &&
         back.tm_hour == given.tm_hour && back.tm_min == given.tm_min && back.tm_sec == given.tm_sec;
}

bool read_record(std::string_view hex, AssessmentRecord& record) {
  if (hex.size() != 2 * kRecordSize) return false;
  std::array<std::uint8_t, kRecordSize> bytes{};
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    const std::size_t high = kHex.find(hex[2 * i]);
    const std::size_t low = kHex.find(hex[2 * i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return false;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  std::memcpy(&record, bytes.data(), kRecordSize);
  return true;
}

}  // namespace

bool valid_login(std::string_view login) {
  if (login.empty() || login.size() > kLoginMostChars) return false;
  if (login[0] == '#') return login.size() > 1 && login.size() <= 11 && digits(login.substr(1));
  for (char c : login)
    if (!login_char(c)) return false;
  return true;
}

LoginName login_field(std::string_view account_name, unsigned long uid) {
  LoginName out{};
  if (valid_login(account_name) && account_name[0] != '#') {
    account_name.copy(out.data(), account_name.size());
  } else {
    std::snprintf(out.data(), out.size(), "#%lu", uid);
  }
  return out;
}

HandInText hand_in_text(const HandIn& h) {
  HandInText out;
  std::tm t{};
  ::gmtime_r(&h.taken, &t);
  std::array<char, 2 * kRecordSize + 1> hex{};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&h.record);
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    hex[2 * i] = kHex[bytes[i] >> 4];
    hex[2 * i + 1] = kHex[bytes[i] & 0x0F];
  }
  const int n = std::snprintf(out.bytes.data(), out.bytes.size(), "%.*s\n%.*s%04d-%02d-%02dT%02d:%02d:%02dZ\n%.*s%s\n%.*s%s\n",
                              static_cast<int>(kHandInMagic.size()), kHandInMagic.data(),
                              static_cast<int>(kTaken.size()), kTaken.data(), (t.tm_year + 1900) % 10000,
                              t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                              static_cast<int>(kLogin.size()), kLogin.data(), h.login.data(),
                              static_cast<int>(kRecord.size()), kRecord.data(), hex.data());
  out.size = n > 0 && static_cast<std::size_t>(n) < out.bytes.size() ? static_cast<std::size_t>(n) : 0;
  return out;
}

ReadHandIn read_hand_in(std::span<const std::uint8_t> bytes) {
  ReadHandIn out;
  const auto refuse = [&](std::string_view why) {
    out.fault = why;
    return out;
  };
  if (bytes.size() > kHandInMostBytes) return refuse("it is larger than a hand-in file");
  Lines lines(bytes);
  std::string_view line;
  if (!lines.next(line) || line != kHandInMagic) return refuse("it does not begin as a hand-in file");
  if (!lines.next(line) || !line.starts_with(kTaken) || !read_time(line.substr(kTaken.size()), out.hand_in.taken))
    return refuse("its time taken is not a date and time");
  if (!lines.next(line) || !line.starts_with(kLogin) || !valid_login(line.substr(kLogin.size())))
    return refuse("its login name is not one");
  const std::string_view login = line.substr(kLogin.size());
  login.copy(out.hand_in.login.data(), login.size());
  if (!lines.next(line) || !line.starts_with(kRecord) || !read_record(line.substr(kRecord.size()), out.hand_in.record))
    return refuse("its record is not 120 hex digits");
  if (!lines.at_end()) return refuse("it goes on after its record");
  if (const RecordFault fault = check_record(out.hand_in.record); fault != RecordFault::None)
    return refuse(record_fault_text(fault));
  return out;
}

HandInResult hand_in_record(HandInBox& box, const AssessmentRecord& record, std::time_t taken) {
  HandIn h;
  h.record = record;
  h.taken = taken;
  const HandInBox::User user = box.user();
  h.login = login_field(user.name, user.uid);
  return box.deliver(hand_in_text(h).view());
}

}  // namespace temperix
