// Reads one complete GIOP message from a byte source into a Message_Buffer,
// joining a fragmented Request/Reply with its Fragment messages.
//
// The channel no longer reads replies so (its body stream reads across
// fragments as they arrive, see GIOP_Channel.cpp); it uses only Byte_Source
// and Source_Status from here.
//
// Theory of operation
// -------------------
// States: HEADER (read 12 bytes, check magic and version) -> BODY (read the
// size the header states, growing the buffer as bytes arrive) -> if the
// more-fragments flag is set, FRAGMENT (read the next header, which must be
// a Fragment of the same version and byte order; for GIOP 1.2 read and match
// its 4-byte request id) -> BODY again, appended -> ... -> DONE when a
// message without the flag has been read.
//
// Invariants:
//  * The buffer always holds a well-formed single message: the first
//    message's 12-byte header (size field and flags rewritten at DONE to
//    describe the joined message) followed by the joined body, starting at
//    an 8-aligned address, so a CDR decoder over it aligns every value
//    relative to the start of the message.
//  * Nothing is allocated for bytes that have not arrived: a body is read
//    in chunks that at most double the buffer, and the joined size is
//    bounded by the configured maximum message size before any read.
//  * GIOP 1.2: fragments (except the last) are multiples of 8 bytes and the
//    fragment header with its request id is 16 bytes, so alignment in the
//    joined body equals alignment in the fragment: bodies are concatenated.
//  * GIOP 1.1: the data of a fragment is aligned relative to the fragment's
//    own start, whose 12-byte header leaves the body at an offset of 4 mod 8.
//    Fragment offset k is therefore placed at a joined offset equal to k
//    mod 8. Senders end every fragment but the last on an 8-byte boundary
//    (omniORB does), so at such a seam the joined message ends at 0 mod 8:
//    the fragment's first 4 bytes are the padding that puts its offset 16
//    on 8, and are dropped. Plain concatenation would instead shift every
//    8-byte value of the fragment by 4. At a seam that ends at 4 mod 8 the
//    body is simply appended (offsets already agree).
//  * No single contiguous layout fits every GIOP 1.1 sender: omniORB copies
//    arrays of primitives (sequence<long long>, ...) in bulk, continuing them
//    right after the 12-byte header without re-aligning; and a fragment that
//    follows a completely filled one and starts with a value of 4 bytes or
//    less has its later 8-byte values 4 bytes off whichever way it is
//    joined. Such replies come out 4 bytes short per seam, so decoding them
//    fails (MARSHAL) instead of yielding wrong values; the caller also
//    requires a message with seams to be decoded exactly to its end. GIOP
//    1.2 (what omniORB's references advertise) has none of this.
//  * The 4 bytes dropped at each seam are kept (Seam), for a reply whose
//    body starts right at a seam (a sender that sends the reply header
//    alone first): there they are the body's first bytes, and the caller
//    decodes the body in the fragment's own alignment instead.
#ifndef SM_ORB_GIOP_GIOP_MESSAGE_READER_H
#define SM_ORB_GIOP_GIOP_MESSAGE_READER_H

#include "orb/core/Basic_Types.h"
#include "orb/giop/GIOP_Message_Buffer.h"
#include "orb/giop/GIOP_Message_Header.h"

#include <cstddef>
#include <vector>

namespace TAO {
namespace GIOP {

enum class Source_Status {
  OK,
  CLOSED,    // end of stream before the requested bytes
  FAILED,    // read error
  TIMED_OUT  // the deadline passed
};

// Where the reader gets its bytes: a connection, or memory in tests.
class Byte_Source {
 public:
  // Exactly n bytes into buf, or a failure.
  virtual Source_Status read(char *buf, size_t n) = 0;

 protected:
  ~Byte_Source() = default;
};

struct Read_Limits {
  CORBA::Octet minor = MAX_MINOR;        // the version of our request (major is 1)
  size_t max_message_size = 0;           // joined message, header included; 0: none
  CORBA::ULong request_id = 0;           // GIOP 1.2 fragments must carry it
};

enum class Read_Status {
  OK,
  CLOSED,
  FAILED,
  TIMED_OUT,
  PROTOCOL_ERROR,  // not a GIOP message stream we can follow; see minor
  TOO_LARGE        // beyond max_message_size
};

// A GIOP 1.1 seam where the fragment's first 4 bytes were dropped: at
// joined offset `at` (where the rest of the fragment begins).
struct Seam {
  size_t at = 0;
  char dropped[4] = {0, 0, 0, 0};
};

struct Read_Result {
  Read_Status status = Read_Status::OK;
  CORBA::ULong minor = 0;  // a TAO::Minor code for PROTOCOL_ERROR / TOO_LARGE
  Message_Header header;   // on OK: of the joined message (more_fragments false)
  // On OK: bytes in the buffer, header included (HEADER_LEN + header.size).
  size_t length() const { return HEADER_LEN + header.size; }
  // GIOP 1.1 fragments whose leading padding was dropped (see above), in
  // rising order. Empty for any message that was not fragmented.
  std::vector<Seam> seams;
};

// Reads the next message. CloseConnection and MessageError are accepted in
// any GIOP 1.x version (a server may answer a version it does not speak);
// every other message must have version 1.minor, and a Fragment is only
// accepted after a message with the more-fragments flag. The message type
// is otherwise not checked: the caller decides what it expects.
Read_Result read_message(Byte_Source &src, Message_Buffer &buf, const Read_Limits &limits);

}  // namespace GIOP
}  // namespace TAO

#endif
