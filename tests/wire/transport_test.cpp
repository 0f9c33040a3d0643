// Connections that fail or are closed by the server, over real sockets:
// each raises the right system exception with a truthful completion
// status, or is retried where nothing was done. These are the loopback
// checks of what retry_test.cpp covers case by case over the in-memory
// network: a refused connect, a CloseConnection, a connection the server
// closed while idle (told from the kernel's reset), a server lost after
// reading, and the connections of concurrent callers; and the TCP
// transport's receive with a deadline right after a request. Replies that
// are not what they claim are in hostile_server_test.cpp.
#include "wire_test.h"

#include "orb/transport/TCP_Transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sm_test {
namespace {

class Transport_Failures : public Wire_Test {};

constexpr CORBA::LongLong value = 0x0102030405060708;

Bytes good_reply(const Received_Request &r) {
  return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) { out.write_longlong(value); });
}

TEST_F(Transport_Failures, RefusedConnectionIsTransientAndNotCompleted) {
  std::string ior;
  {
    Giop_Peer peer;
    ior = peer.ior(echo_type_id);
    peer.stop();  // the port is closed: connecting is refused
  }
  CORBA::Object_var obj = object(ior);
  const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
  EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                            TAO::Minor::CONNECT_FAILED}));
}

TEST_F(Transport_Failures, CloseConnectionBeforeTheReplyIsRetriedOnANewConnection) {
  for (std::uint8_t minor : {0, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Giop_Peer peer(in_order({on_requests([minor](auto &) {
                               return Script{Action::send(Giop_Builder::close_connection(1, minor)),
                                             Action::close()};
                             }),
                             reply_with(good_reply)}));
    CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, minor));
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
    EXPECT_EQ(got, value);
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(peer.connection_count(), 2u);
    EXPECT_NE(r[0].connection, r[1].connection);
    if (minor > 0) {
      EXPECT_NE(r[1].context(giop::service_context_code_sets), nullptr)
          << "a new connection starts with the CodeSets context again";
    }
  }
}

TEST_F(Transport_Failures, SecondRequestAfterTheServerClosedAnIdleConnection) {
  // The server answers, then closes the connection while the client holds it
  // in its cache: the next call, at once, takes the channel unchecked, and
  // must tell from the server's reset of the request that it was never
  // read (Byte_Transport::request_unread) and send it again. The calls after
  // a longer pause, when the channel is looked at first, are in
  // retry_test.cpp.
  {
    Giop_Peer peer(in_order({on_requests([](auto &r) {
                               return Script{Action::send(good_reply(r)), Action::close()};
                             }),
                             reply_with(good_reply)}));
    CORBA::Object_var obj = object(peer.ior(echo_type_id));
    EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
    ASSERT_TRUE(peer.wait_for_disconnects(1));
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
    EXPECT_EQ(got, value);
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.connection_count(), 2u);
  }
}

TEST_F(Transport_Failures, ServerLostAfterReadingOnAReusedConnectionIsNotAskedAgain) {
  // The connection served a call a moment ago; the server reads the next
  // request and then closes or aborts the connection without a reply. It
  // may have processed the request, so the call fails as maybe completed
  // and is not sent again.
  struct Row {
    const char *name;
    Action end;
  };
  for (const Row &row : {Row{"closed", Action::close()}, Row{"reset", Action::reset()}}) {
    SCOPED_TRACE(row.name);
    const Action end = row.end;
    Giop_Peer peer(in_order({reply_with(good_reply), on_requests([end](auto &) { return Script{end}; }),
                             reply_with(good_reply)}));
    CORBA::Object_var obj = object(peer.ior(echo_type_id));
    EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
    const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, 0, true}));
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.connection_count(), 1u);
  }
}

