// Password hashing and tokens, all through libsodium: salted Argon2id
// hashes in crypto_pwhash_str form, tokens from randombytes_buf, and token
// lookup keys that are BLAKE2b digests (the token itself is kept nowhere).
#ifndef SM_EMULATOR_PASSWORDS_H
#define SM_EMULATOR_PASSWORDS_H

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sm_emulator {

// How expensive a new hash is: libsodium's interactive or moderate limits,
// or its minimum, which is fast and weak and meant for tests.
enum class Hash_Cost { Interactive, Moderate, Min };

// Bytes of secret material (a password) that are wiped when it goes.
class Secret {
public:
  Secret() = default;
  Secret(const unsigned char *data, std::size_t size) : bytes_(data, data + size) {}
  explicit Secret(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  ~Secret();
  Secret(Secret &&other) noexcept : bytes_(std::move(other.bytes_)) {}
  Secret &operator=(Secret &&other) noexcept;
  Secret(const Secret &) = delete;
  Secret &operator=(const Secret &) = delete;

  const unsigned char *data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  bool operator==(const Secret &o) const { return bytes_ == o.bytes_; }

private:
  std::vector<unsigned char> bytes_;
};

// Admits password checks and hashes, which take tens of MiB each (the
// Argon2 memory cost), so that parallel requests cannot exhaust the
// process: at most `max_checks` run at a time, together within the memory
// of `max_checks` checks at the current cost (one that needs more, made
// with other limits, runs alone). The others wait their turn.
class Check_Gate {
public:
  Check_Gate(unsigned max_checks, std::size_t budget) : max_checks_(max_checks), budget_(budget) {}

  class Pass {
  public:
    Pass(Check_Gate &gate, std::size_t bytes);
    ~Pass();
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;

  private:
    Check_Gate &gate_;
    std::size_t bytes_;
  };

private:
  std::mutex mutex_;
  std::condition_variable turn_;
  unsigned running_ = 0;
  std::size_t used_ = 0;
  const unsigned max_checks_;
  const std::size_t budget_;
};

class Passwords {
public:
  static constexpr unsigned default_max_checks = 4;

  // sodium_init() must have succeeded before. At most `max_checks` checks
  // and hashes run at a time (see Check_Gate).
  explicit Passwords(Hash_Cost cost, unsigned max_checks = default_max_checks);

  // A new salted hash; std::runtime_error if libsodium cannot make one
  // (out of memory).
  std::string hash(const unsigned char *password, std::size_t size) const;
  std::string hash(const Secret &s) const { return hash(s.data(), s.size()); }

  bool verify(const std::string &stored, const unsigned char *password, std::size_t size) const;
  bool verify(const std::string &stored, const Secret &s) const {
    return verify(stored, s.data(), s.size());
  }

  // True if `stored` was made with other limits than the current ones.
  bool needs_rehash(const std::string &stored) const;

  // Takes as long as a real check; for names that have no account, so that
  // the answer's timing does not tell them apart.
  void verify_nothing(const unsigned char *password, std::size_t size) const;

  // The memory a check of `stored` takes (its own limits), in bytes.
  std::size_t memory_of(const std::string &stored) const;

private:
  unsigned long long ops_;
  std::size_t mem_;
  std::string decoy_;
  std::unique_ptr<Check_Gate> gate_;
};

constexpr std::size_t token_size = 32;
using Token_Key = std::array<unsigned char, 32>;

// A fresh token of token_size random octets.
std::vector<unsigned char> new_token();

// The key under which a session is found from its token.
Token_Key token_key(const unsigned char *token, std::size_t size);

}  // namespace sm_emulator

#endif
