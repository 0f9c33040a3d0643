// Wide strings byte for byte, through a made-up operation
// "wstring echoW(in wstring s)": UTF-16 with and without byte-order marks,
// surrogate pairs, the GIOP 1.1 form, and malformed input from either side.
#include "wire_test.h"

#include <functional>

namespace sm_test {
namespace {

class Wide_Strings : public Wire_Test {};

Handler reply_wstring_1_2(std::u16string units, Utf16_Form form, bool little_endian = false) {
  return reply_with([=](const Received_Request &r) {
    return Giop_Builder::reply(
        r, giop::NO_EXCEPTION, [&](Cdr_Out &out) { out.write_wstring_1_2(units, form); },
        little_endian);
  });
}

Handler reply_octets_1_2(Bytes octets) {
  return reply_with([=](const Received_Request &r) {
    return Giop_Builder::reply(r, giop::NO_EXCEPTION,
                               [&](Cdr_Out &out) { out.write_wstring_1_2_octets(octets); });
  });
}

// Short strings go big-endian without a mark; from 512 units on, a mark and
// the host's order, so that a peer on such a host need not swap each unit.
TEST_F(Wide_Strings, Giop_1_2_SendsOctetLengthAndUnitsBigEndianOrLongOnesAfterAMark) {
  const Utf16_Form host_form = host_little_endian ? Utf16_Form::Bom_Little_Endian : Utf16_Form::Bom_Big_Endian;
  const std::u16string just_short(511, u'\u00e9'), just_long(512, u'\u00e9');
  const std::u16string long_pairs = std::u16string(300, u'a') + u"\U0001F600" + std::u16string(300, u'b');
  struct Case {
    std::u16string units;
    Utf16_Form form;
  } cases[] = {
      {u"", Utf16_Form::Big_Endian},
      {u"Hi", Utf16_Form::Big_Endian},
      {u"\u00e9t\u00e9", Utf16_Form::Big_Endian},
      {u"\U0001F600", Utf16_Form::Big_Endian},  // a surrogate pair: D83D DE00
      {u"a\U0010FFFFb", Utf16_Form::Big_Endian},
      {just_short, Utf16_Form::Big_Endian},
      {just_long, host_form},
      {long_pairs, host_form},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(to_hex(utf16_octets(c.units.substr(0, 8), c.form)) + " ... " + std::to_string(c.units.size()) + " units");
    std::wstring in;
    for (size_t i = 0; i < c.units.size(); ++i) {
      const std::uint32_t u = c.units[i];
      if (u >= 0xD800 && u <= 0xDBFF) {
        in.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (c.units[i + 1] - 0xDC00)));
        ++i;
      } else {
        in.push_back(static_cast<wchar_t>(u));
      }
    }
    Giop_Peer peer(reply_wstring_1_2(u"ok", Utf16_Form::Big_Endian));
    CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, 2));
    EXPECT_EQ(call_echo_w(obj.in(), in.c_str()), L"ok");
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].operation, "echoW");
    Cdr_Out expected(r[0].little_endian());
    expected.write_wstring_1_2(c.units, c.form);
    EXPECT_EQ(to_hex(r[0].body), to_hex(expected.bytes()));
  }
}

TEST_F(Wide_Strings, Giop_1_2_ReadsEveryUtf16Form) {
  struct Case {
    Utf16_Form form;
    std::u16string units;
    std::wstring expect;
  } cases[] = {
      {Utf16_Form::Big_Endian, u"Hi", L"Hi"},
      {Utf16_Form::Bom_Big_Endian, u"Hi", L"Hi"},
      {Utf16_Form::Bom_Little_Endian, u"Hi", L"Hi"},
      {Utf16_Form::Big_Endian, u"", L""},
      {Utf16_Form::Big_Endian, u"\U0001F600x", L"\U0001F600x"},
      {Utf16_Form::Bom_Little_Endian, u"\U0001F600", L"\U0001F600"},
      {Utf16_Form::Bom_Big_Endian, u"\u00e9\uFFFD", L"\u00e9\uFFFD"},
  };
  // The stream's byte order does not change the units' order: without a
  // mark they are big-endian even in a little-endian reply.
  for (bool little_reply : {false, true})
    for (const auto &c : cases) {
      SCOPED_TRACE(to_hex(utf16_octets(c.units, c.form)) +
                   (little_reply ? " in a little-endian reply" : ""));
      Giop_Peer peer(reply_wstring_1_2(c.units, c.form, little_reply));
      CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, 2));
      EXPECT_EQ(call_echo_w(obj.in(), L"x"), c.expect);
    }
}

