// The hostile-server corpus: replies a broken or malicious server can send,
// in one table. Each row names the bytes the scripted peer answers the first
// call with, the system exception that call must raise (class, minor,
// completion), and whether the connection must be given up (`fresh`): rows
// that leave the stream out of step, and complete messages whose content
// does not decode (a server out of step with us is not trusted with another
// call), so the next call goes out on a new connection. In every row the
// next call then succeeds, and the suite's sanitizer build checks that
// nothing leaks.
//
// Rows that today's ORB does not pass yet stay in the table with `missing`
// naming what it lacks; they are reported as skipped.
#include "wire_test.h"

#include "orb/any/Any_Minor_Codes.h"

#include <chrono>
#include <iostream>

namespace sm_test {
namespace {

constexpr CORBA::LongLong value = 0x0102030405060708;
// The ORB's message limit in this suite, small enough to exceed cheaply.
constexpr std::size_t message_limit = 64 * 1024;
// A fragment's worth: each well under the limit, three together over it.
constexpr std::size_t over_half_limit = message_limit / 2 + 8;

class Hostile_Server : public Wire_Test {
 protected:
  std::vector<std::string> extra_orb_options() const override {
    return {"-ORBMaxMessageSize", std::to_string(message_limit)};
  }
};

Bytes good_reply(const Received_Request &r) {
  return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) { out.write_longlong(value); });
}

// Only Requests get the script (a CloseConnection or CancelRequest gets nothing).
Handler script(std::function<Script(const Received_Request &)> f) {
  return [f](const Received_Request &r) { return r.is_request() ? f(r) : Script{}; };
}

// any op(): the result read through the Any stream operator.
void call_any(CORBA::Object_ptr target) {
  TAO::Ret_Var_Size_Argument_T<CORBA::Any> ret;
  TAO::Argument *args[] = {&ret};
  TAO::Invocation_Adapter call(target, args, 1, "getAny", 6);
  call.invoke(nullptr, 0);
  delete ret.retn();
}

// The TypeCode sequence<sequence<...<long>...>> nested `depth` times.
void nested_sequence_typecode(Cdr_Out &out, int depth) {
  if (depth == 0) {
    out.write_ulong(3);  // tk_long
    return;
  }
  out.write_ulong(19);  // tk_sequence
  out.write_encapsulation(
      [depth](Cdr_Out &e) {
        e.align(4);
        nested_sequence_typecode(e, depth - 1);
        e.write_ulong(0);  // unbounded
      },
      out.little_endian());
}

// The first fragment of a 1.2 reply (more fragments follow) carrying `n`
// bytes of its body.
Bytes first_fragment_1_2(const Received_Request &r, std::size_t n) {
  return Giop_Builder::with_more_fragments(Giop_Builder::reply(
      r, giop::NO_EXCEPTION, [n](Cdr_Out &out) { out.write_octets(Bytes(n, 0)); }));
}

enum class Call { LongLong, Refresh, Any };

struct Hostile_Case {
  const char *name;
  std::uint8_t giop_minor;  // of the reference the client calls
  Call call;
  Handler first;  // the peer's answer to the first call
  Expected_System expect;
  bool fresh;
  const char *missing = nullptr;  // set: skipped, naming what the ORB lacks
};

