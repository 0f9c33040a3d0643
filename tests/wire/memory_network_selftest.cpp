// The in-memory network itself, driven through its connector as the ORB
// drives it: what a server reads, what reaches the client and when on the
// test clock, and each fault.
#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"
#include "support/Memory_Network.h"

#include "orb/core/Minor_Codes.h"
#include "orb/object/Object.h"
#include "orb/orb/ORB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sm_test {
namespace {

using namespace std::chrono_literals;
typedef TAO_Clock::Steady Steady;

// The client's end of one connection, read and written raw.
class Raw_Client {
 public:
  // Connects at once with a null deadline, so a connect that is never accepted has nothing to end
  // it. A refusal leaves t_ null and its reason in failure().
  Raw_Client(Memory_Network &net, const Memory_Server &server)
      : net_(net), t_(net.connect(TAO_IIOP_Endpoint{server.endpoint().host,
                                                    server.endpoint().port},
                                  nullptr, failure_)) {}
  bool connected() const { return t_ != nullptr; }

  // Hands the whole buffer over as one span and returns only the status; a caller that needs the
  // number of bytes accepted must go through transport(). Both need connected() to be true, since
  // t_ is dereferenced unchecked.
  Byte_Transport::IO_Status send(const Bytes &b) {
    const Byte_Span span{reinterpret_cast<const char *>(b.data()), b.size()};
    size_t sent = 0;
    return t_->send(&span, 1, nullptr, sent);
  }
  // Exactly n bytes, or empty if the connection ended or the deadline (ms
  // from now on the network's clock; negative: none) passed first.
  Bytes read(size_t n, int deadline_ms = -1) {
    Bytes b(n);
    // Taken from the network's clock, not the system's, so that a timeout moves with test time.
    // For a negative argument the value is computed but not used: a null deadline is passed
    // instead.
    const Steady::time_point d = net_.clock().now() + std::chrono::milliseconds(deadline_ms);
    last_ = t_->recv_exact(reinterpret_cast<char *>(b.data()), n, deadline_ms < 0 ? nullptr : &d);
    // A failed read may have filled part of the buffer; clearing it keeps partial data from
    // passing for a result. last() then tells a timeout from a closed connection.
    if (last_ != Byte_Transport::IO_Status::OK) b.clear();
    return b;
  }
  Byte_Transport &transport() { return *t_; }
  Byte_Transport::IO_Status last() const { return last_; }
  CORBA::ULong failure() const { return failure_; }

 private:
  Memory_Network &net_;
  // Must stay declared before t_: members are initialised in this order, and connect() writes the
  // reason here while t_ is being initialised. Declared after it, the 0 would overwrite that
  // reason.
  CORBA::ULong failure_ = 0;
  std::unique_ptr<Byte_Transport> t_;
  Byte_Transport::IO_Status last_ = Byte_Transport::IO_Status::OK;
};

Bytes request(std::uint32_t id, const std::string &op = "op") {
  Request_Fields f;
  f.request_id = id;
  f.operation = op;
  return Giop_Builder::request(1, 2, f);
}

Bytes reply(std::uint32_t id) { return Giop_Builder::reply(1, 2, id, giop::NO_EXCEPTION); }

// Several requests on one connection, answered out of order by their
// scripts' delays: the replies arrive by their time on the clock, and a
// read moves the clock to the next one.
TEST(Memory_Network_Selftest, RepliesArriveByTheirTimeInAnyOrder) {
  Memory_Network net;
  // The delay is captured by value because the handler runs after this call has returned. The
  // reply takes its id from the request read, so each delay stays tied to its request.
  auto after = [](std::chrono::milliseconds d) -> Handler {
    return [d](const Received_Request &r) {
      return Script{Action::wait(d), Action::send(reply(r.request_id))};
    };
  };
  Memory_Server &server =
      net.serve("s", 1, by_request_id({{1, after(30ms)}, {2, after(10ms)}, {3, after(20ms)}}));
  Raw_Client c(net, server);
  ASSERT_TRUE(c.connected());
  const auto start = net.clock().elapsed();
  // All three go out before the first read, so the delays start at the same clock time and run
  // side by side: id 2 is due at 10 ms, id 3 at 20 and id 1 at 30.
  for (std::uint32_t id : {1u, 2u, 3u}) ASSERT_EQ(c.send(request(id)), Byte_Transport::IO_Status::OK);
  // One length serves for all the replies, as they differ only in the fixed-size request id.
  const size_t n = reply(1).size();
  EXPECT_EQ(to_hex(c.read(n)), to_hex(reply(2)));
  EXPECT_EQ(net.clock().elapsed() - start, Steady::duration(10ms));
  EXPECT_EQ(to_hex(c.read(n)), to_hex(reply(3)));
  EXPECT_EQ(to_hex(c.read(n)), to_hex(reply(1)));
  // 30 ms and not 60, the sum of the delays: each read moves the clock only as far as the next
  // arrival.
  EXPECT_EQ(net.clock().elapsed() - start, Steady::duration(30ms));
  // Requests are listed in the order they were sent, not the order of their replies, so id 3 is
  // last.
  const auto r = server.requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].request_id, 3u);
  EXPECT_EQ(r[2].connection, 0u);
  // A reply pushed by the test, later than the deadline of a read: the read
  // times out at its deadline, the next one gets it.
  server.send(0, reply(9), 50ms);
  // The clock stands at 30 ms, so the reply is due at 80 and this read gives up at 50. The next
  // read could wait until 150 but returns at 80.
  EXPECT_TRUE(c.read(n, 20).empty());
  EXPECT_EQ(c.last(), Byte_Transport::IO_Status::TIMED_OUT);
  EXPECT_EQ(to_hex(c.read(n, 100)), to_hex(reply(9)));
  EXPECT_EQ(net.clock().elapsed() - start, Steady::duration(80ms));
}

