#include "Passwords.h"

#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace sm_emulator {
namespace {

// libsodium takes no null pointer, also not for an empty password.
const char *octets(const unsigned char *p) { return p ? reinterpret_cast<const char *>(p) : ""; }

}  // namespace

Secret::~Secret() {
  if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
}

Secret &Secret::operator=(Secret &&other) noexcept {
  if (this != &other) {
    if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

Check_Gate::Pass::Pass(Check_Gate &gate, std::size_t bytes) : gate_(gate), bytes_(bytes) {
  std::unique_lock<std::mutex> guard(gate.mutex_);
  gate.turn_.wait(guard, [&] {
    return gate.running_ == 0 || (gate.running_ < gate.max_checks_ && gate.used_ + bytes <= gate.budget_);
  });
  ++gate.running_;
  gate.used_ += bytes;
}

Check_Gate::Pass::~Pass() {
  {
    const std::lock_guard<std::mutex> guard(gate_.mutex_);
    --gate_.running_;
    gate_.used_ -= bytes_;
  }
  gate_.turn_.notify_all();
}

Passwords::Passwords(Hash_Cost cost, unsigned max_checks) {
  switch (cost) {
    case Hash_Cost::Interactive:
      ops_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
      mem_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
      break;
    case Hash_Cost::Moderate:
      ops_ = crypto_pwhash_OPSLIMIT_MODERATE;
      mem_ = crypto_pwhash_MEMLIMIT_MODERATE;
      break;
    case Hash_Cost::Min:
      ops_ = crypto_pwhash_OPSLIMIT_MIN;
      mem_ = crypto_pwhash_MEMLIMIT_MIN;
      break;
  }
  gate_ = std::make_unique<Check_Gate>(max_checks == 0 ? 1 : max_checks, (max_checks == 0 ? 1 : max_checks) * mem_);
  unsigned char random[16];
  randombytes_buf(random, sizeof random);
  decoy_ = hash(random, sizeof random);
  sodium_memzero(random, sizeof random);
}

std::string Passwords::hash(const unsigned char *password, std::size_t size) const {
  char out[crypto_pwhash_STRBYTES];
  const Check_Gate::Pass pass(*gate_, mem_);
  if (crypto_pwhash_str(out, octets(password), size, ops_, mem_) != 0)
    throw std::runtime_error("password hashing failed (out of memory)");
  return out;
}

bool Passwords::verify(const std::string &stored, const unsigned char *password,
                       std::size_t size) const {
  const Check_Gate::Pass pass(*gate_, memory_of(stored));
  return crypto_pwhash_str_verify(stored.c_str(), octets(password), size) == 0;
}

std::size_t Passwords::memory_of(const std::string &stored) const {
  // "$argon2id$v=19$m=65536,t=2,p=1$...": m in KiB.
  const std::size_t at = stored.find("$m=");
  if (at == std::string::npos) return mem_;
  char *end = nullptr;
  const unsigned long long kib = std::strtoull(stored.c_str() + at + 3, &end, 10);
  if (end == stored.c_str() + at + 3 || kib == 0 || kib > (SIZE_MAX >> 10)) return mem_;
  return static_cast<std::size_t>(kib) << 10;
}

bool Passwords::needs_rehash(const std::string &stored) const {
  return crypto_pwhash_str_needs_rehash(stored.c_str(), ops_, mem_) != 0;
}

void Passwords::verify_nothing(const unsigned char *password, std::size_t size) const {
  (void)verify(decoy_, password, size);
}

std::vector<unsigned char> new_token() {
  std::vector<unsigned char> token(token_size);
  randombytes_buf(token.data(), token.size());
  return token;
}

Token_Key token_key(const unsigned char *token, std::size_t size) {
  Token_Key key;
  crypto_generichash(key.data(), key.size(), token, size, nullptr, 0);
  return key;
}

}  // namespace sm_emulator
