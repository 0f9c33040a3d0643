// Replies to a connection with many asynchronous calls outstanding: a
// loopback server reads the calls' requests, then answers with messages
// made from the input - replies to known ids, to ids never sent, to one id
// twice, interleaved in any order, with any status and body - and closes.
// Every call must end exactly once (a reply, or a CORBA exception), with
// no crash, hang or leak. Each run has an ORB of its own.
//
// Input: one control byte, then records.
//   control bits 0-2  calls outstanding - 1 (1 to 8)
//           bit 3     byte order of the replies (set: little-endian)
//   a record: a selector byte, a length byte, then that many body bytes
//     selector bits 0-3  which request's id (mod the calls), 8 and up: an
//                        id none was sent with
//              bits 4-6  reply status (0 to 5; 6 and 7 mean 0)
//              bit 7     the body goes out as a 1.2 Fragment of its own
#include "Fuzz_Support.h"

#include "orb/invocation/Async_Invocation.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzz::Bytes;
using fuzz::get_ulong;
using fuzz::giop_header;
using fuzz::put_ulong;

struct Plan {
  unsigned calls = 1;
  bool little = true;
  Bytes records;
};

// The replies for the requests whose ids are given, as the plan says.
Bytes replies(const Plan &p, const std::vector<uint32_t> &ids) {
  const uint8_t Reply = 1, Fragment = 7;
  Bytes out;
  size_t at = 0;
  while (at + 2 <= p.records.size()) {
    const unsigned sel = static_cast<unsigned char>(p.records[at]);
    const size_t len = static_cast<unsigned char>(p.records[at + 1]);
    at += 2;
    const Bytes body_bytes = p.records.substr(at, len);
    at += body_bytes.size();
    const unsigned which = sel & 15;
    const uint32_t id = which < 8 ? ids[which % ids.size()] : 0x7000 + which;
    const uint32_t status = ((sel >> 4) & 7) % 6;
    Bytes body = fuzz::reply_header_1_2(id, status, p.little);
    if (sel & 0x80) {
      // The reply header alone, then the body in a Fragment.
      out += giop_header(2, p.little, Reply, static_cast<uint32_t>(body.size()), true) + body;
      Bytes frag;
      put_ulong(frag, id, p.little);
      frag += body_bytes;
      out += giop_header(2, p.little, Fragment, static_cast<uint32_t>(frag.size()), false) + frag;
    } else {
      body += body_bytes;
      out += giop_header(2, p.little, Reply, static_cast<uint32_t>(body.size()), false) + body;
    }
  }
  return out;
}

// The loopback server: reads the calls' requests on a connection, answers
// them as the plan says, then closes its side and waits (bounded) for the
// client to close.
void serve(int c, const Plan &p) {
  // The calls' requests (GIOP 1.2: the request id follows the header).
  std::vector<uint32_t> ids;
  while (ids.size() < p.calls) {
    Bytes msg;
    if (!fuzz::read_message(c, msg) || msg.size() < 16) return;
    ids.push_back(get_ulong(msg, 12, (msg[6] & 1) != 0));
  }
  fuzz::send_all(c, replies(p, ids));
  fuzz::close_and_drain(c);
}

fuzz::Planned_Server<Plan> &server() {
  // Never destroyed: its thread outlives main.
  static auto *s = new fuzz::Planned_Server<Plan>(&serve);
  return *s;
}

// One call: counts its ends.
class Counted_Reply final : public TAO::Async_Reply {
 public:
  Counted_Reply(const Norvsm::SecurityToken &token, std::atomic<int> &ends)
      : token_(token), in_(token_), ends_(ends) {
    args_[0] = &ret_;
    args_[1] = &in_;
  }
  TAO::Argument *const *arguments() override { return args_; }
  int argument_count() const override { return 2; }
  void reply() override { ends_.fetch_add(1); }
  void exception(const CORBA::Exception &) override { ends_.fetch_add(1); }

 private:
  Norvsm::SecurityToken token_;
  TAO::Ret_Basic_Argument_T<CORBA::Short> ret_;
  TAO::In_Var_Size_Argument_T<Norvsm::SecurityToken> in_;
  TAO::Argument *args_[2];
  std::atomic<int> &ends_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  Plan p;
  p.calls = (data[0] & 7) + 1;
  p.little = (data[0] & 8) != 0;
  p.records.assign(reinterpret_cast<const char *>(data + 1), size - 1);
  server().plan(p);

  static int serial = 0;
  std::string id = "mux" + std::to_string(++serial);
  std::vector<char *> argv = {const_cast<char *>("fuzz"), const_cast<char *>("-ORBId"), &id[0],
                              nullptr};
  int argc = 3;
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv.data());
  std::vector<std::unique_ptr<std::atomic<int>>> ends;
  {
    const std::string url =
        "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(server().port()) + "/AccessManager";
    CORBA::Object_var obj = orb->string_to_object(url.c_str());
    Norvsm::SecurityToken token;
    token.length(2);
    token[0] = 1;
    token[1] = 2;
    static const TAO::Async_Operation op{"enableStaticFilter", 18, nullptr, 0};
    for (unsigned i = 0; i < p.calls; ++i) {
      ends.emplace_back(new std::atomic<int>(0));
      TAO::async_invoke(obj.in(), op,
                        std::unique_ptr<TAO::Async_Reply>(new Counted_Reply(token, *ends.back())));
    }
    auto all_ended = [&] {
      for (const auto &e : ends)
        if (e->load() == 0) return false;
      return true;
    };
    // The server closes after its replies: every call ends, one way or another.
    TAO::async_wait(orb->orb_core(), all_ended, nullptr);
  }
  orb->destroy();
  for (const auto &e : ends) fuzz::check(e->load() == 1, "a call did not end exactly once");
  return 0;
}