TEST_F(Wide_Strings, Giop_1_1_CountsCodeUnitsWithTheTerminator) {
  struct Case {
    const CORBA::WChar *text;
    std::u16string units;
  } cases[] = {{L"Hi", u"Hi"}, {L"", u""}, {L"\U0001F600", u"\U0001F600"}};
  for (const auto &c : cases)
    for (bool little_reply : {false, true}) {
      SCOPED_TRACE(to_hex(utf16_octets(c.units, Utf16_Form::Big_Endian)) +
                   (little_reply ? " little-endian reply" : ""));
      const std::u16string units = c.units;
      Giop_Peer peer(reply_with([=](const Received_Request &r) {
        return Giop_Builder::reply(
            r, giop::NO_EXCEPTION, [&](Cdr_Out &out) { out.write_wstring_1_1(units); },
            little_reply);
      }));
      CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, 1));
      EXPECT_EQ(call_echo_w(obj.in(), c.text), std::wstring(c.text));
      const auto r = peer.requests();
      ASSERT_EQ(r.size(), 1u);
      Cdr_Out expected(r[0].little_endian());
      expected.write_wstring_1_1(c.units);
      EXPECT_EQ(to_hex(r[0].body), to_hex(expected.bytes()));
    }
}

TEST_F(Wide_Strings, MalformedWideStringsFromTheServerAreRejected) {
  const auto data_conversion =
      Expected_System{typeid(CORBA::DATA_CONVERSION), CORBA::COMPLETED_YES,
                      TAO::Minor::LONE_SURROGATE};
  struct Case {
    const char *name;
    Handler handler;
    std::uint8_t minor;
    Expected_System expect;
  } cases[] = {
      {"lone high surrogate", reply_octets_1_2(hex_bytes("d800")), 2, data_conversion},
      {"lone low surrogate", reply_octets_1_2(hex_bytes("0041 dc00")), 2, data_conversion},
      {"high surrogate then a letter", reply_octets_1_2(hex_bytes("d800 0041")), 2,
       data_conversion},
      {"lone surrogate after a little-endian mark", reply_octets_1_2(hex_bytes("fffe 00d8")), 2,
       data_conversion},
      {"odd octet length", reply_octets_1_2(hex_bytes("0041 00")), 2,
       {typeid(CORBA::MARSHAL), CORBA::COMPLETED_YES, TAO::Minor::WSTRING_ODD_LENGTH}},
      {"length beyond the message",
       reply_with([](const Received_Request &r) {
         return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) {
           out.write_ulong(1000);
           out.write_octets(hex_bytes("0041"));
         });
       }),
       2, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_YES, 0, true}},
      {"1.1 lone surrogate",
       reply_with([](const Received_Request &r) {
         return Giop_Builder::reply(r, giop::NO_EXCEPTION,
                                    [](Cdr_Out &out) { out.write_wstring_1_1(u"\xD800"); });
       }),
       1, data_conversion},
      {"1.1 without terminator",
       reply_with([](const Received_Request &r) {
         return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) {
           out.write_ulong(2);
           out.write_ushort('A');
           out.write_ushort('B');
         });
       }),
       1, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_YES, TAO::Minor::WSTRING_NOT_TERMINATED}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Giop_Peer peer(c.handler);
    CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, c.minor));
    const Caught e = catch_corba([&] { call_echo_w(obj.in(), L"x"); });
    EXPECT_TRUE(is_system(e, c.expect));
  }
}

