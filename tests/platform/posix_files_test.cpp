#include "platform/posix/posix_files.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_directory.h"
#include "support/test_users.h"

namespace temperix {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kOld(16000, 'o');
const Bytes kNew(16000, 'n');

// A whole save of `bytes`; the error it stopped at, None when it went through.
FileError save(PosixFiles& files, std::string_view name, const Bytes& bytes) {
  const FileHandle h = files.begin_replace(name);
  if (h == kNoFile) return files.last_error();
  if (!files.seek(h, 0) || files.write(h, bytes) != static_cast<std::ptrdiff_t>(bytes.size()) || !files.flush(h)) {
    const FileError error = files.last_error();
    files.abort_replace(h);
    return error;
  }
  return files.commit_replace(h) ? FileError::None : files.last_error();
}

struct stat status_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

bool make_socket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

struct PosixFilesTest : ::testing::Test {
  testing::ScratchDirectory dir;
  PosixFiles files{dir.path().c_str()};

  bool replace(std::string_view name, const Bytes& bytes) { return save(files, name, bytes) == FileError::None; }
  [[nodiscard]] struct stat status_of(std::string_view name) const { return temperix::status_of(dir.at(name)); }
};

TEST_F(PosixFilesTest, ReplacementTakesTheFilesPlaceOnlyOnCommit) {
  dir.write("FILE.PRF", kOld);
  const FileHandle h = files.begin_replace("FILE.PRF");
  ASSERT_NE(h, kNoFile);
  EXPECT_FALSE(files.in_place(h));
  ASSERT_EQ(files.write(h, kNew), 16000);
  ASSERT_TRUE(files.flush(h));
  EXPECT_EQ(dir.read("FILE.PRF"), kOld);
  const auto names = dir.names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].substr(0, 13), "FILE.PRF.new.");
  EXPECT_EQ(names[1].size(), 21u) << "eight letters no one can foresee";
  ASSERT_TRUE(files.commit_replace(h));
  EXPECT_EQ(dir.read("FILE.PRF"), kNew);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"FILE.PRF"});

  // Two saves at once get two names.
  const FileHandle a = files.begin_replace("FILE.PRF");
  const FileHandle b = files.begin_replace("FILE.PRF");
  EXPECT_EQ(dir.names().size(), 3u);
  files.abort_replace(a);
  files.abort_replace(b);
}

TEST_F(PosixFilesTest, AbortLeavesTheOldFileAndNoReplacement) {
  dir.write("FILE.PRF", kOld);
  const FileHandle h = files.begin_replace("FILE.PRF");
  ASSERT_NE(h, kNoFile);
  ASSERT_EQ(files.write(h, Bytes(100, 'x')), 100);
  files.abort_replace(h);
  EXPECT_EQ(dir.read("FILE.PRF"), kOld);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"FILE.PRF"});
}

// People's records: a new file is the user's alone, whatever the umask.
TEST_F(PosixFilesTest, MissingFileIsMadeByTheCommitPrivate) {
  EXPECT_EQ(files.open_read("FILE.PRF"), kNoFile);
  EXPECT_EQ(files.last_error(), FileError::Missing);
  const mode_t old_mask = ::umask(022);
  const FileHandle lock = files.lock("FILE.PRF");
  ASSERT_TRUE(replace("FILE.PRF", kNew));
  files.unlock(lock);
  ::umask(old_mask);
  EXPECT_EQ(dir.read("FILE.PRF"), kNew);
  EXPECT_EQ(status_of("FILE.PRF").st_mode & 07777, 0600u);
  EXPECT_EQ(status_of("FILE.PRF.lock").st_mode & 07777, 0600u);
}

