// The reference server's token conventions, shared by the server and by the
// tests that call it. These are test fixtures, not secrets: a token is valid
// exactly when its octets are the ASCII text below.
//
// Plain C++ only (no ORB types), so that tests built on either ORB include it.
#ifndef SM_REFERENCE_SERVER_TOKENS_H
#define SM_REFERENCE_SERVER_TOKENS_H

#include <cstddef>
#include <string_view>

namespace sm_reference {

// Accepted by every operation: the call completes normally.
inline constexpr std::string_view valid_token = "valid-token";

// A known session without the right to the operation: operations that
// declare SM_EXCEED_RIGHT raise it.
inline constexpr std::string_view exceed_token = "exceed";

// A token "raise:<name>" asks the operation to raise its declared exception
// of that bare name (for example "raise:SM_DB_ERROR"); service_values.h says
// with which members. Operations without a token take the request in the
// argument that service_values.h names.
inline constexpr std::string_view raise_prefix = "raise:";

// What the server makes of a token that is no raise request. Anything but
// the two texts above (including an empty token) is Invalid and raises
// SM_INVALID_TOKEN.
enum class Token_Class { Valid, Exceed, Invalid };

inline Token_Class classify_token(const unsigned char *octets, std::size_t length) {
  const std::string_view text(reinterpret_cast<const char *>(octets), length);
  if (text == valid_token) return Token_Class::Valid;
  if (text == exceed_token) return Token_Class::Exceed;
  return Token_Class::Invalid;
}

}  // namespace sm_reference

#endif
