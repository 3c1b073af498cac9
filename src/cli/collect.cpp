#include "cli/collect.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "cli/record_fields.h"
#include "model/hand_in_format.h"
#include "platform/posix/data_file.h"
#include "platform/posix/hand_in_box.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

// A box filled beyond any class is read this far, so that a collect ends
// in bounded time and memory; the rest wait for the next.
constexpr int kMostFilesRead = 10000;

struct Candidate {
  HandIn hand_in;
  std::string name;
};

// Whether the login a file names is that of the user who made it.
bool login_of_owner(std::string_view login, uid_t owner) {
  if (login.starts_with('#')) return std::to_string(owner) == login.substr(1);
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  const std::string name(login);
  return ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
         found->pw_uid == owner;
}

std::string local_time(std::time_t t) {
  std::tm local{};
  ::localtime_r(&t, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
  return text.data();
}

std::string described(const HandIn& h) {
  const RecordFields f = record_fields(h.record);
  return f.first_name + " " + f.last_name + ", " + f.age + ", " + f.sex + ", " + f.type + ", taken " +
         local_time(h.taken) + " by " + std::string(h.login_name());
}

// The results of one look through the box, chosen under the lock.
class BoxBatch final : public RecordBatch {
 public:
  BoxBatch(int box, Collected& out) : box_(box), out_(out) {}

  std::span<const AssessmentRecord> records_to_append(const RecordFile& file) override {
    candidates_.clear();
    repeats_.clear();
    chosen_.clear();
    look_through(file);
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
      if (a.hand_in.taken != b.hand_in.taken) return a.hand_in.taken < b.hand_in.taken;
      if (a.hand_in.login_name() != b.hand_in.login_name()) return a.hand_in.login_name() < b.hand_in.login_name();
      return a.name < b.name;
    });
    const std::size_t room = RecordFile::kMaxRecords - file.record_count();
    for (std::size_t i = 0; i < candidates_.size() && i < room; ++i) chosen_.push_back(candidates_[i].hand_in.record);
    return chosen_;
  }

  // Once the change stands: the records' files go, and the repeats'.
  void finish(bool stored) {
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
      const Candidate& c = candidates_[i];
      if (stored && i < chosen_.size()) {
        remove(c.name);
        out_.lines.push_back("collected " + c.name + ": " + described(c.hand_in));
        ++out_.taken;
      } else {
        out_.lines.push_back("left in the box: " + c.name + ": " + described(c.hand_in) +
                             (stored ? "; the record file is full" : "; the record file was not written"));
        ++out_.left;
        ++out_.waiting;
      }
    }
    for (const Candidate& c : repeats_) {
      if (stored) {
        remove(c.name);
        out_.lines.push_back("repeat removed: " + c.name + ": " + described(c.hand_in) + ", collected before");
        ++out_.repeats;
      } else {
        out_.lines.push_back("left in the box: " + c.name + ": a repeat of a stored record");
        ++out_.left;
      }
    }
  }

 private:
  void leave(std::string_view name, const std::string& why) {
    out_.lines.push_back("left in the box: " + printable_name(name) + ": " + why);
    ++out_.left;
  }

  void remove(const std::string& name) {
    if (::unlinkat(box_, name.c_str(), 0) != 0)
      out_.lines.push_back("could not remove " + name + " from the box: " + std::strerror(errno));
  }

  void look_through(const RecordFile& file) {
    const int listing = ::dup(box_);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
      if (listing >= 0) ::close(listing);
      out_.lines.push_back(std::string("the box cannot be listed: ") + std::strerror(errno));
      return;
    }
    ::rewinddir(dir);
    int looked = 0;
    int unread = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (++looked > kMostFilesRead) {
        ++unread;
        continue;
      }
      if (hand_in_box::is_temporary_name(name)) {
        leave(name, "unfinished: a hand-in under way, or one that stopped short (remove it if it stays)");
      } else if (!hand_in_box::is_file_name(name)) {
        leave(name, "not a hand-in file");
      } else {
        read_one(std::string(name), file);
      }
    }
    ::closedir(dir);
    if (unread > 0) {
      out_.lines.push_back("left in the box: " + std::to_string(unread) + " more files, unread: one collect reads " +
                           std::to_string(kMostFilesRead));
      out_.left += unread;
    }
  }

  void read_one(const std::string& name, const RecordFile& file) {
    const data_file::Opened opened = data_file::open_existing(box_, name, O_RDONLY, data_file::Links::Never);
    if (!opened.ok()) {
      switch (opened.refusal) {
        case data_file::Refusal::ForeignLink:
          return leave(name, "a link, which is never followed");
        case data_file::Refusal::NotRegular:
          return leave(name, "not a regular file");
        case data_file::Refusal::Missing:
          return;  // gone since the listing
        default:
          return leave(name, std::string("cannot be read: ") + std::strerror(opened.error));
      }
    }
    struct stat st {};
    std::array<std::uint8_t, kHandInMostBytes + 1> bytes{};
    std::size_t size = 0;
    bool read = ::fstat(opened.fd, &st) == 0;
    if (read && static_cast<std::uintmax_t>(st.st_size) <= kHandInMostBytes) {
      while (size < bytes.size()) {
        const ssize_t n = retry_interrupted([&] { return ::read(opened.fd, bytes.data() + size, bytes.size() - size); });
        if (n <= 0) {
          read = n == 0;
          break;
        }
        size += static_cast<std::size_t>(n);
      }
    }
    ::close(opened.fd);
    if (!read) return leave(name, std::string("cannot be read: ") + std::strerror(errno));
    if (static_cast<std::uintmax_t>(st.st_size) > kHandInMostBytes || size > kHandInMostBytes)
      return leave(name, "damaged: it is larger than a hand-in file");
    const ReadHandIn got = read_hand_in(std::span<const std::uint8_t>(bytes.data(), size));
    if (!got.fault.empty()) return leave(name, "damaged: " + std::string(got.fault));
    if (!login_of_owner(got.hand_in.login_name(), st.st_uid))
      return leave(name, "damaged: its login name " + std::string(got.hand_in.login_name()) +
                             " is not that of the user who handed it in");
    (file.holds(got.hand_in.record) ? repeats_ : candidates_).push_back({got.hand_in, name});
  }

  int box_;
  Collected& out_;
  std::vector<Candidate> candidates_;
  std::vector<Candidate> repeats_;
  std::vector<AssessmentRecord> chosen_;
};

}  // namespace

std::string printable_name(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

Collected collect_hand_ins(int box, RecordFile& records) {
  Collected out;
  BoxBatch batch(box, out);
  out.status = records.append_records(batch);
  batch.finish(out.status == RecordStatus::Ok);
  return out;
}

}  // namespace temperix
