// LOCATION_FORWARD(_PERM): the client re-sends the request to the new
// target, keeps using it, gives up on a forward loop, and goes back to the
// original target once when the forward target cannot be reached. Over the
// in-memory network, with one loopback case as the real-socket check.
#include "wire_test.h"

namespace sm_test {
namespace {

constexpr unsigned max_forwards = 3;
const std::vector<std::string> forward_options = {"-ORBMaxForwards", std::to_string(max_forwards)};

class Forwarding : public Memory_Test {
 protected:
  void SetUp() override { init(forward_options); }
};

std::string key_of(const Received_Request &r) {
  return std::string(r.object_key.begin(), r.object_key.end());
}

Handler forward_to(const std::string &ior, bool permanent = false) {
  return reply_with([ior, permanent](const Received_Request &r) {
    return Giop_Builder::forward_reply(r, ior, permanent);
  });
}

// Two calls through a reference to `origin`, which forwards to `target`;
// both must go to the target with their own arguments, the second without
// asking the origin again.
template <typename Server>
void expect_resent_and_kept(Norvsm::StaticTypeViewManager_ptr m, const Server &origin,
                            const Server &target, std::uint8_t target_minor) {
  ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1})); }));
  ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({2, 2})); }));
  const auto o = origin.requests(), t = target.requests();
  ASSERT_EQ(o.size(), 1u) << "the second call goes straight to the forward target";
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(key_of(t[0]), "moved");
  EXPECT_EQ(t[0].minor, target_minor) << "the target's profile chooses the GIOP version";
  EXPECT_EQ(t[0].operation, o[0].operation);
  Cdr_In first = t[0].body_reader(), second = t[1].body_reader();
  Bytes b1, b2;
  EXPECT_TRUE(first.read_octet_seq(b1));
  EXPECT_TRUE(second.read_octet_seq(b2));
  EXPECT_EQ(b1, Bytes{1}) << "the forwarded request carries the original arguments";
  EXPECT_EQ(b2, (Bytes{2, 2}));
}

TEST_F(Forwarding, RequestIsResentToTheForwardTargetWhichIsThenKept) {
  struct Case {
    std::uint8_t origin_minor, target_minor;
    bool permanent;
  } cases[] = {{2, 2, false}, {2, 2, true}, {2, 0, false}, {0, 1, false}, {2, 1, true}};
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE("1." + std::to_string(c.origin_minor) + " -> 1." +
                 std::to_string(c.target_minor) + (c.permanent ? " permanent" : ""));
    const std::string id = std::to_string(n++);
    Memory_Server &target = net_.serve("target" + id, 1, reply_no_exception());
    Memory_Server &origin = net_.serve(
        "origin" + id, 1,
        forward_to(target.ior(manager_type_id, 1, c.target_minor, true, "moved"), c.permanent));
    Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id, 1, c.origin_minor));
    expect_resent_and_kept(m.in(), origin, target, c.target_minor);
  }
}

TEST_F(Forwarding, ForwardLoopEndsInTransient) {
  // One server forwarding to itself, and two forwarding to each other.
  for (bool two_servers : {false, true}) {
    SCOPED_TRACE(two_servers ? "ping-pong" : "self");
    const std::string tag = two_servers ? "pp" : "self";
    Memory_Server &a = net_.serve("a-" + tag, 1), &b = net_.serve("b-" + tag, 1);
    const std::string ior_a = a.ior(manager_type_id), ior_b = b.ior(manager_type_id);
    a.set_handler(forward_to(two_servers ? ior_b : ior_a));
    b.set_handler(forward_to(ior_a));

    Norvsm::StaticTypeViewManager_var m = manager(ior_a);
    const Caught e = catch_corba([&] { m->refreshStaticTypeViewCache(token({})); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                              TAO::Minor::TOO_MANY_FORWARDS}));
    EXPECT_EQ(a.requests().size() + b.requests().size(), max_forwards + 1)
        << "the first try and one per allowed forward";
  }
}

TEST_F(Forwarding, PermanentForwardIsNotAReplyStatusBefore_1_2) {
  for (std::uint8_t minor : {0, 1}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    const std::string id = std::to_string(minor);
    Memory_Server &target = net_.serve("target" + id, 1, reply_no_exception());
    Memory_Server &origin =
        net_.serve("origin" + id, 1, forward_to(target.ior(manager_type_id, 1, minor), true));
    Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id, 1, minor));
    const Caught e = catch_corba([&] { m->refreshStaticTypeViewCache(token({})); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_MAYBE,
                              TAO::Minor::UNKNOWN_REPLY_STATUS}));
    EXPECT_TRUE(target.requests().empty());
  }
}

// A forward target that refuses connects: the forward is dropped and the
// original target asked again, once. If it forwards to the unreachable
// target again, the call fails as unreachable; if it answers, the call
// succeeds and the reference is back on the original target.
TEST_F(Forwarding, UnreachableForwardTargetSendsTheCallBackToTheOriginOnce) {
  for (bool forwards_again : {false, true}) {
    SCOPED_TRACE(forwards_again ? "the origin forwards again" : "the origin answers");
    const std::string id = forwards_again ? "again" : "answers";
    Memory_Server &gone = net_.serve("gone-" + id, 1);
    gone.refuse();
    const Handler forward = forward_to(gone.ior(manager_type_id));
    Memory_Server &origin =
        net_.serve("origin-" + id, 1,
                   in_order({forward, forwards_again ? forward : reply_no_exception(),
                             reply_no_exception()}));
    Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id));
    const Caught e = catch_corba([&] { m->refreshStaticTypeViewCache(token({7})); });
    EXPECT_EQ(origin.requests().size(), 2u);
    EXPECT_EQ(gone.connect_attempts(), forwards_again ? 2u : 1u);
    if (forwards_again) {
      EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                                TAO::Minor::CONNECT_FAILED}));
      continue;
    }
    EXPECT_FALSE(e.exception) << e.exception->_info().c_str();
    ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({8})); }));
    EXPECT_EQ(origin.requests().size(), 3u) << "the reference is back on the origin";
    EXPECT_EQ(gone.connect_attempts(), 1u);
  }
}

// The same forward between two loopback peers: the forward target's
// profile is connected to over a real socket.
class Forwarding_Over_Sockets : public Wire_Test {
 protected:
  std::vector<std::string> extra_orb_options() const override { return forward_options; }
};

TEST_F(Forwarding_Over_Sockets, RequestIsResentToTheForwardTargetWhichIsThenKept) {
  Giop_Peer target(reply_no_exception());
  Giop_Peer origin(forward_to(target.ior(manager_type_id, 1, 2, true, "moved")));
  Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id));
  expect_resent_and_kept(m.in(), origin, target, 2);
}

}  // namespace
}  // namespace sm_test
