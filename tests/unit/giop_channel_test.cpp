// The GIOP channel over an in-memory connection: requests as they leave it,
// replies as they arrive in fragments and in pieces.
#include "orb/any/Any.h"
#include "orb/any/TypeCode.h"
#include "orb/cdr/CDR.h"
#include "orb/cdr/Sequence_CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/cdr/UTF8_Char_Translator.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/giop/GIOP_Channel.h"
#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"
#include "support/Memory_Network.h"
#include "allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sm_test {
namespace {

// A channel over a connection of the in-memory network with no server
// behind it: the test queues the reply's bytes, and reads past them find
// the connection closed.
struct Channel_Fixture {
  explicit Channel_Fixture(CORBA::Octet minor,
                           const TAO_Negotiated_Codesets &codesets = TAO::negotiate_codesets(nullptr))
      : wire(network.loose()), channel(wire.take_transport(), minor, codesets) {}

  // Begins a request on object "key"; true if it began.
  bool begin(const char *op) {
    GIOP_Channel::Request r;
    r.object_key = "key";
    r.object_key_len = 3;
    r.operation = op;
    r.operation_len = std::strlen(op);
    return channel.begin_request(r);
  }
  // Begins a request and its body: the stream to write its arguments to,
  // or null.
  TAO_OutputCDR *begin_body(const char *op) {
    return begin(op) && channel.begin_body() ? &channel.request_stream() : nullptr;
  }

  // Sends a request without arguments; true if it went out.
  bool send(const char *op = "op") {
    return begin(op) && channel.send_request(0, nullptr) == GIOP_Channel::Send_Status::OK;
  }

