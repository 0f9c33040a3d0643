// Connections that fail or are closed by the server, over real sockets:
// each raises the right system exception with a truthful completion
// status, or is retried where nothing was done. These are the loopback
// checks of what retry_test.cpp covers case by case over the in-memory
// network: a refused connect, a CloseConnection, a connection the server
// closed while idle (told from the kernel's reset), a server lost after
// reading, and the connections of concurrent callers. Replies that are not
// what they claim are in hostile_server_test.cpp.
#include "wire_test.h"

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

}  // namespace
}  // namespace sm_test