TEST_F(PosixFilesTest, KeepsTheOwnerAndModeOfTheOldFile) {
  dir.write("FILE.PRF", kOld);
  ASSERT_EQ(::chmod(dir.at("FILE.PRF").c_str(), 0640), 0);
  if (::chown(dir.at("FILE.PRF").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot hand files over here";
  const ino_t old_inode = status_of("FILE.PRF").st_ino;
  ASSERT_TRUE(replace("FILE.PRF", kNew));
  const struct stat now = status_of("FILE.PRF");
  EXPECT_NE(now.st_ino, old_inode) << "replaced, not written in place";
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  EXPECT_EQ(now.st_uid, 65534u);
  EXPECT_EQ(now.st_gid, 65534u);
}

// A link of the user's own stays a link; the file it points at gets the new
// content, written in place, and nothing is made outside the directory.
TEST_F(PosixFilesTest, OwnSymbolicLinkSurvivesASave) {
  ASSERT_EQ(::mkdir(dir.at("store").c_str(), 0755), 0);
  dir.write("store/records.prf", kOld);
  struct Link {
    std::string name;
    std::string target;
  };
  for (const Link& link : {Link{"FILE.PRF", "store/records.prf"}, Link{"ABS.PRF", dir.at("store/records.prf")},
                           Link{"CHAIN.PRF", "FILE.PRF"}}) {
    ASSERT_EQ(::symlink(link.target.c_str(), dir.at(link.name).c_str()), 0);
    const Bytes content(16000, static_cast<std::uint8_t>(link.name[0]));
    const FileHandle lock = files.lock(link.name);
    ASSERT_TRUE(replace(link.name, content)) << link.name;
    files.unlock(lock);
    EXPECT_TRUE(S_ISLNK(status_of(link.name).st_mode)) << link.name;
    EXPECT_EQ(dir.read("store/records.prf"), content) << link.name;
    EXPECT_EQ(dir.names("store"), std::vector<std::string>{"records.prf"}) << link.name;
  }
}

TEST_F(PosixFilesTest, FileWithSeveralNamesIsWrittenInPlace) {
  dir.write("FILE.PRF", kOld);
  ASSERT_EQ(::link(dir.at("FILE.PRF").c_str(), dir.at("COPY.PRF").c_str()), 0);
  const ino_t inode = status_of("FILE.PRF").st_ino;
  const FileHandle h = files.begin_replace("FILE.PRF");
  ASSERT_NE(h, kNoFile);
  EXPECT_TRUE(files.in_place(h));
  EXPECT_TRUE(files.reserve(h, 16000));
  files.abort_replace(h);
  ASSERT_TRUE(replace("FILE.PRF", kNew));
  EXPECT_EQ(status_of("FILE.PRF").st_ino, inode);
  EXPECT_EQ(dir.read("COPY.PRF"), kNew);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"COPY.PRF", "FILE.PRF"}));
}

// Root passes every access check; the mode bits still say read-only.
TEST_F(PosixFilesTest, ReadOnlyFileIsReadOnlyForRootToo) {
  dir.write("FILE.PRF", kOld);
  ASSERT_EQ(::chmod(dir.at("FILE.PRF").c_str(), 0444), 0);
  ASSERT_EQ(::link(dir.at("FILE.PRF").c_str(), dir.at("COPY.PRF").c_str()), 0);
  for (const char* name : {"FILE.PRF", "COPY.PRF"}) {
    EXPECT_EQ(save(files, name, kNew), FileError::ReadOnly) << name;
    EXPECT_EQ(dir.read(name), kOld) << name;
  }
  ASSERT_EQ(::symlink("FILE.PRF", dir.at("LINK.PRF").c_str()), 0);
  EXPECT_EQ(save(files, "LINK.PRF", kNew), FileError::ReadOnly) << "through a link of the user's own";
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"COPY.PRF", "FILE.PRF", "LINK.PRF"}));
}

TEST_F(PosixFilesTest, LockClearsReplacementsLeftByADeadCopy) {
  dir.write("FILE.PRF", kOld);
  for (const char* leftover : {"FILE.PRF.new", "FILE.PRF.new.Ab3dEf7h"}) dir.write(leftover, Bytes(5, 'x'));
  // Names that only look alike are somebody's own files.
  for (const char* kept : {"FILE.PRF.new.short", "FILE.PRF.newer", "FILE.PRF.new.Ab3d-f7h", "OTHER.PRF.new"})
    dir.write(kept, Bytes(5, 'k'));
  const FileHandle lock = files.lock("FILE.PRF");
  ASSERT_NE(lock, kNoFile);
  files.unlock(lock);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock", "FILE.PRF.new.Ab3d-f7h",
                                                   "FILE.PRF.new.short", "FILE.PRF.newer", "OTHER.PRF.new"}));
  EXPECT_EQ(dir.read("FILE.PRF"), kOld);
}