TEST_F(Transport_Failures, ConcurrentCallsKeepTheirConnectionsFromBurstToBurst) {
  // Twelve threads call at once, twice: the server answers a burst only
  // once all of its requests are there, so each needs a connection of its
  // own. The second burst finds the first one's connections idle and takes
  // them up again; none is closed for being one idle channel too many.
  constexpr int threads = 12;
  std::mutex lock;
  std::condition_variable all_there;
  int arrived = 0;
  Giop_Peer peer(on_requests([&](const Received_Request &r) {
    std::unique_lock<std::mutex> g(lock);
    const int burst_end = (arrived / threads + 1) * threads;
    ++arrived;
    all_there.notify_all();
    all_there.wait_for(g, std::chrono::seconds(10), [&] { return arrived >= burst_end; });
    return Script{Action::send(good_reply(r))};
  }));
  CORBA::Object_var obj = object(peer.ior(echo_type_id));
  for (int burst = 0; burst < 2; ++burst) {
    SCOPED_TRACE("burst " + std::to_string(burst + 1));
    std::atomic<int> answered{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < threads; ++i)
      callers.emplace_back([&] {
        const Caught e = catch_corba([&] {
          if (call_longlong(obj.in(), "getLongLong") == value) ++answered;
        });
      });
    for (std::thread &t : callers) t.join();
    EXPECT_EQ(answered.load(), threads);
  }
  EXPECT_EQ(peer.connection_count(), static_cast<std::size_t>(threads));
}


// The TCP transport's receive with a deadline, which waits on the socket
// before it asks right after a request: what is already in is still
// taken, with the deadline passed or not, and a reply that comes later is
// waited for. The peer is a plain socket on loopback.
class Tcp_Receive : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener_, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener_, 1), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len), 0);
    CORBA::ULong failure = 0;
    transport_ = TCP_Connector().connect(TAO_IIOP_Endpoint{"127.0.0.1", ntohs(a.sin_port)},
                                         nullptr, failure);
    ASSERT_NE(transport_, nullptr);
    peer_ = ::accept(listener_, nullptr, nullptr);
    ASSERT_GE(peer_, 0);
  }
  void TearDown() override {
    transport_.reset();
    if (peer_ >= 0) ::close(peer_);
    if (listener_ >= 0) ::close(listener_);
  }

  void send_request() {
    const Byte_Span span{"ask", 3};
    size_t sent = 0;
    ASSERT_EQ(transport_->send(&span, 1, nullptr, sent), Byte_Transport::IO_Status::OK);
    ASSERT_EQ(sent, 3u);
  }
  // Until the client's socket has something to read, without reading it.
  void wait_readable() {
    pollfd p{transport_->handle(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, -1), 1);
  }
  std::string receive(const Byte_Transport::Clock::time_point &deadline,
                      Byte_Transport::IO_Status &status) {
    char buf[16];
    size_t got = 0;
    status = transport_->recv_some(buf, sizeof buf, &deadline, got);
    return std::string(buf, got);
  }

  int listener_ = -1, peer_ = -1;
  std::unique_ptr<Byte_Transport> transport_;
};

TEST_F(Tcp_Receive, AfterARequestWhatIsInIsTakenEvenPastTheDeadline) {
  const auto passed = Byte_Transport::Clock::now() - std::chrono::seconds(1);
  const auto ahead = Byte_Transport::Clock::now() + std::chrono::seconds(60);
  for (const auto *deadline : {&passed, &ahead}) {
    SCOPED_TRACE(deadline == &passed ? "deadline passed" : "deadline ahead");
    ASSERT_EQ(::send(peer_, "reply", 5, 0), 5);
    wait_readable();
    send_request();
    Byte_Transport::IO_Status s;
    EXPECT_EQ(receive(*deadline, s), "reply");
    EXPECT_EQ(s, Byte_Transport::IO_Status::OK);
    char req[3];
    ASSERT_EQ(::recv(peer_, req, sizeof req, MSG_WAITALL), 3);
  }
}

TEST_F(Tcp_Receive, AfterARequestAReplyThatComesLaterIsWaitedFor) {
  std::thread server([this] {
    char req[3];
    if (::recv(peer_, req, sizeof req, MSG_WAITALL) == 3) ::send(peer_, "late", 4, 0);
  });
  send_request();
  Byte_Transport::IO_Status s;
  const std::string got = receive(Byte_Transport::Clock::now() + std::chrono::seconds(60), s);
  server.join();
  EXPECT_EQ(got, "late");
  EXPECT_EQ(s, Byte_Transport::IO_Status::OK);
}

TEST_F(Tcp_Receive, AfterARequestNothingComingEndsAtTheDeadline) {
  send_request();
  Byte_Transport::IO_Status s;
  EXPECT_EQ(receive(Byte_Transport::Clock::now() + std::chrono::milliseconds(20), s), "");
  EXPECT_EQ(s, Byte_Transport::IO_Status::TIMED_OUT);
}

}  // namespace
}  // namespace sm_test
