#pragma once
// Unprivileged users for the tests that run as root, as in CI: numeric ids
// that no account on the machine has, so nothing of the machine changes,
// and each user lives only in a forked child. Where the tests do not run as
// root there are none, and those tests skip.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "support/scratch_directory.h"

namespace temperix::testing {

struct TestUser {
  uid_t uid;
  gid_t gid;  // the user's own group
};

// Two users who also share `group`, as two counsellors of one practice do.
struct TwoUsers {
  TestUser first;
  TestUser second;
  gid_t group;
};

inline std::optional<TwoUsers> two_users() {
  if (::geteuid() != 0) return std::nullopt;
  std::vector<uid_t> free_ids;
  for (uid_t id = 61000; id < 62000 && free_ids.size() < 5; ++id)
    if (::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr) free_ids.push_back(id);
  if (free_ids.size() < 5) return std::nullopt;
  return TwoUsers{{free_ids[0], free_ids[1]}, {free_ids[2], free_ids[3]}, free_ids[4]};
}

// Becomes `user` for good, in a child: its own group first, then `extra`
// groups, and the umask given. False when the system refuses.
inline bool become(const TestUser& user, const std::vector<gid_t>& extra, mode_t mask) {
  std::vector<gid_t> groups{user.gid};
  groups.insert(groups.end(), extra.begin(), extra.end());
  ::umask(mask);
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 &&
         ::geteuid() == user.uid;
}

// `body` in a child as `user`; exit codes as in_child.
template <typename Body>
int as_user(const TestUser& user, const std::vector<gid_t>& extra, mode_t mask, Body&& body) {
  return in_child([&] {
    if (!become(user, extra, mask)) ::_exit(kChildSkipped);
    body();
  });
}

}  // namespace temperix::testing
