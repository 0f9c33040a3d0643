// The files and directories the emulator is told to use: they hold
// password hashes or the references clients trust, so each must be the
// emulator's user's own, and no one else may write to it.
#ifndef SM_EMULATOR_OWN_FILES_H
#define SM_EMULATOR_OWN_FILES_H

#include <string>

namespace sm_emulator {

struct File_Verdict {
  std::string refused;  // why it may not be used, or ""
  std::string warning;  // a risk to be told at start, or ""
};

// A file the emulator reads or replaces: refused if it is a symbolic link,
// not a regular file, another user's, or writable by group or others;
// `secret`: a warning if group or others may read it. A path where nothing
// is yet passes (the emulator makes it owner-only).
File_Verdict check_own_file(const std::string &path, bool secret);

// The run directory: refused if it is a symbolic link, another user's, or
// writable by group or others (clients would refuse its references).
File_Verdict check_own_dir(const std::string &path);

// Where the emulator writes a copy on request (`path` and `path`.tmp
// beside it): refused if the file may not be replaced (as check_own_file)
// or its directory cannot be written.
File_Verdict check_copy_target(const std::string &path);

}  // namespace sm_emulator

#endif