  Memory_Network network;
  Memory_Network::Loose_Connection wire;
  GIOP_Channel channel;
};

// The reply body of the cut table: values of every alignment, and a string
// whose characters a cut may fall among.
constexpr CORBA::ULong u_value = 0x01020304;
constexpr CORBA::LongLong ll_value = 0x1112131415161718;
constexpr CORBA::UShort us_value = 0x2122;
const char *const text = "characters of a string";

struct Laid_Out {
  Bytes message;
  std::vector<Split> value_starts;  // each value's offset and alignment
};

// Values [from, to) of the small reply, each aligned relative to where the
// stream being written starts.
void write_small_values(Cdr_Out &out, size_t from, size_t to, std::vector<Split> *starts = nullptr) {
  auto at = [&](size_t align) {
    out.align(align);
    if (starts) starts->push_back(Split{out.size(), align});
  };
  for (size_t i = from; i < to; ++i) {
    switch (i) {
      case 0: at(4); out.write_ulong(u_value); break;
      case 1: at(8); out.write_longlong(ll_value); break;
      case 2: at(4); out.write_string(text); break;
      case 3: at(2); out.write_ushort(us_value); break;
      default: at(8); out.write_longlong(ll_value); break;
    }
  }
}
constexpr size_t small_values = 5;
constexpr size_t no_cut = size_t(-1);

Laid_Out small_reply(std::uint8_t minor, bool little, std::uint32_t request_id) {
  Laid_Out l;
  l.message = Giop_Builder::reply(
      1, minor, request_id, giop::NO_EXCEPTION,
      [&](Cdr_Out &out) { write_small_values(out, 0, small_values, &l.value_starts); }, little);
  return l;
}

// The small reply as a GIOP 1.1 sender that starts a fragment before value
// `k` lays it out: the values from k on aligned relative to that fragment.
Bytes small_reply_sent_in_two(bool little, std::uint32_t request_id, size_t k) {
  return Giop_Builder::join(
      {Giop_Builder::with_more_fragments(Giop_Builder::reply(
           1, 1, request_id, giop::NO_EXCEPTION,
           [&](Cdr_Out &out) { write_small_values(out, 0, k); }, little)),
       Giop_Builder::fragment(1, 1, 0, false,
                              [&](Cdr_Out &out) { write_small_values(out, k, small_values); },
                              little)});
}

// Decodes the small reply's body; a failure raises its CDR error.
void expect_small_body(GIOP_Channel &channel) {
  TAO_InputCDR &in = channel.reply_body();
  CORBA::ULong u = 0;
  CORBA::LongLong a = 0, b = 0;
  CORBA::String_var s;
  CORBA::UShort us = 0;
  const bool ok = (in >> u) && (in >> a) && (in >> s.out()) && (in >> us) && (in >> b) &&
                  channel.end_reply();
  if (!ok) TAO::raise_cdr_error(in, CORBA::COMPLETED_YES);
  EXPECT_EQ(u, u_value);
  EXPECT_EQ(a, ll_value);
  EXPECT_STREQ(s.in(), text);
  EXPECT_EQ(us, us_value);
  EXPECT_EQ(b, ll_value);
}

// How a reply reaches the channel in the cut table.
struct Cut_Case {
  std::uint8_t minor;
  bool little;
  std::vector<Split> splits;
  size_t max_piece;
  size_t sender_cut = no_cut;  // GIOP 1.1: a fragment starts before this value
};

std::string describe(const Cut_Case &c) {
  std::string d = "GIOP 1." + std::to_string(c.minor) + (c.little ? " LE" : " BE") + " cuts";
  for (const Split &s : c.splits) d += " " + std::to_string(s.at) + "/" + std::to_string(s.align);
  if (c.sender_cut != no_cut) d += " fragment before value " + std::to_string(c.sender_cut);
  return d + " pieces of " + std::to_string(c.max_piece);
}

TEST(GiopChannel, SmallReplyDecodesAtEveryFragmentCut) {
  std::vector<Cut_Case> cases;
  for (std::uint8_t minor : {1, 2}) {
    for (bool little : {false, true}) {
      const Laid_Out l = small_reply(minor, little, 1);
      const size_t body_start = l.value_starts.front().at;
      if (minor == 2) {
        // GIOP 1.2: a cut at any multiple of 8, inside values included
        // (the string's characters, a long long's bytes cannot: they are
        // 8-aligned), alone and all at once.
        std::vector<Split> all;
        for (size_t at = 16; at < l.message.size(); at += 8) {
          cases.push_back({minor, little, {Split{at}}, 0});
          all.push_back(Split{at});
        }
        cases.push_back({minor, little, all, 0});
      } else {
        // GIOP 1.1: senders cut between values, and align what follows
        // within its own fragment, wherever the previous one ended; in
        // pieces too.
        for (size_t k = 0; k < small_values; ++k)
          for (size_t piece : {size_t(0), size_t(1)}) cases.push_back({minor, little, {}, piece, k});
        // A cut of the whole reply's bytes at a value is such a layout
        // when the rest keeps its alignment in the new fragment.
        for (const Split &s : l.value_starts) {
          const size_t placed = 12 + (s.align == 8 ? 4 : 0);  // where the fragment puts it
          if ((placed - s.at) % 8 == 0) cases.push_back({minor, little, {s}, 0});
        }
      }
      // The unfragmented reply, in pieces of every size up to the header.
      for (size_t piece = 1; piece <= 13; ++piece) cases.push_back({minor, little, {}, piece});
      // The reply header alone, then the body in a fragment, byte by byte.
      if (minor == 2)
        cases.push_back({minor, little, {Split{body_start, 4}}, 1});
      else
        cases.push_back({minor, little, {}, 1, 0});
    }
  }
  for (const Cut_Case &c : cases) {
    SCOPED_TRACE(describe(c));
    Channel_Fixture f(c.minor);
    ASSERT_TRUE(f.send());
    const Laid_Out l = small_reply(c.minor, c.little, f.channel.request_id());
    if (c.sender_cut != no_cut)
      f.wire.deliver(small_reply_sent_in_two(c.little, f.channel.request_id(), c.sender_cut));
    else if (c.splits.empty())
      f.wire.deliver(l.message);
    else
      f.wire.deliver(Giop_Builder::join(Giop_Builder::fragmented(l.message, c.splits)));
    f.wire.max_piece(c.max_piece);
    try {
      ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
      EXPECT_EQ(f.channel.reply_header().reply_status, 0u);
      expect_small_body(f.channel);
    } catch (const CORBA::SystemException &e) {
      ADD_FAILURE() << e._info().c_str();
    }
    EXPECT_EQ(f.wire.received(), f.wire.delivered()) << "the whole reply is read, nothing more";
  }
}

// A reply whose values a cut may fall inside: a primitive array, strings,
// a wide string, and an Any whose TypeCode is an encapsulation. Every value
// aligned on 8 comes before the end of the array, so that a GIOP 1.1 cut at
// 0 mod 8 from inside the array on, with the rest continuing right after
// the fragment header (as omniORB continues a bulk array), is a layout its
// sender's own alignment gives too.
const std::vector<CORBA::LongLong> array_values = {0x0102030405060708, -2, 0x7FFFFFFF00000001,
                                                   42, -0x1122334455667788};
const char16_t wide_units[] = u"wide \u00e9\u4e2d characters";
const wchar_t wide_text[] = L"wide \u00e9\u4e2d characters";
const char *const alias_id = "IDL:test/Count:1.0";

struct Rich_Reply {
  Bytes message;
  size_t array_start = 0;  // offset of the array's first element
};

Rich_Reply rich_reply(std::uint8_t minor, bool little, std::uint32_t request_id) {
  Rich_Reply r;
  r.message = Giop_Builder::reply(
      1, minor, request_id, giop::NO_EXCEPTION,
      [&](Cdr_Out &out) {
        out.write_ulong(u_value);
        out.write_longlong(ll_value);
        out.write_ulong(static_cast<std::uint32_t>(array_values.size()));
        out.align(8);
        r.array_start = out.size();
        for (CORBA::LongLong v : array_values) out.write_longlong(v);
        out.write_string(text);
        if (minor >= 2)
          out.write_wstring_1_2(std::u16string_view(wide_units));
        else
          out.write_wstring_1_1(std::u16string_view(wide_units));
        // An Any: alias of long, then the long.
        out.write_ulong(21);  // tk_alias
        out.write_encapsulation(
            [](Cdr_Out &e) {
              e.write_string(alias_id);
              e.write_string("Count");
              e.write_ulong(3);  // tk_long
            },
            little);
        out.write_long(-7);
        out.write_string("after the any");
        out.write_ushort(us_value);
      },
      little);
  return r;
}

void expect_rich_body(GIOP_Channel &channel) {
  TAO_InputCDR &in = channel.reply_body();
  CORBA::ULong u = 0;
  CORBA::LongLong ll = 0;
  TAO::unbounded_value_sequence<CORBA::LongLong> array;
  CORBA::String_var s1, s2;
  CORBA::WString_var ws;
  CORBA::Any any;
  CORBA::UShort us = 0;
  const bool ok = (in >> u) && (in >> ll) && TAO::demarshal_sequence(in, array) &&
                  (in >> s1.out()) && (in >> ws.out()) && (in >> any) && (in >> s2.out()) &&
                  (in >> us) && channel.end_reply();
  if (!ok) TAO::raise_cdr_error(in, CORBA::COMPLETED_YES);
  EXPECT_EQ(u, u_value);
  EXPECT_EQ(ll, ll_value);
  ASSERT_EQ(array.length(), array_values.size());
  for (CORBA::ULong i = 0; i < array.length(); ++i) EXPECT_EQ(array[i], array_values[i]) << i;
  EXPECT_STREQ(s1.in(), text);
  EXPECT_TRUE(std::wstring(ws.in()) == wide_text);
  EXPECT_STREQ(s2.in(), "after the any");
  EXPECT_EQ(us, us_value);
  // The Any, written out again and read from a plain stream: the TypeCode
  // and the value it held.
  TAO_OutputCDR again;
  ASSERT_TRUE(again << any);
  TAO_InputCDR back(again);
  CORBA::TypeCode_var tc;
  CORBA::Long v = 0;
  ASSERT_TRUE(back >> tc.out());
  ASSERT_TRUE(back >> v);
  EXPECT_EQ(tc->kind(), CORBA::tk_alias);
  EXPECT_STREQ(tc->id(), alias_id);
  EXPECT_EQ(v, -7);
}

TEST(GiopChannel, ValuesThatCrossFragmentsDecodeAtEveryCut) {
  std::vector<Cut_Case> cases;
  for (std::uint8_t minor : {1, 2}) {
    for (bool little : {false, true}) {
      const Rich_Reply r = rich_reply(minor, little, 1);
      std::vector<Split> all;
      for (size_t at = 16; at < r.message.size(); ++at) {
        // GIOP 1.2: fragments of multiples of 8. GIOP 1.1: a byte cut that
        // keeps the rest in its fragment's alignment (4 mod 8), or one at
        // 0 mod 8 from inside the array on.
        const bool cut = minor == 2 ? at % 8 == 0
                                    : at % 8 == 4 || (at % 8 == 0 && at > r.array_start);
        if (!cut) continue;
        for (size_t piece : {size_t(0), size_t(5)}) cases.push_back({minor, little, {Split{at}}, piece});
        all.push_back(Split{at});
      }
      cases.push_back({minor, little, all, 0});
      cases.push_back({minor, little, all, 3});
    }
  }
  for (const Cut_Case &c : cases) {
    SCOPED_TRACE(describe(c));
    Channel_Fixture f(c.minor);
    ASSERT_TRUE(f.send());
    const Rich_Reply r = rich_reply(c.minor, c.little, f.channel.request_id());
    f.wire.deliver(Giop_Builder::join(Giop_Builder::fragmented(r.message, c.splits)));
    f.wire.max_piece(c.max_piece);
    try {
      ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
      expect_rich_body(f.channel);
    } catch (const CORBA::SystemException &e) {
      ADD_FAILURE() << e._info().c_str();
    }
    EXPECT_EQ(f.wire.received(), f.wire.delivered()) << "the whole reply is read, nothing more";
    f.channel.idle();
    EXPECT_TRUE(f.channel.usable_after_idle());
  }
}

// What the code set translators read: with chars sent as UTF-8, a string
// whose two-byte characters a cut may split, a char, a char array, wide
// chars and a wide-char array, then a value after them.
Bytes translated_reply(bool little, std::uint32_t request_id) {
  return Giop_Builder::reply(
      1, 2, request_id, giop::NO_EXCEPTION,
      [](Cdr_Out &out) {
        out.write_string("Gr\xC3\xBC\xC3\x9F" "e aus dem Caf\xC3\xA9, na\xC3\xAFve Gr\xC3\xBC\xC3\x9F" "e");
        out.write_char('Z');
        out.write_octets("chars", 5);
        out.write_wchar_1_2(u'\u00e9');
        for (char16_t c : std::u16string_view(u"\u4e2dab\u00fc")) out.write_wchar_1_2(c);
        out.write_wstring_1_2(std::u16string_view(wide_units));
        out.write_ushort(us_value);
      },
      little);
}

TEST(GiopChannel, TranslatedValuesDecodeAtEveryCut) {
  TAO_Negotiated_Codesets utf8 = TAO::negotiate_codesets(nullptr);
  utf8.tcs_c = TAO_CODESET_ID_UTF8;
  utf8.char_translator = TAO_UTF8_Char_Translator::instance();
  for (bool little : {false, true}) {
    const size_t size = translated_reply(little, 1).size();
    for (size_t at = 16; at < size; at += 8) {
      for (size_t piece : {size_t(0), size_t(3)}) {
        SCOPED_TRACE(std::string(little ? "LE" : "BE") + " cut at " + std::to_string(at) + " pieces of " +
                     std::to_string(piece));
        Channel_Fixture f(2, utf8);
        ASSERT_TRUE(f.send());
        f.wire.deliver(Giop_Builder::join(
            Giop_Builder::fragmented(translated_reply(little, f.channel.request_id()), {Split{at}})));
        f.wire.max_piece(piece);
        ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
        TAO_InputCDR &in = f.channel.reply_body();
        CORBA::String_var s;
        CORBA::Char c = 0;
        CORBA::Char chars[5] = {};
        CORBA::WChar w = 0;
        CORBA::WChar wide[4] = {};
        CORBA::WString_var ws;
        CORBA::UShort us = 0;
        const bool ok = (in >> s.out()) && in.read_char(c) && in.read_char_array(chars, 5) &&
                        in.read_wchar(w) && in.read_wchar_array(wide, 4) && (in >> ws.out()) &&
                        (in >> us) && f.channel.end_reply();
        ASSERT_TRUE(ok) << int(in.error()) << " minor " << in.error_minor();
        EXPECT_STREQ(s.in(), "Gr\xFC\xDF" "e aus dem Caf\xE9, na\xEFve Gr\xFC\xDF" "e");
        EXPECT_EQ(c, 'Z');
        EXPECT_EQ(std::string(chars, 5), "chars");
        EXPECT_EQ(w, L'\u00e9');
        EXPECT_TRUE(std::wstring(wide, 4) == L"\u4e2dab\u00fc");
        EXPECT_TRUE(std::wstring(ws.in()) == wide_text);
        EXPECT_EQ(us, us_value);
      }
    }
  }
}

// A GIOP 1.1 sender that starts every fragment in its own alignment: the
// values after a cut are laid out relative to the fragment, whatever the
// offset the previous fragment ended at.
TEST(GiopChannel, Giop_1_1_FragmentsLaidOutInTheirOwnAlignmentDecode) {
  for (bool little : {false, true}) {
    SCOPED_TRACE(little ? "LE" : "BE");
    Channel_Fixture f(1);
    ASSERT_TRUE(f.send());
    const std::uint32_t id = f.channel.request_id();
    // The first message ends at 0 mod 8 (reply header and a ulong); the
    // first fragment holds a ulong and a long long (at its offset 16), the
    // second a string and a long long.
    const Bytes head = Giop_Builder::with_more_fragments(Giop_Builder::reply(
        1, 1, id, giop::NO_EXCEPTION, [](Cdr_Out &out) { out.write_ulong(u_value); }, little));
    f.wire.deliver(Giop_Builder::join(
        {head,
         Giop_Builder::fragment(1, 1, 0, true,
                                [](Cdr_Out &out) {
                                  out.write_ulong(u_value);
                                  out.write_longlong(ll_value);
                                },
                                little),
         Giop_Builder::fragment(1, 1, 0, false,
                                [](Cdr_Out &out) {
                                  out.write_string(text);
                                  out.write_longlong(ll_value);
                                },
                                little)}));
    ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
    TAO_InputCDR &in = f.channel.reply_body();
    CORBA::ULong a = 0, b = 0;
    CORBA::LongLong x = 0, y = 0;
    CORBA::String_var s;
    ASSERT_TRUE((in >> a) && (in >> b) && (in >> x) && (in >> s.out()) && (in >> y) &&
                f.channel.end_reply());
    EXPECT_EQ(a, u_value);
    EXPECT_EQ(b, u_value);
    EXPECT_EQ(x, ll_value);
    EXPECT_STREQ(s.in(), text);
    EXPECT_EQ(y, ll_value);
  }
}

// Lengths met in a later fragment are checked against what the message can
// still hold before anything is allocated: the rest of the last fragment,
// or the size limit less what arrived.
TEST(GiopChannel, HostileLengthInALaterFragmentAllocatesNothing) {
  struct Case {
    const char *name;
    std::uint8_t minor;
    bool last;       // the length is in the last fragment
    size_t limit;
  } cases[] = {
      {"1.2 last fragment, no limit", 2, true, 0},
      {"1.2 fragment before others, 1 MiB limit", 2, false, 1u << 20},
      {"1.1 last fragment, no limit", 1, true, 0},
      {"1.1 fragment before others, 1 MiB limit", 1, false, 1u << 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Channel_Fixture f(c.minor);
    ASSERT_TRUE(f.send());
    const Bytes reply = Giop_Builder::reply(1, c.minor, f.channel.request_id(), giop::NO_EXCEPTION,
                                            [](Cdr_Out &out) {
                                              out.write_ulong(u_value);
                                              out.write_ulong(0x10000000);  // 2 GiB of long longs
                                              out.align(8);
                                              out.write_longlong(1);
                                              out.write_ulong(0);
                                            });
    std::vector<Split> splits = {Split{24}};
    if (!c.last) splits.push_back(Split{reply.size() - 4});
    f.wire.deliver(Giop_Builder::join(Giop_Builder::fragmented(reply, splits)));
    ASSERT_EQ(f.channel.read_reply(c.limit, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
    TAO_InputCDR &in = f.channel.reply_body();
    CORBA::ULong u = 0;
    TAO::unbounded_value_sequence<CORBA::LongLong> seq;
    ASSERT_TRUE(in >> u);
    {
      allocation_counter::Counting count;
      EXPECT_FALSE(TAO::demarshal_sequence(in, seq));
      if (allocation_counter::counted()) {
        EXPECT_EQ(count.allocations(), 0u);
      }
    }
    EXPECT_EQ(in.error(), TAO::CDR_Error::Marshal);
    EXPECT_EQ(in.error_minor(), TAO::Minor::CDR_LENGTH_TOO_LARGE);
  }
}

TEST(GiopChannel, FragmentedReplyThatEndsEarlyFailsAndTheChannelIsNotReused) {
  for (std::uint8_t minor : {1, 2}) {
    struct Case {
      const char *name;
      bool close_mid_fragment;  // else: the last fragment is short
      CORBA::ULong minor;
    } cases[] = {{"the connection closes inside a fragment", true, TAO::Minor::CONNECTION_CLOSED},
                 {"the last fragment ends inside the array", false, TAO::Minor::CDR_TRUNCATED}};
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string("GIOP 1.") + std::to_string(minor) + ": " + c.name);
      Channel_Fixture f(minor);
      ASSERT_TRUE(f.send());
      const Rich_Reply mine = rich_reply(minor, false, f.channel.request_id());
      const size_t cut = mine.array_start + 8;  // inside the array
      const size_t second = cut + 8;
      std::vector<Bytes> parts = Giop_Builder::fragmented(mine.message, {Split{cut}, Split{second}});
      Bytes incoming;
      if (c.close_mid_fragment) {
        incoming = Giop_Builder::join({parts[0], parts[1]});
        incoming.resize(incoming.size() - 3);
      } else {
        // The second fragment is the last, and too short for the array.
        Bytes last = parts[1];
        last[6] = static_cast<std::uint8_t>(last[6] & ~0x02);
        incoming = Giop_Builder::join({parts[0], last});
      }
      f.wire.deliver(incoming);
      ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
      try {
        expect_rich_body(f.channel);
        ADD_FAILURE() << "no exception";
      } catch (const CORBA::SystemException &e) {
        if (c.close_mid_fragment) {
          EXPECT_TRUE(dynamic_cast<const CORBA::COMM_FAILURE *>(&e) != nullptr) << e._info().c_str();
          EXPECT_EQ(e.completed(), CORBA::COMPLETED_MAYBE);
        } else {
          EXPECT_TRUE(dynamic_cast<const CORBA::MARSHAL *>(&e) != nullptr) << e._info().c_str();
        }
        EXPECT_EQ(e.minor(), c.minor) << e._info().c_str();
      }
      f.channel.idle();
      if (c.close_mid_fragment) {
        EXPECT_FALSE(f.channel.usable_after_idle());
      }
    }
  }
}

TEST(GiopChannel, EveryTruncationOfAFragmentedReplyIsAClosedConnection) {
  for (std::uint8_t minor : {1, 2}) {
    const Rich_Reply shape = rich_reply(minor, false, 1);
    std::vector<Split> splits;
    for (size_t at = shape.array_start + 8; at + 8 < shape.message.size(); at += 24)
      splits.push_back(Split{at - at % 8 + (minor == 1 ? 4 : 0)});
    for (bool empty_last : {false, true}) {
      SCOPED_TRACE(std::string("GIOP 1.") + std::to_string(minor) +
                   (empty_last ? ", then an empty last fragment" : ""));
      Channel_Fixture f(minor);
      ASSERT_TRUE(f.send());
      const Rich_Reply r = rich_reply(minor, false, f.channel.request_id());
      std::vector<Bytes> parts = Giop_Builder::fragmented(r.message, splits);
      if (empty_last) {
        parts.back()[6] = static_cast<std::uint8_t>(parts.back()[6] | 0x02);
        parts.push_back(Giop_Builder::fragment(1, minor, f.channel.request_id(), false,
                                               [](Cdr_Out &) {}));
      }
      const Bytes whole = Giop_Builder::join(parts);
      // The whole reply decodes; every shorter one fails as a closed
      // connection, whichever value the end falls in.
      for (size_t len = 0; len <= whole.size(); ++len) {
        SCOPED_TRACE("first " + std::to_string(len) + " bytes");
        Channel_Fixture g(minor);
        ASSERT_TRUE(g.send());
        g.wire.deliver(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len)));
        try {
          ASSERT_EQ(g.channel.read_reply(0, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
          expect_rich_body(g.channel);
          EXPECT_EQ(len, whole.size()) << "decoded from a truncated reply";
        } catch (const CORBA::COMM_FAILURE &e) {
          EXPECT_LT(len, whole.size());
          EXPECT_EQ(e.minor(), TAO::Minor::CONNECTION_CLOSED);
          EXPECT_EQ(e.completed(), CORBA::COMPLETED_MAYBE);
        } catch (const CORBA::SystemException &e) {
          ADD_FAILURE() << e._info().c_str();
        }
      }
    }
  }
}

TEST(GiopChannel, ReplyWhoseFragmentsExceedTheLimitFailsAsTheyArrive) {
  for (std::uint8_t minor : {1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Channel_Fixture f(minor);
    ASSERT_TRUE(f.send());
    const Laid_Out l = small_reply(minor, false, f.channel.request_id());
    const std::vector<Bytes> parts = Giop_Builder::fragmented(l.message, {l.value_starts[2]});
    // The first message fits the limit, the first fragment does not.
    const size_t limit = parts[0].size() + 4;
    Bytes incoming = Giop_Builder::join(parts);
    f.wire.deliver(incoming);
    f.wire.max_piece(1);  // no read-ahead: what is read is what was asked for
    // The reply header is in the first message; the fragment is met while
    // the body is decoded, and refused before its body is read.
    try {
      ASSERT_EQ(f.channel.read_reply(limit, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
      expect_small_body(f.channel);
      ADD_FAILURE() << "no exception";
    } catch (const CORBA::MARSHAL &e) {
      EXPECT_EQ(e.minor(), TAO::Minor::MESSAGE_TOO_LARGE);
      EXPECT_EQ(e.completed(), CORBA::COMPLETED_MAYBE);
    }
    EXPECT_LT(f.wire.received(), incoming.size()) << "the oversized fragment's body is not read";
  }
}

TEST(GiopChannel, SmallReplyTakesOneReceiveAndLeavesNothingBehind) {
  Channel_Fixture f(2);
  for (int call = 0; call < 3; ++call) {
    ASSERT_TRUE(f.send());
    f.wire.reset_counts();
    f.wire.deliver(small_reply(2, false, f.channel.request_id()).message);
    ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), GIOP_Channel::Reply_Kind::REPLY);
    expect_small_body(f.channel);
    EXPECT_EQ(f.wire.receives(), 1u);
    f.channel.idle();
    EXPECT_TRUE(f.channel.usable_after_idle());
  }
  EXPECT_EQ(f.wire.sent().size(), 3u) << "one send per request";
}

// The fragments of one request joined as a server joins them: the first
// one's header and data, then each later one's data (after its request id
// from GIOP 1.2 on).
Bytes join_fragments(const std::vector<Bytes> &sent, std::uint8_t minor) {
  Bytes joined = sent.at(0);
  for (size_t i = 1; i < sent.size(); ++i)
    joined.insert(joined.end(), sent[i].begin() + 12 + (minor >= 2 ? 4 : 0), sent[i].end());
  joined[6] = static_cast<std::uint8_t>(joined[6] & ~giop::flag_more_fragments);
  const std::uint32_t n = static_cast<std::uint32_t>(joined.size() - 12);
  for (int k = 0; k < 4; ++k) joined[8 + k] = static_cast<std::uint8_t>(n >> (8 * k));  // little-endian host
  return joined;
}

// The GIOP messages in what the client sent, however the sends cut them.
std::vector<Bytes> split_messages(const std::vector<Bytes> &sends) {
  Bytes all;
  for (const Bytes &b : sends) all.insert(all.end(), b.begin(), b.end());
  std::vector<Bytes> messages;
  size_t at = 0;
  while (at + 12 <= all.size()) {
    const bool little = (all[at + 6] & giop::flag_little_endian) != 0;
    std::uint32_t n = 0;
    for (int k = 0; k < 4; ++k)
      n |= std::uint32_t(all[at + 8 + static_cast<size_t>(k)]) << (little ? 8 * k : 24 - 8 * k);
    const size_t end = std::min(all.size(), at + 12 + n);
    messages.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                          all.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  if (at < all.size()) messages.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
  return messages;
}

TEST(GiopChannel, LargeRequestLeavesInFragmentsWhileWrittenAndCodeSetsGoOnce) {
  for (std::uint8_t minor : {0, 1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Channel_Fixture f(minor);
    std::vector<CORBA::Octet> big(1u << 20);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<CORBA::Octet>(i * 7);
    size_t before = 0;
    for (CORBA::ULong call = 1; call <= 2; ++call) {
      SCOPED_TRACE("request " + std::to_string(call));
      TAO_OutputCDR *stream = f.begin_body("put");
      ASSERT_NE(stream, nullptr);
      TAO_OutputCDR &out = *stream;
      ASSERT_TRUE(out.write_longlong(0x0102030405060708));
      ASSERT_TRUE(out.write_ulong(static_cast<CORBA::ULong>(big.size())));
      ASSERT_TRUE(out.write_octet_array(big.data(), static_cast<CORBA::ULong>(big.size())));
      ASSERT_TRUE(out.write_longlong(0x1112131415161718));
      // Fragments have left before the request is complete (GIOP 1.2; 1.0
      // and 1.1 requests go whole).
      EXPECT_EQ(f.wire.sent().size() > before, minor >= 2);
      ASSERT_EQ(f.channel.send_request(0, nullptr), GIOP_Channel::Send_Status::OK);

      const std::vector<Bytes> all = f.wire.sent();
      const std::vector<Bytes> sends(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      before = all.size();
      const std::vector<Bytes> sent = split_messages(sends);
      if (minor < 2) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sends.size(), 1u);
      } else {
        ASSERT_GT(sent.size(), 8u);  // 1 MiB in fragments of 64 KiB
        // The array's fragments leave together in one gathered write, the
        // rest of the request in another.
        EXPECT_EQ(sends.size(), 2u);
      }
      for (size_t i = 0; i < sent.size(); ++i) {
        const Received_Request piece = Received_Request::parse(sent[i]);
        ASSERT_TRUE(piece.error.empty()) << "piece " << i << ": " << piece.error;
        EXPECT_EQ(piece.type, i == 0 ? giop::Request : giop::Fragment) << i;
        EXPECT_EQ(piece.more_fragments(), i + 1 < sent.size()) << i;
        if (i + 1 < sent.size()) {
          EXPECT_LE(sent[i].size(), GIOP_Channel::FRAGMENT_BYTES + 8) << i;
          EXPECT_EQ(sent[i].size() % 8, 0u) << i;
        }
        if (minor >= 2) {
          EXPECT_EQ(piece.request_id, call) << i;
        }
      }
      const Received_Request got = Received_Request::parse(join_fragments(sent, minor));
      ASSERT_TRUE(got.error.empty()) << got.error;
      EXPECT_EQ(got.operation, "put");
      EXPECT_EQ(got.request_id, call);
      Cdr_In body = got.body_reader();
      std::uint64_t head = 0, tail = 0;
      std::uint32_t n = 0;
      Bytes data;
      ASSERT_TRUE(body.read_ulonglong(head) && body.read_ulong(n) && body.read_octets(n, data) &&
                  body.read_ulonglong(tail));
      EXPECT_EQ(head, 0x0102030405060708u);
      EXPECT_TRUE(data == Bytes(big.begin(), big.end()));
      EXPECT_EQ(tail, 0x1112131415161718u);
      EXPECT_EQ(body.remaining(), 0u);
      const bool codesets = got.context(giop::service_context_code_sets) != nullptr;
      EXPECT_EQ(codesets, minor >= 1 && call == 1);
    }
  }
}

// Bulk values beyond a fragment leave in few sends: an octet array from the
// caller's memory, a wide string through the channel's conversion buffer
// (one send per GATHER_BYTES of it once it is larger), and the fragments
// still join to the request as written.
TEST(GiopChannel, BulkValuesLeaveInFewSendsAndJoinToTheRequest) {
  struct Case {
    const char *what;
    size_t octets;      // an octet array of this many bytes, or
    size_t wide_chars;  // a wide string of this many characters
    size_t max_sends;
  };
  const Case cases[] = {
      {"1 MiB of octets", 1u << 20, 0, 2},
      {"1 MiB of UTF-16", 0, 1u << 19, 2},
      {"3 MiB of UTF-16, beyond the conversion buffer", 0, 3u << 19,
       (3u << 20) / GIOP_Channel::GATHER_BYTES + 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Channel_Fixture f(2);
    std::vector<CORBA::Octet> octets(c.octets);
    for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<CORBA::Octet>(i * 7 + 3);
    std::wstring wide(c.wide_chars, L'x');
    for (size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<wchar_t>(i % 5 == 0 ? 0x4e2d + i % 7 : L'a' + i % 26);
    Bytes units;  // a long string goes as a mark and UTF-16 in the host's order
    for (std::uint32_t u : std::u32string(1, U'\uFEFF') + std::u32string(wide.begin(), wide.end())) {
      const std::uint16_t v = static_cast<std::uint16_t>(u);
      const std::uint8_t *b = reinterpret_cast<const std::uint8_t *>(&v);
      units.insert(units.end(), b, b + 2);
    }
    TAO_OutputCDR *stream = f.begin_body("put");
    ASSERT_NE(stream, nullptr);
    TAO_OutputCDR &out = *stream;
    ASSERT_TRUE(out.write_ushort(0x0102));
    if (c.octets != 0) {
      ASSERT_TRUE(out.write_ulong(static_cast<CORBA::ULong>(octets.size())));
      ASSERT_TRUE(out.write_octet_array(octets.data(), static_cast<CORBA::ULong>(octets.size())));
    } else {
      ASSERT_TRUE(out << wide.c_str());
    }
    ASSERT_TRUE(out.write_longlong(0x1112131415161718));
    ASSERT_EQ(f.channel.send_request(0, nullptr), GIOP_Channel::Send_Status::OK);

    const std::vector<Bytes> sends = f.wire.sent();
    EXPECT_LE(sends.size(), c.max_sends);
    const std::vector<Bytes> pieces = split_messages(sends);
    ASSERT_GT(pieces.size(), 8u);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      EXPECT_LE(pieces[i].size(), GIOP_Channel::FRAGMENT_BYTES + 8) << i;
      EXPECT_EQ(pieces[i].size() % 8, 0u) << i;
    }
    const Received_Request got = Received_Request::parse(join_fragments(pieces, 2));
    ASSERT_TRUE(got.error.empty()) << got.error;
    Cdr_In body = got.body_reader();
    std::uint16_t head = 0;
    std::uint64_t tail = 0;
    Bytes data;
    ASSERT_TRUE(body.read_ushort(head) && body.read_octet_seq(data) && body.read_ulonglong(tail));
    EXPECT_EQ(head, 0x0102);
    EXPECT_TRUE(data == (c.octets != 0 ? Bytes(octets.begin(), octets.end()) : units));
    EXPECT_EQ(tail, 0x1112131415161718u);
    EXPECT_EQ(body.remaining(), 0u);
  }
}

// A request found beyond the limit as it is written: fragments held back
// never leave, so one bulk value beyond it sends nothing (the channel stays
// in step); once an earlier value's fragments have left, the failure says
// the request went out in part. Nothing beyond the limit leaves either way.
TEST(GiopChannel, RequestFoundBeyondTheLimitWhileWrittenSaysWhetherPartLeft) {
  struct Case {
    const char *what;
    std::vector<size_t> arrays;  // octet arrays written one after the other
    GIOP_Channel::Send_Status status;
  };
  const Case cases[] = {
      {"one array beyond the limit", {300 * 1024}, GIOP_Channel::Send_Status::TOO_LARGE},
      {"a second array crosses it", {150 * 1024, 150 * 1024},
       GIOP_Channel::Send_Status::TOO_LARGE_PARTLY_SENT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Channel_Fixture f(2);
    GIOP_Channel::Request r;
    r.object_key = "key";
    r.object_key_len = 3;
    r.operation = "op";
    r.operation_len = 2;
    ASSERT_TRUE(f.channel.begin_request(r, 200 * 1024, nullptr));
    ASSERT_TRUE(f.channel.begin_body());
    bool written = true;
    for (size_t n : c.arrays) {
      const std::vector<CORBA::Octet> big(n, 1);
      written = written && f.channel.request_stream().write_octet_array(
                               big.data(), static_cast<CORBA::ULong>(big.size()));
    }
    EXPECT_FALSE(written);
    const bool partly = c.status == GIOP_Channel::Send_Status::TOO_LARGE_PARTLY_SENT;
    EXPECT_EQ(f.channel.request_partly_sent(), partly);
    EXPECT_EQ(f.channel.fragment_failure(), c.status);
    size_t sent = 0;
    for (const Bytes &b : f.wire.sent()) sent += b.size();
    EXPECT_LE(sent, 200u * 1024) << "nothing beyond the limit leaves";
    EXPECT_EQ(sent != 0, partly);
  }
}

TEST(GiopChannel, RequestBeyondTheLimitIsNotSent) {
  Channel_Fixture f(2);
  ASSERT_TRUE(f.begin("op"));
  ASSERT_TRUE(f.channel.request_stream().write_ulonglong(1));
  EXPECT_EQ(f.channel.send_request(40, nullptr), GIOP_Channel::Send_Status::TOO_LARGE);
  EXPECT_TRUE(f.wire.sent().empty());
}

}  // namespace
}  // namespace sm_test
