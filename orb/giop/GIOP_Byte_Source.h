// Where GIOP bytes are read from: the channel's connection, or memory in
// tests. A read gets exactly the bytes asked for, or says why not.
#ifndef SM_ORB_GIOP_GIOP_BYTE_SOURCE_H
#define SM_ORB_GIOP_GIOP_BYTE_SOURCE_H

#include <cstddef>

namespace TAO {
namespace GIOP {

enum class Source_Status {
  OK,
  CLOSED,    // end of stream before the requested bytes
  FAILED,    // read error
  TIMED_OUT  // the deadline passed
};

// A source of bytes.
class Byte_Source {
 public:
  // Exactly n bytes into buf, or a failure.
  virtual Source_Status read(char *buf, size_t n) = 0;

 protected:
  ~Byte_Source() = default;
};

}  // namespace GIOP
}  // namespace TAO

#endif