TEST_F(Wide_Strings, UnsendableWideStringsFailBeforeAnythingIsSent) {
  const CORBA::WChar lone[] = {0xD800, 0};
  const CORBA::WChar too_large[] = {'a', 0x110000, 0};
  // A server that publishes code sets but none for wide characters.
  Code_Set_Component no_wide;
  no_wide.native_wchar = 0;
  struct Case {
    const char *name;
    const CORBA::WChar *text;
    Code_Set_Component code_sets;
    Expected_System expect;
  } cases[] = {
      {"lone surrogate", lone, Code_Set_Component{},
       {typeid(CORBA::DATA_CONVERSION), CORBA::COMPLETED_NO, TAO::Minor::LONE_SURROGATE}},
      {"beyond U+10FFFF", too_large, Code_Set_Component{},
       {typeid(CORBA::DATA_CONVERSION), CORBA::COMPLETED_NO, TAO::Minor::WCHAR_OUT_OF_RANGE}},
      {"no wide code set agreed", L"Hi", no_wide,
       {typeid(CORBA::CODESET_INCOMPATIBLE), CORBA::COMPLETED_NO,
        TAO::Minor::NO_WCHAR_CODESET}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Giop_Peer peer(reply_wstring_1_2(u"ok", Utf16_Form::Big_Endian));
    Iiop_Profile p = peer.profile(1, 2);
    p.code_sets = c.code_sets;
    CORBA::Object_var obj =
        object(Giop_Builder::ior_string(echo_type_id, {Giop_Builder::iiop_profile(p)}));
    const Caught e = catch_corba([&] { call_echo_w(obj.in(), c.text); });
    EXPECT_TRUE(is_system(e, c.expect));
    EXPECT_TRUE(peer.requests().empty());
  }
}

// GIOP 1.0 has no wide strings: a call that would send one fails before
// anything is sent, with a minor code that says what to use instead. The
// plain corbaloc:iiop:host:port form is GIOP 1.0, which is how one meets it.
TEST_F(Wide_Strings, Giop_1_0_RefusesToSendWideCharactersAndNamesTheWayOut) {
  struct Case {
    const char *what;
    std::function<void(CORBA::Object_ptr)> call;
  };
  const Case cases[] = {
      {"wide string", [](CORBA::Object_ptr o) { call_echo_w(o, L"Hi"); }},
      {"empty wide string", [](CORBA::Object_ptr o) { call_echo_w(o, L""); }},
      {"login, whose user name is a wide string",
       [](CORBA::Object_ptr o) {
         Norvsm::ProductSessionManager_var s = Norvsm::ProductSessionManager::_unchecked_narrow(o);
         Norvsm::UserName user;
         user.name = L"alice";
         s->login(user, Norvsm::PasswordString(), "127.0.0.1");
       }},
  };
  for (const Case &c : cases) {
    for (const char *version : {"", "1.0"}) {
      SCOPED_TRACE(std::string(c.what) + " over corbaloc:iiop:" + version);
      Giop_Peer peer(reply_wstring_1_2(u"ok", Utf16_Form::Big_Endian));
      CORBA::Object_var obj = object(peer.corbaloc("key", version));
      const Caught e = catch_corba([&] { c.call(obj.in()); });
      ASSERT_TRUE(is_system(e, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_NO,
                                TAO::Minor::WSTRING_NEEDS_GIOP_1_1}));
      EXPECT_NE(e.exception->_info().find("wide strings need GIOP 1.1 or later: use "
                                          "corbaloc:iiop:1.2@host:port"),
                std::string::npos)
          << e.exception->_info().c_str();
      EXPECT_TRUE(peer.requests().empty());
    }
  }
  // The form the text names works.
  Giop_Peer peer(reply_wstring_1_2(u"ok", Utf16_Form::Big_Endian));
  CORBA::Object_var obj = object(peer.corbaloc("key", "1.2"));
  EXPECT_EQ(call_echo_w(obj.in(), L"Hi"), L"ok");
}

TEST_F(Wide_Strings, WithoutACodeSetComponentUtf16IsTheFallback) {
  // corbaloc references and servers that publish no code sets.
  Giop_Peer peer(reply_wstring_1_2(u"ok", Utf16_Form::Big_Endian));
  CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, 2, false));
  EXPECT_EQ(call_echo_w(obj.in(), L"Hi"), L"ok");
  ASSERT_EQ(peer.requests().size(), 1u);
}

}  // namespace
}  // namespace sm_test
