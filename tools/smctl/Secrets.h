// Passwords and tokens: held in buffers that are wiped when dropped, read
// only from the terminal (without echo), a file or a file descriptor, and
// kept out of everything smctl prints.
#ifndef SMCTL_SECRETS_H
#define SMCTL_SECRETS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace smctl {

// Bytes that are wiped on destruction; movable, not copyable.
class Secret {
public:
  Secret() = default;
  Secret(const unsigned char *data, std::size_t size);
  ~Secret() { wipe(); }
  Secret(Secret &&o) noexcept;
  Secret &operator=(Secret &&o) noexcept;
  Secret(const Secret &) = delete;
  Secret &operator=(const Secret &) = delete;

  const unsigned char *data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  bool operator==(const Secret &o) const;
  void push_back(unsigned char c) { bytes_.push_back(c); }
  // Room for n bytes, so that push_back leaves no copies behind.
  void reserve(std::size_t n) { bytes_.reserve(n); }
  void wipe();

private:
  std::vector<unsigned char> bytes_;
};

// Overwrites `n` bytes in a way the compiler keeps.
void wipe_bytes(void *p, std::size_t n);

// Lower-case hexadecimal of the bytes, and back (false for malformed hex).
std::string hex_of(const unsigned char *data, std::size_t size);
bool bytes_of_hex(const std::string &hex, Secret &out);

// Where passwords come from: the terminal unless a file or a descriptor is
// named. From a file or descriptor, each password is one line, in the
// order the command asks for them.
// Longest password accepted from any source, in bytes.
constexpr std::size_t max_password_bytes = 1024;

struct Password_Source {
  std::optional<std::string> file;
  std::optional<int> fd;
};

class Password_Reader {
public:
  explicit Password_Reader(Password_Source source) : source_(std::move(source)) {}
  ~Password_Reader();
  Password_Reader(const Password_Reader &) = delete;
  Password_Reader &operator=(const Password_Reader &) = delete;

  // One password; `what` names it in prompts and errors ("password for
  // alice"). Throws Failure, without anything having been sent, for end of
  // input, an empty line or one longer than max_password_bytes.
  Secret read(const std::string &what);
  // A new password: asked twice, on the terminal or as two lines of a file
  // or descriptor, and the two must match.
  Secret read_new(const std::string &what);

private:
  Secret from_terminal(const std::string &prompt);
  // `hint` is added to the message of a source that ends too early.
  Secret from_lines(const std::string &what, const std::string &hint = "");

  Password_Source source_;
  int fd_ = -1;        // the open file or descriptor
  bool own_fd_ = false;
  int lines_read_ = 0;
};

}  // namespace smctl

#endif
