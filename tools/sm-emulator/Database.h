// The emulator's SQLite file: the whole State, written as one transaction
// after every change and read back at start-up.
//
// A file is only ever written once it is known to be this emulator's own:
// anything else (not SQLite, damaged, another program's database, a schema
// this build does not know) makes open() fail with a message that names the
// file, and the file stays exactly as it was. The file is kept locked for
// the life of the process, so a second emulator on it is refused too.
#ifndef SM_EMULATOR_DATABASE_H
#define SM_EMULATOR_DATABASE_H

#include "State.h"

#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace sm_emulator {

class Database_Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class Database {
public:
  // The schema version this build writes and reads.
  static constexpr int schema_version = 1;

  // Opens an existing file (an empty file counts as a new database), or
  // creates a new one, readable by its owner only, when `create` is true
  // and nothing is at `path`. Throws Database_Error.
  static std::unique_ptr<Database> open(const std::string &path, bool create);

  ~Database();
  Database(const Database &) = delete;
  Database &operator=(const Database &) = delete;

  // False for a new database: then the first save() lays down the schema.
  bool has_state() const { return has_state_; }

  State load();                 // Database_Error if the contents do not make sense
  void save(const State &state);  // all or nothing; Database_Error on failure
  // Makes this (new) database a copy of `source`, through SQLite's online
  // backup; Database_Error on failure.
  void copy_from(Database &source);

  const std::string &path() const { return path_; }

private:
  Database(std::string path, sqlite3 *db) : path_(std::move(path)), db_(db) {}
  void check_identity();
  void take_lock();
  void create_schema();

  std::string path_;
  sqlite3 *db_;
  bool has_state_ = false;
};

}  // namespace sm_emulator

#endif