TEST(Memory_Network_Selftest, FragmentsAreReadAsOneMessageAndSendsRecordedAsTheyCame) {
  Memory_Network net;
  Memory_Server &server = net.serve("s", 1);
  Raw_Client c(net, server);
  const Bytes whole = Giop_Builder::request(1, 2, Request_Fields{}, [](Cdr_Out &out) {
    out.write_longlong(1);
    out.write_longlong(2);
  });
  // The last 8 bytes are the second longlong, so the split falls between the two values of the
  // body.
  const std::vector<Bytes> parts = Giop_Builder::fragmented(whole, {Split{whole.size() - 8}});
  // Five bytes end inside the 12-byte GIOP header, so the server must keep an incomplete header
  // until the next send.
  Bytes first_half(parts[0].begin(), parts[0].begin() + 5);
  Bytes rest(parts[0].begin() + 5, parts[0].end());
  for (const Bytes &b : {first_half, rest, parts[1]}) c.send(b);
  const auto r = server.requests();
  ASSERT_EQ(r.size(), 1u);
  // Equality with the unsplit message shows that joining the parts also removes the second
  // fragment's header and restores the size and flags of the first.
  EXPECT_EQ(to_hex(r[0].raw), to_hex(whole));
  EXPECT_EQ(r[0].fragments.size(), 2u);
  EXPECT_EQ(server.sent(0).size(), 3u);
}

TEST(Memory_Network_Selftest, ConnectsRefusedLateOrNever) {
  Memory_Network net;
  Memory_Server &server = net.serve("s", 1);
  const TAO_IIOP_Endpoint ep{"s", 1};
  CORBA::ULong failure = 0;
  // One way for the server to treat a connect. The failure code is compared only when connects is
  // false, and takes is the exact time the attempt uses on the test clock.
  struct Row {
    const char *name;
    void (*set)(Memory_Server &);
    int deadline_ms;  // negative: none
    bool connects;
    CORBA::ULong failure;
    Steady::duration takes;
  };
  const Row rows[] = {
      {"accepted", [](Memory_Server &s) { s.accept(); }, 100, true, 0, 0ms},
      {"accepted late", [](Memory_Server &s) { s.accept(40ms); }, 100, true, 0, 40ms},
      {"accepted too late", [](Memory_Server &s) { s.accept(400ms); }, 100, false,
       TAO::Minor::CONNECT_TIMEOUT, 100ms},
      {"refused", [](Memory_Server &s) { s.refuse(); }, -1, false, TAO::Minor::CONNECT_FAILED, 0ms},
      {"never accepted", [](Memory_Server &s) { s.never_accept(); }, 70, false,
       TAO::Minor::CONNECT_TIMEOUT, 70ms},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one server, so each setter has to replace what the row before it set.
    row.set(server);
    const auto start = net.clock().elapsed();
    const Steady::time_point d = net.clock().now() + std::chrono::milliseconds(row.deadline_ms);
    // Cleared for each row, so that a code left by an earlier failure cannot satisfy a later
    // check.
    failure = 0;
    std::unique_ptr<Byte_Transport> t = net.connect(ep, row.deadline_ms < 0 ? nullptr : &d, failure);
    EXPECT_EQ(t != nullptr, row.connects);
    if (!row.connects) {
      EXPECT_EQ(failure, row.failure);
    }
    EXPECT_EQ(net.clock().elapsed() - start, row.takes);
  }
  // Only the two accepted rows made connections, while refused and timed-out ones still count as
  // attempts.
  EXPECT_EQ(server.connection_count(), 2u);
  EXPECT_EQ(server.connect_attempts(), 5u);
  EXPECT_EQ(net.connect(TAO_IIOP_Endpoint{"nobody", 1}, nullptr, failure), nullptr);
  EXPECT_EQ(failure, TAO::Minor::CONNECT_FAILED);
}