std::vector<Hostile_Case> hostile_cases() {
  using CORBA::COMPLETED_MAYBE;
  using CORBA::COMPLETED_NO;
  using CORBA::COMPLETED_YES;
  const auto marshal_yes = Expected_System{typeid(CORBA::MARSHAL), COMPLETED_YES, 0, true};
  const auto comm = [](CORBA::ULong minor) {
    return Expected_System{typeid(CORBA::COMM_FAILURE), COMPLETED_MAYBE, minor};
  };
  const Body_Writer longlong = [](Cdr_Out &out) { out.write_longlong(value); };
  const auto first_part = [longlong](const Received_Request &r) {
    return Giop_Builder::fragmented(Giop_Builder::reply(r, giop::NO_EXCEPTION, longlong), {24});
  };
  const auto malformed_exception = [](std::uint32_t status, Body_Writer body) {
    return reply_with([status, body](const Received_Request &r) {
      return Giop_Builder::reply(r, status, body);
    });
  };

  return {
      // ---- the connection ends or is reset
      {"closed before the reply", 2, Call::LongLong,
       script([](auto &) { return Script{Action::close()}; }),
       comm(TAO::Minor::CONNECTION_CLOSED), true},
      {"reset before the reply", 2, Call::LongLong,
       script([](auto &) { return Script{Action::reset()}; }),
       {typeid(CORBA::COMM_FAILURE), COMPLETED_MAYBE, 0, true}, true},
      {"closed inside the reply header", 2, Call::LongLong,
       script([](auto &r) {
         const Bytes b = good_reply(r);
         return Script{Action::send(Bytes(b.begin(), b.begin() + 8)), Action::close()};
       }),
       comm(TAO::Minor::CONNECTION_CLOSED), true},
      {"closed inside the reply body", 2, Call::LongLong,
       script([](auto &r) {
         const Bytes b = good_reply(r);
         return Script{Action::send(Bytes(b.begin(), b.end() - 3)), Action::close()};
       }),
       comm(TAO::Minor::CONNECTION_CLOSED), true},
      {"connection closed after the first fragment", 2, Call::LongLong,
       script([=](auto &r) { return Script{Action::send(first_part(r).at(0)), Action::close()}; }),
       comm(TAO::Minor::CONNECTION_CLOSED), true},

      // ---- not GIOP, or not a reply the client can take
      {"MessageError", 2, Call::LongLong,
       reply_with([](auto &) { return Giop_Builder::message_error(1, 2); }),
       {typeid(CORBA::COMM_FAILURE), COMPLETED_NO, TAO::Minor::MESSAGE_ERROR_RECEIVED}, true},
      {"MessageError of GIOP 1.0 to a 1.2 request", 2, Call::LongLong,
       reply_with([](auto &) { return Giop_Builder::message_error(1, 0); }),
       {typeid(CORBA::COMM_FAILURE), COMPLETED_NO, TAO::Minor::MESSAGE_ERROR_RECEIVED}, true},
      {"garbage instead of GIOP", 2, Call::LongLong,
       reply_with([](auto &) {
         const std::string http = "HTTP/1.1 400 Bad Request\r\n\r\n";
         return Bytes(http.begin(), http.end());
       }),
       comm(TAO::Minor::BAD_GIOP_MAGIC), true},
      {"header claims 4 GiB", 2, Call::LongLong,
       reply_with([](auto &r) {
         Bytes b = good_reply(r);
         b[8] = b[9] = b[10] = 0xFF;  // huge in either byte order
         b[11] = 0xF0;
         return b;
       }),
       {typeid(CORBA::MARSHAL), COMPLETED_MAYBE, TAO::Minor::MESSAGE_TOO_LARGE}, true},
      {"unknown GIOP version", 2, Call::LongLong,
       reply_with([](auto &r) {
         Bytes b = good_reply(r);
         b[5] = 9;
         return b;
       }),
       comm(TAO::Minor::BAD_GIOP_VERSION), true},
      {"other GIOP version than the request's", 2, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::reply(1, 0, r.request_id, giop::NO_EXCEPTION, longlong);
       }),
       comm(TAO::Minor::BAD_GIOP_VERSION), true},
      {"unknown reply status", 2, Call::LongLong,
       reply_with([=](auto &r) { return Giop_Builder::reply(r, 99, longlong); }),
       {typeid(CORBA::MARSHAL), COMPLETED_MAYBE, TAO::Minor::UNKNOWN_REPLY_STATUS}, true},
      {"a Request instead of a Reply", 2, Call::LongLong,
       reply_with([](auto &r) {
         Request_Fields f;
         f.request_id = r.request_id;
         f.operation = "callback";
         return Giop_Builder::request(1, 2, f);
       }),
       comm(TAO::Minor::BAD_MESSAGE_TYPE), true},

      // ---- replies that belong to no request in progress
      {"reply to another request id", 2, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::reply(1, 2, r.request_id + 1, giop::NO_EXCEPTION, longlong);
       }),
       comm(TAO::Minor::BAD_REQUEST_ID), true},
      {"reply to a request never sent, then the right one", 2, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::join(
             {Giop_Builder::reply(1, 2, 0x7FFFFFF0u, giop::NO_EXCEPTION, longlong), good_reply(r)});
       }),
       comm(TAO::Minor::BAD_REQUEST_ID), true},
      {"reply to a request never sent, GIOP 1.0", 0, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::join(
             {Giop_Builder::reply(1, 0, r.request_id + 7, giop::NO_EXCEPTION, longlong),
              good_reply(r)});
       }),
       comm(TAO::Minor::BAD_REQUEST_ID), true},
      {"replies interleaved: another reply between a reply's fragments", 2, Call::LongLong,
       reply_with([=](auto &r) {
         const auto parts = first_part(r);
         return Giop_Builder::join(
             {parts.at(0),
              Giop_Builder::reply(1, 2, r.request_id + 1, giop::NO_EXCEPTION, longlong),
              parts.at(1)});
       }),
       comm(TAO::Minor::BAD_MESSAGE_TYPE), true},

      // ---- fragments
      {"fragment without a first message", 2, Call::LongLong,
       reply_with([=](auto &r) { return first_part(r).at(1); }),
       comm(TAO::Minor::FRAGMENT_OUT_OF_ORDER), true},
      {"fragment without a first message, GIOP 1.1", 1, Call::LongLong,
       reply_with([=](auto &) { return Giop_Builder::fragment(1, 1, 0, false, longlong); }),
       comm(TAO::Minor::FRAGMENT_OUT_OF_ORDER), true},
      {"fragment of another request", 2, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::join(
             {first_part(r).at(0), Giop_Builder::fragment(1, 2, r.request_id + 1, false, longlong)});
       }),
       comm(TAO::Minor::FRAGMENT_OUT_OF_ORDER), true},
      {"fragment in the other byte order", 2, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::join({first_part(r).at(0), Giop_Builder::fragment(1, 2, r.request_id,
                                                                                false, longlong, true)});
       }),
       comm(TAO::Minor::FRAGMENT_OUT_OF_ORDER), true},
      {"fragment of another GIOP version", 2, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::join(
             {first_part(r).at(0), Giop_Builder::fragment(1, 1, 0, false, longlong)});
       }),
       comm(TAO::Minor::FRAGMENT_OUT_OF_ORDER), true},
      {"GIOP 1.2 fragment too short for its request id", 2, Call::LongLong,
       reply_with([=](auto &r) {
         return Giop_Builder::join(
             {first_part(r).at(0),
              Giop_Builder::message(1, 2, giop::Fragment, [](Cdr_Out &out) { out.write_octet(0); })});
       }),
       comm(TAO::Minor::FRAGMENT_OUT_OF_ORDER), true},
      {"a Reply where the next fragment should be", 2, Call::LongLong,
       reply_with([=](auto &r) { return Giop_Builder::join({first_part(r).at(0), good_reply(r)}); }),
       comm(TAO::Minor::BAD_MESSAGE_TYPE), true},
      {"fragments whose total exceeds the message limit", 2, Call::LongLong,
       reply_with([](auto &r) {
         const Body_Writer part = [](Cdr_Out &out) { out.write_octets(Bytes(over_half_limit, 0)); };
         return Giop_Builder::join({first_fragment_1_2(r, over_half_limit),
                                    Giop_Builder::fragment(1, 2, r.request_id, true, part),
                                    Giop_Builder::fragment(1, 2, r.request_id, false, part)});
       }),
       {typeid(CORBA::MARSHAL), COMPLETED_MAYBE, TAO::Minor::MESSAGE_TOO_LARGE}, true},

      // ---- complete messages whose content does not decode
      {"body shorter than its result", 2, Call::LongLong,
       reply_with([](auto &r) {
         return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) { out.write_ulong(1); });
       }),
       marshal_yes, true},
      {"1.2 reply whose body is misaligned", 2, Call::LongLong,
       reply_with([=](auto &r) {
         // A 1-byte service context ends the reply header at 33; the body
         // must start at 40, but comes right after the context.
         Bytes b = Giop_Builder::reply(1, 2, r.request_id, giop::NO_EXCEPTION, longlong, false,
                                       {Service_Context{0x7e57, {1}}});
         b.erase(b.begin() + 33, b.begin() + 40);  // the padding before the body
         const std::uint32_t size = static_cast<std::uint32_t>(b.size() - giop::header_size);
         for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<std::uint8_t>(size >> (8 * (3 - i)));
         return b;
       }),
       marshal_yes, true},
      {"Any whose TypeCode nests 200 deep", 2, Call::Any,
       reply_with([](auto &r) {
         return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) {
           nested_sequence_typecode(out, 200);
           out.write_ulong(0);  // an empty outer sequence
         });
       }),
       {typeid(CORBA::MARSHAL), COMPLETED_YES, TAO::Minor::TYPECODE_TOO_DEEP}, true},
      {"Any holding Anys 300 deep", 2, Call::Any,
       reply_with([](auto &r) {
         return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) {
           for (int i = 0; i < 300; ++i) out.write_ulong(11);  // tk_any: the value is an Any
           out.write_ulong(3);                                  // tk_long
           out.write_long(1);
         });
       }),
       {typeid(CORBA::MARSHAL), COMPLETED_YES, TAO::Minor::TYPECODE_TOO_DEEP}, true},
      {"system exception: id only", 2, Call::Refresh,
       malformed_exception(giop::SYSTEM_EXCEPTION,
                           [](Cdr_Out &out) { out.write_string("IDL:omg.org/CORBA/TRANSIENT:1.0"); }),
       {typeid(CORBA::MARSHAL), COMPLETED_MAYBE, 0, true}, true},
      {"system exception: minor only", 2, Call::Refresh,
       malformed_exception(giop::SYSTEM_EXCEPTION,
                           [](Cdr_Out &out) {
                             out.write_string("IDL:omg.org/CORBA/TRANSIENT:1.0");
                             out.write_ulong(1);
                           }),
       {typeid(CORBA::MARSHAL), COMPLETED_MAYBE, 0, true}, true},
      {"system exception: no body", 2, Call::Refresh,
       malformed_exception(giop::SYSTEM_EXCEPTION, [](Cdr_Out &) {}),
       {typeid(CORBA::MARSHAL), COMPLETED_MAYBE, 0, true}, true},
      {"user exception: id longer than the body", 2, Call::Refresh,
       malformed_exception(giop::USER_EXCEPTION,
                           [](Cdr_Out &out) {
                             out.write_ulong(1000);
                             out.write_octets("IDL:", 4);
                           }),
       marshal_yes, true},
      {"user exception: zero-length id", 2, Call::Refresh,
       malformed_exception(giop::USER_EXCEPTION, [](Cdr_Out &out) { out.write_ulong(0); }),
       marshal_yes, true},
  };
}

