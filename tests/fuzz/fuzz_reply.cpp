// The whole reply path: a proxy of the module calls a loopback server that
// answers whatever request it gets with bytes made from the input, then
// closes its side. The call must end with a result or a CORBA exception,
// without a crash, hang or leak. Each run has an ORB of its own, so runs do
// not depend on each other's connections.
//
// Input: one control byte, then the reply.
//   bits 0-1  GIOP minor version of the reference (0, 1, 2; 3 is 2)
//   bits 2-3  the operation called (four of different result shapes)
//   bits 4-5  framing: 0 the bytes as they are; 1 a valid GIOP header (the
//             right version, type Reply and size) before them; 2 a valid
//             header and reply header (the request's id, the status from
//             the first byte) before the body; 3 as 2, cut into a first
//             message and a Fragment at a point the second byte picks
//   bit 6     byte order of what is built (set: little-endian)
#include "Fuzz_Support.h"

#include <string>

namespace {

using fuzz::Bytes;
using fuzz::get_ulong;
using fuzz::giop_header;
using fuzz::put_ulong;

struct Plan {
  unsigned minor = 2;
  unsigned framing = 0;
  bool little = true;
  Bytes data;
};

// The request id of a whole Request message; 0 when it cannot be found.
uint32_t request_id(const Bytes &msg) {
  if (msg.size() < 16) return 0;
  const bool little = (msg[6] & 1) != 0;
  const unsigned minor = static_cast<unsigned char>(msg[5]);
  if (minor >= 2) return get_ulong(msg, 12, little);
  // GIOP 1.0/1.1: the service contexts come first.
  size_t at = 12;
  const uint32_t n = get_ulong(msg, at, little);
  at += 4;
  for (uint32_t i = 0; i < n && i < 64; ++i) {
    at = (at + 3) & ~size_t(3);
    if (at + 8 > msg.size()) return 0;
    const uint32_t len = get_ulong(msg, at + 4, little);
    at += 8 + len;
  }
  at = (at + 3) & ~size_t(3);
  return at + 4 <= msg.size() ? get_ulong(msg, at, little) : 0;
}

// The messages to send for one request.
std::vector<Bytes> reply_for(const Plan &p, uint32_t id) {
  const uint8_t Reply = 1, Fragment = 7;
  const unsigned minor = p.minor;
  switch (p.framing) {
    case 0:
      return {p.data};
    case 1:
      return {giop_header(minor, p.little, Reply, static_cast<uint32_t>(p.data.size())) + p.data};
    default: {
      const uint32_t status = p.data.empty() ? 0 : static_cast<unsigned char>(p.data[0]) % 6;
      Bytes rest = p.data.size() > 1 ? p.data.substr(p.framing == 3 ? 2 : 1) : Bytes();
      Bytes body;
      if (minor >= 2) {
        body = fuzz::reply_header_1_2(id, status, p.little);
      } else {
        put_ulong(body, 0, p.little);
        put_ulong(body, id, p.little);
        put_ulong(body, status, p.little);
      }
      body += rest;
      if (p.framing == 2 || minor == 0)
        return {giop_header(minor, p.little, Reply, static_cast<uint32_t>(body.size())) + body};
      // A first part and one Fragment (GIOP 1.2 fragments begin with the id).
      const size_t cut_hint = p.data.size() > 1 ? static_cast<unsigned char>(p.data[1]) : 0;
      size_t cut = body.size() ? cut_hint % (body.size() + 1) : 0;
      if (minor >= 2) cut = (cut + 7) & ~size_t(7);  // fragments but the last: multiples of 8
      if (cut > body.size()) cut = body.size();
      Bytes first = body.substr(0, cut), second = body.substr(cut);
      Bytes frag_body;
      if (minor >= 2) put_ulong(frag_body, id, p.little);
      frag_body += second;
      const uint32_t first_size = static_cast<uint32_t>(first.size());
      const uint32_t frag_size = static_cast<uint32_t>(frag_body.size());
      return {giop_header(minor, p.little, Reply, first_size, true) + first,
              giop_header(minor, p.little, Fragment, frag_size) + frag_body};
    }
  }
}

// The loopback server's answer to each request on each connection, one at
// a time: the current plan's messages, then it closes its side and waits
// (bounded) for the client to close.
void serve(int c, const Plan &p) {
  // One request: a whole message (fragments of a request are not expected).
  Bytes msg;
  if (!fuzz::read_message(c, msg)) return;
  for (const Bytes &m : reply_for(p, request_id(msg))) fuzz::send_all(c, m);
  fuzz::close_and_drain(c);
}

fuzz::Planned_Server<Plan> &server() {
  // Never destroyed: its thread outlives main.
  static auto *s = new fuzz::Planned_Server<Plan>(&serve);
  return *s;
}

void call(CORBA::ORB_ptr orb, const std::string &url, unsigned op) {
  CORBA::Object_var obj = orb->string_to_object(url.c_str());
  Norvsm::SecurityToken token;
  token.length(2);
  token[0] = 1;
  token[1] = 2;
  switch (op) {
    case 0: {
      Norvsm::ProductUserManager_var m = Norvsm::ProductUserManager::_unchecked_narrow(obj.in());
      Norvsm::UserAccountSeq_var accounts;
      m->loadAllUsers(token, true, accounts.out());
      break;
    }
    case 1: {
      Norvsm::ProductUserManager_var m = Norvsm::ProductUserManager::_unchecked_narrow(obj.in());
      Norvsm::UserNameSeq_var names = m->getAllUsers(token);
      break;
    }
    case 2: {
      Norvsm::AccessManager_var m = Norvsm::AccessManager::_unchecked_narrow(obj.in());
      Norvsm::AccessInfoSeq access;
      Norvsm::CheckingResults_var r = m->checkAccess(token, access);
      break;
    }
    default: {
      Norvsm::AccessManager_var m = Norvsm::AccessManager::_unchecked_narrow(obj.in());
      m->enableStaticFilter(token);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  Plan p;
  p.minor = (control & 3) == 3 ? 2 : (control & 3);
  p.framing = (control >> 4) & 3;
  p.little = (control & 0x40) != 0;
  p.data.assign(reinterpret_cast<const char *>(data + 1), size - 1);
  fuzz::Planned_Server<Plan> &s = server();
  s.plan(p);
  const std::string url = "corbaloc:iiop:1." + std::to_string(p.minor) + "@127.0.0.1:" +
                          std::to_string(s.port()) + "/fuzz";

  // A bounded wait is the ORB's own safety net; the server always closes.
  int argc = 2;
  char opt[] = "-ORBRequestTimeout", value[] = "10000";
  char *argv[] = {opt, value, nullptr};
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv, "fuzz_reply");
  try {
    call(orb.in(), url, (control >> 2) & 3);
  } catch (const CORBA::Exception &) {
    // Every bad reply ends in an exception of its own.
  }
  orb->destroy();
  return 0;
}
