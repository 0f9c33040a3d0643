#include "orb/giop/GIOP_Message_Reader.h"

#include "orb/core/Minor_Codes.h"

#include <algorithm>

namespace TAO {
namespace GIOP {

namespace {

// Smallest piece a body is read in; larger bodies are read in pieces that
// double the buffer, so its size follows the bytes actually received.
constexpr size_t MIN_CHUNK = 64 * 1024;

Read_Status from_source(Source_Status s) {
  switch (s) {
    case Source_Status::OK: return Read_Status::OK;
    case Source_Status::CLOSED: return Read_Status::CLOSED;
    case Source_Status::TIMED_OUT: return Read_Status::TIMED_OUT;
    case Source_Status::FAILED: break;
  }
  return Read_Status::FAILED;
}

Read_Result failure(Read_Status s, CORBA::ULong minor = 0) {
  Read_Result r;
  r.status = s;
  r.minor = minor;
  return r;
}

// Appends n bytes from src at the end of buf.
Source_Status append(Byte_Source &src, Message_Buffer &buf, size_t n) {
  const size_t at = buf.size();
  size_t done = 0;
  while (done < n) {
    const size_t chunk = std::min(n - done, std::max(MIN_CHUNK, buf.size()));
    buf.resize(at + done + chunk);
    const Source_Status s = src.read(buf.data() + at + done, chunk);
    if (s != Source_Status::OK) return s;
    done += chunk;
  }
  return Source_Status::OK;
}

CORBA::ULong fragment_request_id(const char *p, bool little_endian) {
  const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
  return little_endian ? (CORBA::ULong(u[0]) | CORBA::ULong(u[1]) << 8 |
                          CORBA::ULong(u[2]) << 16 | CORBA::ULong(u[3]) << 24)
                       : (CORBA::ULong(u[3]) | CORBA::ULong(u[2]) << 8 |
                          CORBA::ULong(u[1]) << 16 | CORBA::ULong(u[0]) << 24);
}

bool too_large(const Read_Limits &limits, size_t have, size_t more) {
  return limits.max_message_size != 0 &&
         (have > limits.max_message_size || more > limits.max_message_size - have);
}

}  // namespace

Read_Result read_message(Byte_Source &src, Message_Buffer &buf, const Read_Limits &limits) {
  // HEADER
  buf.resize(HEADER_LEN);
  Source_Status s = src.read(buf.data(), HEADER_LEN);
  if (s != Source_Status::OK) return failure(from_source(s));

  Message_Header first;
  switch (decode_header(buf.data(), first)) {
    case Header_Check::OK: break;
    case Header_Check::BAD_MAGIC: return failure(Read_Status::PROTOCOL_ERROR, Minor::BAD_GIOP_MAGIC);
    case Header_Check::BAD_VERSION: return failure(Read_Status::PROTOCOL_ERROR, Minor::BAD_GIOP_VERSION);
  }

  if (first.type == CLOSE_CONNECTION || first.type == MESSAGE_ERROR) {
    // No body is defined; whatever follows is not read, since the caller
    // closes the connection.
    Read_Result r;
    r.header = first;
    r.header.size = 0;
    r.header.more_fragments = false;
    return r;
  }
  if (first.minor != limits.minor)
    return failure(Read_Status::PROTOCOL_ERROR, Minor::BAD_GIOP_VERSION);
  if (first.type == FRAGMENT)
    return failure(Read_Status::PROTOCOL_ERROR, Minor::FRAGMENT_OUT_OF_ORDER);

  // BODY
  if (too_large(limits, HEADER_LEN, first.size))
    return failure(Read_Status::TOO_LARGE, Minor::MESSAGE_TOO_LARGE);
  s = append(src, buf, first.size);
  if (s != Source_Status::OK) return failure(from_source(s));

  std::vector<Seam> seams;
  bool more = first.more_fragments;
  while (more) {
    // FRAGMENT: its header goes to a side buffer, its body to the end of buf.
    char hdr[HEADER_LEN + 4];
    s = src.read(hdr, HEADER_LEN);
    if (s != Source_Status::OK) return failure(from_source(s));
    Message_Header frag;
    switch (decode_header(hdr, frag)) {
      case Header_Check::OK: break;
      case Header_Check::BAD_MAGIC: return failure(Read_Status::PROTOCOL_ERROR, Minor::BAD_GIOP_MAGIC);
      case Header_Check::BAD_VERSION: return failure(Read_Status::PROTOCOL_ERROR, Minor::BAD_GIOP_VERSION);
    }
    if (frag.type != FRAGMENT)
      return failure(Read_Status::PROTOCOL_ERROR, Minor::BAD_MESSAGE_TYPE);
    if (frag.minor != first.minor || frag.little_endian != first.little_endian)
      return failure(Read_Status::PROTOCOL_ERROR, Minor::FRAGMENT_OUT_OF_ORDER);

    CORBA::ULong body = frag.size;
    if (first.minor >= 2) {
      if (body < 4) return failure(Read_Status::PROTOCOL_ERROR, Minor::FRAGMENT_OUT_OF_ORDER);
      s = src.read(hdr + HEADER_LEN, 4);
      if (s != Source_Status::OK) return failure(from_source(s));
      if (fragment_request_id(hdr + HEADER_LEN, frag.little_endian) != limits.request_id)
        return failure(Read_Status::PROTOCOL_ERROR, Minor::FRAGMENT_OUT_OF_ORDER);
      body -= 4;
    } else if (buf.size() % 8 == 0 && body >= 4) {
      // GIOP 1.1 seam on an 8-byte boundary: drop the fragment's padding
      // to its offset 16 (see the header).
      Seam seam;
      seam.at = buf.size();
      s = src.read(seam.dropped, 4);
      if (s != Source_Status::OK) return failure(from_source(s));
      body -= 4;
      seams.push_back(seam);
    }
    if (too_large(limits, buf.size(), body))
      return failure(Read_Status::TOO_LARGE, Minor::MESSAGE_TOO_LARGE);
    s = append(src, buf, body);
    if (s != Source_Status::OK) return failure(from_source(s));
    more = frag.more_fragments;
  }

  // DONE: describe the joined message in its own header.
  Read_Result r;
  r.header = first;
  r.header.more_fragments = false;
  const size_t joined = buf.size() - HEADER_LEN;
  if (joined > 0xFFFFFFFFu) return failure(Read_Status::TOO_LARGE, Minor::MESSAGE_TOO_LARGE);
  r.header.size = static_cast<CORBA::ULong>(joined);
  buf.data()[FLAGS_OFFSET] = static_cast<char>(
      static_cast<CORBA::Octet>(buf.data()[FLAGS_OFFSET]) & ~FLAG_MORE_FRAGMENTS);
  patch_size(buf.data(), r.header.size);
  r.seams.swap(seams);
  return r;
}

}  // namespace GIOP
}  // namespace TAO
