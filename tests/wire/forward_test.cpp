// LOCATION_FORWARD(_PERM): the client re-sends the request to the new
// target, keeps using it, and gives up on a forward loop.
#include "wire_test.h"

namespace sm_test {
namespace {

constexpr unsigned max_forwards = 3;

class Forwarding : public Wire_Test {
 protected:
  std::vector<std::string> extra_orb_options() const override {
    return {"-ORBMaxForwards", std::to_string(max_forwards)};
  }
};

std::string key_of(const Received_Request &r) {
  return std::string(r.object_key.begin(), r.object_key.end());
}

TEST_F(Forwarding, RequestIsResentToTheForwardTargetWhichIsThenKept) {
  struct Case {
    std::uint8_t origin_minor, target_minor;
    bool permanent;
  } cases[] = {{2, 2, false}, {2, 2, true}, {2, 0, false}, {0, 1, false}, {2, 1, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE("1." + std::to_string(c.origin_minor) + " -> 1." +
                 std::to_string(c.target_minor) + (c.permanent ? " permanent" : ""));
    Giop_Peer target(reply_no_exception());
    const std::string target_ior = target.ior(manager_type_id, 1, c.target_minor, true, "moved");
    Giop_Peer origin(reply_with([&](const Received_Request &r) {
      return Giop_Builder::forward_reply(r, target_ior, c.permanent);
    }));
    Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id, 1, c.origin_minor));
    ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1})); }));
    ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({2, 2})); }));

    const auto o = origin.requests(), t = target.requests();
    ASSERT_EQ(o.size(), 1u) << "the second call goes straight to the forward target";
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(key_of(t[0]), "moved");
    EXPECT_EQ(t[0].minor, c.target_minor) << "the target's profile chooses the GIOP version";
    EXPECT_EQ(t[0].operation, o[0].operation);
    Cdr_In first = t[0].body_reader(), second = t[1].body_reader();
    Bytes b1, b2;
    EXPECT_TRUE(first.read_octet_seq(b1));
    EXPECT_TRUE(second.read_octet_seq(b2));
    EXPECT_EQ(b1, Bytes{1}) << "the forwarded request carries the original arguments";
    EXPECT_EQ(b2, (Bytes{2, 2}));
  }
}

TEST_F(Forwarding, ForwardLoopEndsInTransient) {
  // One peer forwarding to itself, and two forwarding to each other.
  for (bool two_peers : {false, true}) {
    SCOPED_TRACE(two_peers ? "ping-pong" : "self");
    Giop_Peer a, b;
    const std::string ior_a = a.ior(manager_type_id), ior_b = b.ior(manager_type_id);
    const auto forward_to = [](std::string ior) {
      return reply_with(
          [ior](const Received_Request &r) { return Giop_Builder::forward_reply(r, ior); });
    };
    a.set_handler(forward_to(two_peers ? ior_b : ior_a));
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
    Giop_Peer target(reply_no_exception());
    const std::string target_ior = target.ior(manager_type_id, 1, minor);
    Giop_Peer origin(reply_with([&](const Received_Request &r) {
      return Giop_Builder::forward_reply(r, target_ior, true);
    }));
    Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id, 1, minor));
    const Caught e = catch_corba([&] { m->refreshStaticTypeViewCache(token({})); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_MAYBE,
                              TAO::Minor::UNKNOWN_REPLY_STATUS}));
    EXPECT_TRUE(target.requests().empty());
  }
}

}  // namespace
}  // namespace sm_test
