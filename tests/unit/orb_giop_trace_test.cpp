// The giop category's message dump: every header field of a Request in
// each GIOP version and byte order, read however the message is split
// into pieces, and never a byte of the body, the object key, the
// principal or a service context (only their lengths), unless the tests'
// switch asks for the bytes.
#include "orb/core/Trace.h"
#include "orb/core/Trace_Reveal.h"
#include "orb/giop/GIOP_Message_Header.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Trace.h"
#include "support/Giop_Builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sm_test;

const std::string key = "KEY-SECRET", context = "CONTEXT-SECRET", principal = "PRINCIPAL-SECRET",
                  body = "BODY-SECRET";

Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

std::string hex_of(const std::string &s) {
  static const char digits[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 0xF];
  }
  return h;
}

Bytes request(std::uint8_t minor, bool little) {
  Request_Fields f;
  f.request_id = 77;
  f.response_flags = minor >= 2 ? 3 : 1;
  f.object_key = bytes_of(key);
  f.operation = "changePassword";
  f.service_contexts = {{1, Bytes(12, 0)}, {0x4E56AA01, bytes_of(context)}};
  if (minor < 2) f.principal = bytes_of(principal);
  return Giop_Builder::request(1, minor, f, [](Cdr_Out &out) { out.write_octet_seq(bytes_of(body)); },
                               little);
}

class Giop_Trace : public ::testing::Test {
 protected:
  void SetUp() override {
    TAO::Trace::set_categories(TAO::Trace::giop);
    TAO::Trace::set_sink([this](const TAO::Trace::Event &e) { lines.push_back(e.line); });
  }
  void TearDown() override {
    TAO::Trace::testing::reveal_octets(false);
    TAO::Trace::set_sink({});
    TAO::Trace::set_categories(0);
    TAO::Trace::set_format(TAO::Trace::Format::text);
  }
  // The line for a message handed over in pieces cut at `cuts`.
  std::string sent(const Bytes &m, std::vector<size_t> cuts = {}) {
    std::vector<Byte_Span> spans;
    size_t at = 0;
    cuts.push_back(m.size());
    for (size_t c : cuts) {
      spans.push_back(Byte_Span{reinterpret_cast<const char *>(m.data()) + at, c - at});
      at = c;
    }
    lines.clear();
    TAO::GIOP::traced_sent(TAO_IIOP_Endpoint{"127.0.0.1", 2809}, spans.data(), spans.size());
    return lines.size() == 1 ? lines[0] : "lines: " + std::to_string(lines.size());
  }
  std::vector<std::string> lines;
};

bool holds_a_secret(const std::string &line) {
  for (const std::string *s : {&key, &context, &principal, &body})
    if (line.find(*s) != std::string::npos || line.find(hex_of(*s)) != std::string::npos) return true;
  return false;
}

TEST_F(Giop_Trace, RequestHeadersAreDecodedInEveryVersionAndNoByteOfASecretShows) {
  struct Case {
    std::uint8_t minor;
    bool little;
    std::string version_fields;
  } cases[] = {
      {0, false, "response_expected=true object_key=<10 octets>"},
      {1, true, "response_expected=true object_key=<10 octets>"},
      {2, false, "response_flags=3 object_key=<10 octets>"},
      {2, true, "response_flags=3 object_key=<10 octets>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("GIOP 1." + std::to_string(c.minor) + (c.little ? " little" : " big"));
    const Bytes m = request(c.minor, c.little);
    // Whole, and in pieces that cut the header and the fields.
    for (const std::vector<size_t> &cuts : {std::vector<size_t>{}, std::vector<size_t>{5, 13, 31}}) {
      const std::string line = sent(m, cuts);
      EXPECT_NE(line.find(" giop sent peer=\"127.0.0.1:2809\" version=\"1." +
                          std::to_string(c.minor) + "\" type=\"Request\" size=" +
                          std::to_string(m.size() - 12) + " order=\"" +
                          (c.little ? "little" : "big") + "\""),
                std::string::npos)
          << line;
      EXPECT_NE(line.find("request_id=77"), std::string::npos) << line;
      EXPECT_NE(line.find(c.version_fields), std::string::npos) << line;
      EXPECT_NE(line.find("operation=\"changePassword\""), std::string::npos) << line;
      EXPECT_NE(line.find("contexts=2 context_lengths=\"1:12 0x4e56aa01:14\""), std::string::npos)
          << line;
      // The body: the sequence's length and its 11 octets.
      EXPECT_NE(line.find("body=<15 octets>"), std::string::npos) << line;
      if (c.minor < 2) {
        EXPECT_NE(line.find("principal=<16 octets>"), std::string::npos) << line;
      }
      EXPECT_FALSE(holds_a_secret(line)) << line;
    }
  }
}

TEST_F(Giop_Trace, TheTestsSwitchShowsTheBytesSoThatASearchCanFindThem) {
  TAO::Trace::testing::reveal_octets(true);
  for (TAO::Trace::Format f : {TAO::Trace::Format::text, TAO::Trace::Format::json}) {
    TAO::Trace::set_format(f);
    const std::string line = sent(request(2, false), {7, 40});
    EXPECT_NE(line.find(hex_of(key)), std::string::npos) << line;
    EXPECT_NE(line.find(hex_of(body)), std::string::npos) << line;
  }
}

TEST_F(Giop_Trace, RepliesAndFragmentsReceivedShowTheirHeaderAndStatus) {
  const Bytes reply = Giop_Builder::reply(1, 2, 9, TAO::GIOP::USER_EXCEPTION,
                                          [](Cdr_Out &out) { out.write_octet_seq(bytes_of(body)); });
  TAO::GIOP::Message_Header h;
  ASSERT_EQ(TAO::GIOP::decode_header(reinterpret_cast<const char *>(reply.data()), h),
            TAO::GIOP::Header_Check::OK);
  TAO::GIOP::Reply_Header rh;
  rh.request_id = 9;
  rh.reply_status = TAO::GIOP::USER_EXCEPTION;
  const TAO_IIOP_Endpoint peer{"::1", 4000};
  TAO::GIOP::traced_received(&peer, reinterpret_cast<const char *>(reply.data()), h, &rh);
  h.type = TAO::GIOP::FRAGMENT;
  const CORBA::ULong id = 9;
  TAO::GIOP::traced_received(nullptr, reinterpret_cast<const char *>(reply.data()), h, nullptr, &id);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("giop received peer=\"::1:4000\" version=\"1.2\" type=\"Reply\""),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("header=\"47494f5001020001"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("request_id=9 reply_status=\"USER_EXCEPTION\""), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("type=\"Fragment\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("request_id=9"), std::string::npos) << lines[1];
  for (const auto &l : lines) EXPECT_FALSE(holds_a_secret(l)) << l;
}

TEST_F(Giop_Trace, NothingIsGatheredWhileTheCategoryIsOff) {
  TAO::Trace::set_categories(TAO::Trace::all & ~TAO::Trace::giop);
  EXPECT_EQ(sent(request(2, true)), "lines: 0");
}

}  // namespace
