// The directory through which the server tells its launcher where it is:
// one file per object reference, then port, pid and finally ready. Every
// file appears whole (written to a temporary name, then renamed), so a
// reader that sees a name sees all of its content.
#ifndef SM_REFERENCE_SERVER_RUN_DIR_H
#define SM_REFERENCE_SERVER_RUN_DIR_H

#include <string>
#include <utility>

namespace sm_reference {

class Run_Dir {
public:
  explicit Run_Dir(std::string path) : path_(std::move(path)) {}

  // Empty if the directory exists and is writable, else why not.
  std::string check() const;

  // Writes `content` to <dir>/<name>; false (and errno set) on failure.
  bool publish(const std::string &name, const std::string &content) const;

  // Removes <dir>/<name> if present.
  void withdraw(const std::string &name) const;

  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

}  // namespace sm_reference

#endif
