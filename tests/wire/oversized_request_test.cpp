// A request larger than the server accepts: the server drops the connection
// while the request is still going out. Part of it reached the server, so
// this is a failure of the connection (COMM_FAILURE), and since an
// incomplete request is never processed, COMPLETED_NO.
#include "wire_test.h"

namespace sm_test {
namespace {

class Oversized_Request : public Wire_Test {};

TEST_F(Oversized_Request, ServerDroppingTheConnectionMidRequestIsCommFailureNotCompleted) {
  // 16 MiB of UTF-16 on the wire: more than loopback buffers hold, so the
  // client is still sending when the peer closes after reading the header.
  // GIOP 1.0 has no wide strings: there, 16 MiB of octets.
  const std::wstring big(8u << 20, L'w');
  const Norvsm::SecurityToken big_octets = token(Bytes(16u << 20, 'o'));
  for (std::uint8_t minor : {0, 1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Giop_Peer::Options limited;
    limited.max_message_size = 64 * 1024;
    Giop_Peer peer(reply_no_exception([](Cdr_Out &out) { out.write_longlong(7); }), limited);
    CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, minor));
    const Caught e = catch_corba([&] {
      if (minor == 0) {
        Norvsm::StaticTypeViewManager_var m =
            Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
        m->refreshStaticTypeViewCache(big_octets);
      } else {
        call_echo_w(obj.in(), big.c_str());
      }
    });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_NO,
                              TAO::Minor::SEND_FAILED}));
    // The reference still works for calls within the limit.
    EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), 7);
  }
}

}  // namespace
}  // namespace sm_test
