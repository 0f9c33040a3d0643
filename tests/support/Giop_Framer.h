// Cuts the bytes a client sends into GIOP messages, for both scripted peers
// (the loopback Giop_Peer and the in-memory network). A fragmented message
// (GIOP 1.1 and 1.2) comes out once, joined: the first fragment's header
// with more-fragments cleared and the joined size, then every fragment's
// data (after the request id from GIOP 1.2 on); its fragments are kept as
// they came.
//
// A message that cannot be framed ends the framing: a header without the
// GIOP magic, a size beyond the limit (checked before a byte of the body is
// taken, so a hostile size allocates nothing), or a fragmented message
// continued by another message. It comes out with its error and the bytes
// seen of it; later bytes are ignored.
#ifndef SM_TEST_GIOP_FRAMER_H
#define SM_TEST_GIOP_FRAMER_H

#include "support/Giop_Builder.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace sm_test {

class Giop_Framer {
public:
  struct Message {
    Bytes raw;                     // whole, or joined; with an error, the bytes seen of it
    std::vector<Bytes> fragments;  // of a fragmented message, as they came
    std::string error;             // empty when it was framed
  };

  explicit Giop_Framer(std::size_t max_message_size = std::numeric_limits<std::size_t>::max())
      : max_(max_message_size) {}

  // Takes n bytes and appends every message they complete to `out`.
  void push(const std::uint8_t *data, std::size_t n, std::vector<Message> &out);
  // How many more bytes finish the header or body being read: what a reader
  // that reads exactly should ask for next (0 once failed).
  std::size_t wanted() const;
  bool failed() const { return failed_; }
  // True while a message has begun and is not whole.
  bool inside_message() const { return !piece_.empty() || !fragments_.empty(); }
  // The message begun and not finished ("connection ended inside a
  // message"): its bytes as they came, its fragments whole so far.
  Message unfinished() const;

private:
  // The piece (a message or a fragment) in piece_ is whole.
  void piece_done(std::vector<Message> &out);
  void fail(const std::string &why, std::vector<Message> &out);

  std::size_t max_;
  Bytes piece_;                  // the header and body read so far of one piece
  std::size_t body_size_ = 0;    // of piece_, once its header is in
  std::vector<Bytes> fragments_; // of a fragmented message, whole so far
  std::size_t joined_size_ = 0;  // its body size once joined
  bool failed_ = false;
};

}  // namespace sm_test

#endif