// A reader that makes nothing takes the lock only through a lock file that
// is there, and leaves a dead copy's leftovers to the next copy that saves.
TEST_F(PosixFilesTest, ReaderThatMakesNothingLocksOnlyThroughAnExistingLockFile) {
  dir.write("FILE.PRF", kOld);
  dir.write("FILE.PRF.new.Ab3dEf7h", Bytes(5, 'x'));
  PosixFiles reader(dir.path().c_str(), 0);
  reader.make_nothing();
  EXPECT_EQ(reader.lock("FILE.PRF"), kNoFile);
  EXPECT_EQ(reader.last_error(), FileError::Missing);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.new.Ab3dEf7h"}));

  dir.write("FILE.PRF.lock", {});
  const FileHandle lock = reader.lock("FILE.PRF");
  ASSERT_NE(lock, kNoFile);
  EXPECT_EQ(files.try_lock("FILE.PRF"), kNoFile) << "it excludes a copy that saves";
  EXPECT_EQ(files.last_error(), FileError::Busy);
  reader.unlock(lock);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock", "FILE.PRF.new.Ab3dEf7h"}));
}

// The lock is on the lock file, which the rename leaves alone; the record
// file itself carries none.
TEST_F(PosixFilesTest, LockExcludesAnotherCopyThroughTheLockFile) {
  dir.write("FILE.PRF", kOld);
  const FileHandle lock = files.lock("FILE.PRF");
  ASSERT_NE(lock, kNoFile);
  const int status = testing::in_child([&] {
    const int lock_file = ::open(dir.at("FILE.PRF.lock").c_str(), O_RDONLY);
    const int record_file = ::open(dir.at("FILE.PRF").c_str(), O_RDONLY);
    EXPECT_NE(::flock(lock_file, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(::flock(record_file, LOCK_EX | LOCK_NB), 0);
  });
  EXPECT_EQ(status, 0);
  files.unlock(lock);
  EXPECT_EQ(testing::in_child([&] {
              const int lock_file = ::open(dir.at("FILE.PRF.lock").c_str(), O_RDONLY);
              EXPECT_EQ(::flock(lock_file, LOCK_EX | LOCK_NB), 0);
            }),
            0);
}

// Another process holds the lock file, as `flock -x FILE.PRF.lock sleep 25`
// does: try_lock says so at once, lock after its bounded wait, and a lock
// let go during the wait is taken.
TEST_F(PosixFilesTest, HeldLockIsBusyAfterABoundedWait) {
  using Clock = std::chrono::steady_clock;
  PosixFiles patient(dir.path().c_str(), 300);
  int holding[2];
  int release[2];
  ASSERT_EQ(::pipe(holding), 0);
  ASSERT_EQ(::pipe(release), 0);
  const FileHandle first = patient.lock("FILE.PRF");
  ASSERT_NE(first, kNoFile);
  patient.unlock(first);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::alarm(testing::kChildSeconds);
    const int fd = ::open(dir.at("FILE.PRF.lock").c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    char c = 'h';
    (void)!::write(holding[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(holding[0], &c, 1), 1);

  Clock::time_point start = Clock::now();
  EXPECT_EQ(patient.try_lock("FILE.PRF"), kNoFile);
  EXPECT_EQ(patient.last_error(), FileError::Busy);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100)) << "try_lock does not wait";

  start = Clock::now();
  EXPECT_EQ(patient.lock("FILE.PRF"), kNoFile);
  EXPECT_EQ(patient.last_error(), FileError::Busy);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(3)) << "the wait has its bound";

  const pid_t releaser = ::fork();
  if (releaser == 0) {
    ::usleep(100'000);
    (void)!::write(release[1], "r", 1);
    ::_exit(0);
  }
  const FileHandle taken = patient.lock("FILE.PRF");
  EXPECT_NE(taken, kNoFile) << "let go within the wait";
  patient.unlock(taken);
  ::waitpid(holder, nullptr, 0);
  ::waitpid(releaser, nullptr, 0);
}

// The lock's journal lives in the lock file: written from its start and
// read back by the next holder, with room kept for it ahead. Where the
// lock file may only be read, the lock is still taken but keeps no journal.
TEST_F(PosixFilesTest, TheLockKeepsAJournalWhereItsFileMayBeWritten) {
  const FileHandle lock = files.lock("FILE.PRF");
  ASSERT_NE(lock, kNoFile);
  files.reserve_journal(lock, 16384);
  EXPECT_GE(status_of("FILE.PRF.lock").st_blocks * 512, 16384) << "room kept ahead";
  EXPECT_EQ(status_of("FILE.PRF.lock").st_size, 0);
  ASSERT_TRUE(files.write_journal(lock, Bytes(300, 'j')));
  ASSERT_TRUE(files.write_journal(lock, Bytes(10, 'k')));
  files.unlock(lock);

  PosixFiles next(dir.path().c_str());
  const FileHandle again = next.lock("FILE.PRF");
  ASSERT_NE(again, kNoFile);
  Bytes journal(400, 0);
  ASSERT_EQ(next.read_journal(again, journal), 300);
  EXPECT_EQ(Bytes(journal.begin(), journal.begin() + 12), (Bytes{'k', 'k', 'k', 'k', 'k', 'k', 'k', 'k', 'k', 'k', 'j', 'j'}));
  next.unlock(again);

  // A lock file of somebody else's that this user may only read.
  ASSERT_EQ(::chmod(dir.at("FILE.PRF.lock").c_str(), 0644), 0);
  TEMPERIX_EXPECT_CHILD(testing::in_child([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(testing::kChildSkipped);
    PosixFiles reader(dir.path().c_str());
    const FileHandle held = reader.lock("FILE.PRF");
    ASSERT_NE(held, kNoFile);
    EXPECT_FALSE(reader.write_journal(held, Bytes(4, 'x')));
    EXPECT_EQ(reader.last_error(), FileError::NoPermission);
    Bytes seen(10, 0);
    EXPECT_EQ(reader.read_journal(held, seen), 10) << "but it can be read";
    reader.unlock(held);
  }));
  EXPECT_EQ(dir.read("FILE.PRF.lock").size(), 300u);
}

TEST_F(PosixFilesTest, TakesOnlyPlainNames) {
  ASSERT_EQ(::mkdir(dir.at("sub").c_str(), 0755), 0);
  dir.write("sub/FILE.PRF", kOld);
  const std::string_view names[] = {"sub/FILE.PRF", "../FILE.PRF", "", ".", "..", std::string_view("A\0B", 3)};
  for (std::string_view name : names) {
    EXPECT_EQ(files.open_read(name), kNoFile) << name;
    EXPECT_EQ(files.begin_replace(name), kNoFile) << name;
    EXPECT_EQ(files.lock(name), kNoFile) << name;
  }
}

// Anything but a regular file under a name the program opens is refused as
// damaged, at once: a FIFO would otherwise hold the program in open() for
// ever. The table runs in a child whose time is bounded, so a hang fails.
TEST_F(PosixFilesTest, NamesThatAreNoRegularFileAreRefusedAtOnce) {
  ASSERT_EQ(::mkdir(dir.at("elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.at("elsewhere/fifo").c_str(), 0666), 0);
  struct Case {
    const char* what;
    std::function<bool(const std::string& path)> make;
  };
  const Case kinds[] = {
      {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
      {"socket", make_socket},
      {"own link to a FIFO",
       [&](const std::string& p) { return ::symlink(dir.at("elsewhere/fifo").c_str(), p.c_str()) == 0; }},
      {"own link to /dev/zero", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
      {"device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0; }},
  };
  const char* names[] = {"FILE.PRF", "HELP.INX", "HELP.TXT", "TEST.PRF", "INTJ.PRF", "PRINTER.INT", "LPT1.TXT"};
  EXPECT_EQ(testing::in_child(
                [&] {
                  for (const Case& kind : kinds) {
                    for (const char* name : names) {
                      SCOPED_TRACE(std::string(kind.what) + " as " + name);
                      testing::ScratchDirectory data;
                      if (!kind.make(data.at(name))) {
                        if (std::string_view(kind.what) == "device") continue;  // not root
                        ADD_FAILURE() << "could not make it";
                        continue;
                      }
                      PosixFiles data_files(data.path().c_str());
                      EXPECT_EQ(data_files.open_read(name), kNoFile);
                      EXPECT_EQ(data_files.last_error(), FileError::Damaged);
                      EXPECT_EQ(save(data_files, name, kNew), FileError::Damaged);
                      const FileHandle lock = data_files.lock(name);
                      EXPECT_NE(lock, kNoFile) << "the lock file is a file of its own";
                      data_files.unlock(lock);
                      EXPECT_EQ(data.names().size(), 2u) << "nothing made but the lock file";
                    }
                  }
                },
                10),
            0);
  EXPECT_EQ(dir.names("elsewhere"), std::vector<std::string>{"fifo"});
}

// The lock file is one object for every copy, never a stand-in: a lock file
// that cannot be had makes the lock fail, and nothing else is locked or made.
TEST_F(PosixFilesTest, LockFileThatCannotBeHadFailsTheLock) {
  ASSERT_EQ(::mkdir(dir.at("elsewhere").c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::function<bool(const std::string& path)> make;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
      {"link to a file", [&](const std::string& p) {
         return ::symlink(dir.at("elsewhere/victim").c_str(), p.c_str()) == 0;
       }},
      {"dangling link", [&](const std::string& p) {
         return ::symlink(dir.at("elsewhere/made").c_str(), p.c_str()) == 0;
       }},
  };
  dir.write("elsewhere/victim", kOld);
  EXPECT_EQ(testing::in_child(
                [&] {
                  for (const Case& c : cases) {
                    SCOPED_TRACE(c.what);
                    testing::ScratchDirectory data;
                    data.write("FILE.PRF", kOld);
                    ASSERT_TRUE(c.make(data.at("FILE.PRF.lock")));
                    PosixFiles data_files(data.path().c_str());
                    EXPECT_EQ(data_files.lock("FILE.PRF"), kNoFile);
                    EXPECT_NE(data_files.last_error(), FileError::Busy);
                    EXPECT_EQ(data_files.try_lock("FILE.PRF"), kNoFile);
                    EXPECT_EQ(data.names().size(), 2u);
                  }
                },
                10),
            0);
  EXPECT_EQ(dir.names("elsewhere"), std::vector<std::string>{"victim"});
}

// --- two real users; the tests run as root, the users in forked children

struct TwoUserTest : PosixFilesTest {
  void SetUp() override {
    users = testing::two_users();
    if (!users) GTEST_SKIP() << "needs root to become two other users";
  }
  std::optional<testing::TwoUsers> users;

  // A directory of `owner` with `mode`, as the person who set it up left it.
  void make_directory(const std::string& name, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(::mkdir(dir.at(name).c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir.at(name).c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(dir.at(name).c_str(), mode), 0);
  }
  void make_file(const std::string& name, const Bytes& bytes, uid_t owner, gid_t group, mode_t mode) {
    dir.write(name, bytes);
    ASSERT_EQ(::chown(dir.at(name).c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(dir.at(name).c_str(), mode), 0);
  }
};

// In a directory both may write in, one user links the name the other will
// save or print to at the other's private file. The victim's save never
// writes through it or makes anything at its end; reading through it, as
// the launcher's links are read, still works.
TEST_F(TwoUserTest, AnotherUsersLinkIsNeverWrittenThrough) {
  const testing::TestUser attacker = users->first;
  const testing::TestUser victim = users->second;
  make_directory("shared", 0, 0, 01777);
  make_directory("home", victim.uid, victim.gid, 0700);
  make_file("home/private", kOld, victim.uid, victim.gid, 0600);
  const std::string home = dir.at("home");

  struct Case {
    const char* name;
    std::string target;
  };
  const Case cases[] = {
      {"FILE.PRF", home + "/private"},
      {"TEST.PRF", home + "/made-by-save"},  // dangling: a save must not make it
      {"LINK.PRF", "FILE.PRF"},              // the victim's own link onto the attacker's
  };
  TEMPERIX_EXPECT_CHILD(testing::as_user(attacker, {}, 022, [&] {
    for (const Case& c : cases) {
      if (std::string_view(c.name) == "LINK.PRF") continue;
      ASSERT_EQ(::symlink(c.target.c_str(), dir.at("shared/" + std::string(c.name)).c_str()), 0);
    }
  }));
  TEMPERIX_EXPECT_CHILD(testing::as_user(victim, {}, 022, [&] {
    ASSERT_EQ(::symlink("FILE.PRF", dir.at("shared/LINK.PRF").c_str()), 0);
    PosixFiles shared(dir.at("shared").c_str());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const FileHandle lock = shared.lock(c.name);
      EXPECT_NE(lock, kNoFile) << "the lock lies in the directory itself";
      EXPECT_EQ(save(shared, c.name, kNew), FileError::NoPermission);
      shared.unlock(lock);
    }
    const FileHandle read = shared.open_read("FILE.PRF");
    EXPECT_NE(read, kNoFile) << "reading follows any link";
    shared.close(read);
  }));
  EXPECT_EQ(dir.read("home/private"), kOld);
  EXPECT_EQ(dir.names("home"), std::vector<std::string>{"private"});
  EXPECT_EQ(dir.names("shared"), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock", "LINK.PRF", "LINK.PRF.lock",
                                                           "TEST.PRF", "TEST.PRF.lock"}));
}

// A planted name cannot block a save, and a copy clears only its own
// leftovers: in a sticky directory nobody can remove another's files.
TEST_F(TwoUserTest, PlantedReplacementNamesBlockNothing) {
  const testing::TestUser planter = users->first;
  const testing::TestUser saver = users->second;
  make_directory("shared", 0, 0, 01777);
  make_file("shared/FILE.PRF", kOld, saver.uid, saver.gid, 0600);
  const std::vector<std::string> planted = {"FILE.PRF.new", "FILE.PRF.new.AAAAAAAA", "FILE.PRF.new.Zz9Zz9Zz"};
  TEMPERIX_EXPECT_CHILD(testing::as_user(planter, {}, 022, [&] {
    for (const std::string& name : planted) dir.write("shared/" + name, Bytes(3, 'p'));
  }));
  TEMPERIX_EXPECT_CHILD(testing::as_user(saver, {}, 022, [&] {
    dir.write("shared/FILE.PRF.new.Mine0000", Bytes(3, 'm'));  // the saver's own, from a copy that died
    PosixFiles shared(dir.at("shared").c_str());
    for (int round = 0; round < 3; ++round) {
      const FileHandle lock = shared.lock("FILE.PRF");
      ASSERT_NE(lock, kNoFile);
      EXPECT_EQ(save(shared, "FILE.PRF", kNew), FileError::None) << "round " << round;
      shared.unlock(lock);
    }
  }));
  EXPECT_EQ(dir.read("shared/FILE.PRF"), kNew);
  std::vector<std::string> expected = {"FILE.PRF", "FILE.PRF.lock"};
  expected.insert(expected.end(), planted.begin(), planted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.names("shared"), expected);
}

// What a save does, case by case, and how the file looks after it.
TEST_F(TwoUserTest, EachCaseSavesWholeByRenameOrInPlace) {
  const testing::TestUser first = users->first;
  const testing::TestUser second = users->second;
  const gid_t group = users->group;
  enum class Way { Renamed, InPlace, Refused };
  struct Case {
    const char* what;
    const testing::TestUser* saver;
    std::vector<gid_t> saver_groups;
    bool own_directory;  // else root's
    mode_t directory_mode;
    gid_t directory_group;
    uid_t file_owner;
    gid_t file_group;
    mode_t file_mode;
    bool hard_link;
    Way way;
    FileError error;
    uid_t owner_after;
  };
  const Case cases[] = {
      {"own file, own directory", &first, {}, true, 0755, first.gid, first.uid, first.gid, 0640, false, Way::Renamed,
       FileError::None, first.uid},
      {"second user of a group-shared directory", &second, {group}, false, 02775, group, first.uid, group, 0660, false,
       Way::Renamed, FileError::None, second.uid},
      {"own file with a second name", &first, {}, true, 0755, first.gid, first.uid, first.gid, 0600, true, Way::InPlace,
       FileError::None, first.uid},
      {"directory the user may not write in", &first, {}, false, 0555, 0, first.uid, first.gid, 0600, false,
       Way::InPlace, FileError::None, first.uid},
      {"a group the user is not in", &second, {}, false, 0777, 0, first.uid, group, 0666, false, Way::InPlace,
       FileError::None, first.uid},
      {"sticky directory, someone else's file", &second, {group}, false, 01777, 0, first.uid, group, 0660, false,
       Way::InPlace, FileError::None, first.uid},
      {"read-only file of the user's own", &first, {}, true, 0755, first.gid, first.uid, first.gid, 0444, false,
       Way::Refused, FileError::ReadOnly, first.uid},
      {"someone else's file the user may only read", &second, {group}, false, 02775, group, first.uid, group, 0640,
       false, Way::Refused, FileError::ReadOnly, first.uid},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string sub = "case" + std::to_string(i);
    ASSERT_EQ(::mkdir(dir.at(sub).c_str(), 0700), 0);
    make_file(sub + "/FILE.PRF", kOld, c.file_owner, c.file_group, c.file_mode);
    if (c.hard_link) {
      ASSERT_EQ(::link(dir.at(sub + "/FILE.PRF").c_str(), dir.at(sub + "/COPY.PRF").c_str()), 0);
    }
    // The lock file as the person who set the directory up made it.
    make_file(sub + "/FILE.PRF.lock", {}, c.file_owner, c.file_group, c.file_mode);
    ASSERT_EQ(::chown(dir.at(sub).c_str(), c.own_directory ? c.saver->uid : 0, c.directory_group), 0);
    ASSERT_EQ(::chmod(dir.at(sub).c_str(), c.directory_mode), 0);
    const struct stat before = temperix::status_of(dir.at(sub + "/FILE.PRF"));

    TEMPERIX_EXPECT_CHILD(testing::as_user(*c.saver, c.saver_groups, 077, [&] {
      PosixFiles case_files(dir.at(sub).c_str());
      const FileHandle lock = case_files.lock("FILE.PRF");
      ASSERT_NE(lock, kNoFile);
      const FileHandle h = case_files.begin_replace("FILE.PRF");
      if (h != kNoFile) {
        EXPECT_EQ(case_files.in_place(h), c.way == Way::InPlace);
        case_files.abort_replace(h);
      }
      EXPECT_EQ(save(case_files, "FILE.PRF", kNew), c.error);
      case_files.unlock(lock);
    }));
    const struct stat after = temperix::status_of(dir.at(sub + "/FILE.PRF"));
    EXPECT_EQ(dir.read(sub + "/FILE.PRF"), c.way == Way::Refused ? kOld : kNew);
    EXPECT_EQ(after.st_ino == before.st_ino, c.way != Way::Renamed) << "renamed: a new file";
    EXPECT_EQ(after.st_mode & 07777, c.file_mode) << "the mode stays";
    EXPECT_EQ(after.st_gid, c.file_group) << "the group stays";
    EXPECT_EQ(after.st_uid, c.owner_after);
    if (c.hard_link) {
      EXPECT_EQ(dir.read(sub + "/COPY.PRF"), kNew);
    }
    EXPECT_EQ(dir.names(sub).size(), c.hard_link ? 3u : 2u) << "nothing left behind";
  }
}

// The lock file's mode is the record file's, whatever the umask of the copy
// that made it, so every user who may use the file may take its lock; a
// lock file wider than the file is narrowed by its owner.
TEST_F(TwoUserTest, LockFileFollowsTheRecordFilesMode) {
  const testing::TestUser user = users->first;
  struct Case {
    const char* what;
    bool has_file;
    mode_t file_mode;
    bool has_lock;
    mode_t lock_mode;
    mode_t mask;
    mode_t expected;
  };
  const Case cases[] = {
      {"no file, umask 022", false, 0, false, 0, 022, 0600},
      {"group-shared file, umask 077", true, 0660, false, 0, 077, 0660},
      {"file open to all, umask 077", true, 0666, false, 0, 077, 0666},
      {"private file, lock made open to all", true, 0600, true, 0666, 022, 0600},
      {"group-shared file, lock made private", true, 0660, true, 0600, 077, 0660},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string sub = "case" + std::to_string(i);
    make_directory(sub, user.uid, user.gid, 0700);
    if (c.has_file) make_file(sub + "/FILE.PRF", kOld, user.uid, user.gid, c.file_mode);
    if (c.has_lock) make_file(sub + "/FILE.PRF.lock", {}, user.uid, user.gid, c.lock_mode);
    TEMPERIX_EXPECT_CHILD(testing::as_user(user, {}, c.mask, [&] {
      PosixFiles case_files(dir.at(sub).c_str());
      const FileHandle lock = case_files.lock("FILE.PRF");
      ASSERT_NE(lock, kNoFile);
      case_files.unlock(lock);
    }));
    EXPECT_EQ(temperix::status_of(dir.at(sub + "/FILE.PRF.lock")).st_mode & 07777, c.expected);
  }
}

}  // namespace
}  // namespace temperix
