#include "Own_Files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sm_emulator {
namespace {

std::string ownership_problem(const struct stat &st) {
  if (st.st_uid != ::geteuid()) return "owned by another user (uid " + std::to_string(st.st_uid) + ")";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "writable by others (chmod go-w)";
  return {};
}

}  // namespace

File_Verdict check_own_file(const std::string &path, bool secret) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return {std::strerror(errno), {}};
  }
  if (S_ISLNK(st.st_mode)) return {"a symbolic link (name the file itself)", {}};
  if (!S_ISREG(st.st_mode)) return {"not a regular file", {}};
  if (std::string why = ownership_problem(st); !why.empty()) return {why, {}};
  if (secret && (st.st_mode & (S_IRGRP | S_IROTH)))
    return {{}, "readable by others, and it holds secrets (chmod go-r)"};
  return {};
}

File_Verdict check_own_dir(const std::string &path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {std::strerror(errno), {}};
  if (S_ISLNK(st.st_mode)) return {"a symbolic link (name the directory itself)", {}};
  if (!S_ISDIR(st.st_mode)) return {"not a directory", {}};
  return {ownership_problem(st), {}};
}

File_Verdict check_copy_target(const std::string &path) {
  File_Verdict v = check_own_file(path, true);
  if (!v.refused.empty()) return v;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return {"its directory " + dir + " cannot be written: " + std::strerror(errno), {}};
  return v;
}

}  // namespace sm_emulator