TEST_F(Hostile_Server, EachReplyRaisesItsExceptionAndTheNextCallWorks) {
  for (const Hostile_Case &c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    if (c.missing) {
      std::cout << "[ SKIPPED  ] hostile case \"" << c.name << "\": " << c.missing << "\n";
      continue;
    }
    Giop_Peer peer(in_order({c.first, reply_with(good_reply)}));
    const std::string ior =
        c.call == Call::Refresh ? peer.ior(manager_type_id, 1, c.giop_minor) : peer.ior(echo_type_id, 1, c.giop_minor);
    CORBA::Object_var obj = object(ior);
    const Caught e = catch_corba([&] {
      switch (c.call) {
        case Call::LongLong:
          call_longlong(obj.in(), "getLongLong");
          break;
        case Call::Any:
          call_any(obj.in());
          break;
        case Call::Refresh: {
          Norvsm::StaticTypeViewManager_var m =
              Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
          m->refreshStaticTypeViewCache(token({7}));
          break;
        }
      }
    });
    EXPECT_TRUE(is_system(e, c.expect));

    CORBA::LongLong got = 0;
    ASSERT_TRUE(succeeds([&] { got = call_longlong(obj.in(), "getLongLong"); }));
    EXPECT_EQ(got, value);
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].connection != r[1].connection, c.fresh);
    EXPECT_EQ(peer.connection_count(), c.fresh ? 2u : 1u);
    if (c.fresh) {
      EXPECT_TRUE(peer.wait_for_disconnects(1)) << "the broken connection stays open";
    }
  }
}

}  // namespace
}  // namespace sm_test