TEST(Memory_Network_Selftest, DroppedCutAndClosedConnections) {
  Memory_Network net;
  Memory_Server &server = net.serve("s", 1, reply_no_exception());
  {
    SCOPED_TRACE("a dropped request is recorded as sent, never read");
    server.drop_next(1);
    Raw_Client c(net, server);
    c.send(request(1));
    c.send(request(2));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].request_id, 2u);
    // Both sends are recorded although only one request was read: sent() shows what the client
    // wrote, requests() what the server took in.
    EXPECT_EQ(server.sent(0).size(), 2u);
    EXPECT_EQ(to_hex(c.read(reply(2).size())), to_hex(reply(2)));
  }
  {
    SCOPED_TRACE("cut after 20 bytes: the send that crosses it breaks");
    server.cut_incoming_after(20);
    Raw_Client c(net, server);
    const Bytes r = request(3);
    const Byte_Span span{reinterpret_cast<const char *>(r.data()), r.size()};
    size_t sent = 0;
    EXPECT_EQ(c.transport().send(&span, 1, nullptr, sent), Byte_Transport::IO_Status::CLOSED);
    EXPECT_EQ(sent, 20u);
    EXPECT_TRUE(c.read(1).empty());
    EXPECT_EQ(c.last(), Byte_Transport::IO_Status::CLOSED);
    // Zero lifts the cut; the blocks below use the same server and need their requests to arrive
    // whole.
    server.cut_incoming_after(0);
  }
  {
    SCOPED_TRACE("closed while idle: dead when looked at; a request after it was never read");
    server.set_handler(on_requests([](const Received_Request &q) {
      return Script{Action::send(Giop_Builder::reply(q, giop::NO_EXCEPTION)), Action::wait(5ms),
                    Action::close()};
    }));
    Raw_Client c(net, server);
    c.send(request(4));
    EXPECT_FALSE(c.read(reply(4).size()).empty());
    EXPECT_TRUE(c.transport().idle_alive()) << "the close is still 5 ms away";
    // No read is waiting to move the clock, so the test moves it to the moment of the close.
    net.clock().advance(5ms);
    EXPECT_FALSE(c.transport().idle_alive());
    EXPECT_EQ(c.send(request(5)), Byte_Transport::IO_Status::OK);
    // The send after the close still reported OK, so its status cannot show that the request was
    // lost; this query does.
    EXPECT_TRUE(c.transport().request_unread(nullptr));
    EXPECT_TRUE(c.read(1).empty());
    EXPECT_EQ(c.last(), Byte_Transport::IO_Status::CLOSED);
  }
  {
    SCOPED_TRACE("reset while idle: the next send fails");
    server.set_handler(on_requests([](const Received_Request &q) {
      return Script{Action::send(Giop_Builder::reply(q, giop::NO_EXCEPTION)), Action::reset()};
    }));
    Raw_Client c(net, server);
    c.send(request(6));
    c.read(reply(6).size());
    // Unlike after an orderly close, the send itself reports the failure, and request_unread() is
    // therefore false.
    EXPECT_EQ(c.send(request(7)), Byte_Transport::IO_Status::CLOSED);
    EXPECT_FALSE(c.transport().request_unread(nullptr));
  }
}

// The seam makes new ORBs only: an id that names a live ORB is refused,
// since that ORB keeps the network it was made with; ORB_init with the id
// still finds it, and its calls go over the network.
TEST(Memory_Network_Selftest, AnOrbOverTheNetworkIsANewOne) {
  Memory_Network net;
  Memory_Server &server =
      net.serve("s", 1, reply_no_exception([](Cdr_Out &out) { out.write_boolean(false); }));
  CORBA::ORB_var orb = net.orb({"-ORBId", "memory_selftest"});
  try {
    CORBA::ORB_var again = net.orb({"-ORBId", "memory_selftest"});
    ADD_FAILURE() << "a second ORB with a live ORB's id";
  } catch (const CORBA::BAD_PARAM &e) {
    EXPECT_EQ(e.minor(), TAO::Minor::BAD_ORB_OPTION);
  }
  int argc = 1;
  char name[] = "selftest";
  char *argv[] = {name, nullptr};
  // The id is given as the third argument, with no ORB options in argv, and must match the one
  // above to find the live ORB.
  CORBA::ORB_var same = CORBA::ORB_init(argc, argv, "memory_selftest");
  EXPECT_EQ(same.in(), orb.in());
  CORBA::Object_var obj = same->string_to_object(server.corbaloc().c_str());
  EXPECT_FALSE(obj->_non_existent());
  // Just one request, the one made by _non_existent(): turning the corbaloc into a reference sent
  // nothing. The handler's false is the answer that the object exists.
  EXPECT_EQ(server.requests().size(), 1u);
  orb->destroy();
}

}  // namespace
}  // namespace sm_test
