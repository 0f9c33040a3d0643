// The login between invocations: the token, the account name and where the
// service was found, in a file only its owner can read.
//
// The file is <dir>/<name>.session, where <dir> is $XDG_RUNTIME_DIR/sm_stub
// or, without XDG_RUNTIME_DIR, /tmp/sm_stub-<uid>; <name> is "default"
// unless --session NAME says otherwise. The directory must be the user's
// own with mode 0700 (it is created so) and the file the user's own,
// readable by nobody else (it is written with mode 0600, through a fresh
// file that replaces the old one whole). Anything else is refused, not used.
#ifndef SMCTL_SESSION_FILE_H
#define SMCTL_SESSION_FILE_H

#include "Secrets.h"

#include <optional>
#include <string>

namespace smctl {

struct Session_Data {
  std::string user;          // UTF-8
  std::string locator_kind;  // "ior", "url" or "none"
  std::string locator;       // the --ior directory or the --url, as given at login
  // The TLS settings of the login (absolute paths), for later commands
  // that give none of their own.
  std::optional<std::string> ca, cert, key;
  bool tls = false;
  Secret token;
};

class Session_Store {
public:
  // Throws Failure (usage) for a name that is not [A-Za-z0-9_.-]{1,64}
  // or starts with a dot.
  explicit Session_Store(const std::string &name);
  ~Session_Store();
  Session_Store(const Session_Store &) = delete;
  Session_Store &operator=(const Session_Store &) = delete;

  // The file's path, for messages.
  std::string path() const;

  // Creates or checks the directory, so that a login fails before it
  // opens a session it could not keep.
  void prepare() { directory(true); }
  // The saved session, or nothing if there is none. Throws Failure for a
  // file or directory that is not private, or a file that is not smctl's.
  std::optional<Session_Data> load();
  // Writes the session, replacing any earlier one.
  void save(const Session_Data &data);
  // Removes the file; false if there was none.
  bool remove();

  // Holds <dir>/<name>.lock exclusively (flock) until the returned value
  // is dropped, so that logins under one session name take turns: each
  // one ends the session the one before it saved, and none is orphaned.
  class Lock {
  public:
    explicit Lock(int fd) : fd_(fd) {}
    ~Lock();
    Lock(Lock &&o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    Lock &operator=(Lock &&) = delete;

  private:
    int fd_;
  };
  Lock lock();

private:
  int directory(bool create);

  std::string name_;
  std::string dir_path_;
  int dir_fd_ = -1;
};

}  // namespace smctl

#endif
