#include "Passwords.h"

#include <sodium.h>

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

Passwords::Passwords(Hash_Cost cost) {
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
  unsigned char random[16];
  randombytes_buf(random, sizeof random);
  decoy_ = hash(random, sizeof random);
  sodium_memzero(random, sizeof random);
}

std::string Passwords::hash(const unsigned char *password, std::size_t size) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, octets(password), size, ops_, mem_) != 0)
    throw std::runtime_error("password hashing failed (out of memory)");
  return out;
}

bool Passwords::verify(const std::string &stored, const unsigned char *password,
                       std::size_t size) const {
  return crypto_pwhash_str_verify(stored.c_str(), octets(password), size) == 0;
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
