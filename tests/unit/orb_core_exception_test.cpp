// System exceptions: one class per standard id, their wire form, and their
// text; user exceptions' common part.
#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// What a check needs of one class X, as plain functions, so that the
// checks themselves are compiled once and not once per class.
struct Class_Ops {
  bool (*is)(CORBA::Exception *e);               // X::_downcast finds it
  bool (*raises_as)(const CORBA::Exception &e);  // _raise throws an X
};

template <typename X>
const Class_Ops &class_ops() {
  static const Class_Ops ops = {
      [](CORBA::Exception *e) { return X::_downcast(e) != nullptr; },
      [](const CORBA::Exception &e) {
        try {
          e._raise();
        } catch (const X &) {
          return true;
        } catch (...) {
        }
        return false;
      },
  };
  return ops;
}

// Every standard exception: the factory makes exactly that class.
void expect_factory_makes(const Class_Ops &x, const char *id) {
  std::unique_ptr<CORBA::SystemException> e(TAO::create_system_exception(id));
  ASSERT_NE(nullptr, e) << id;
  EXPECT_TRUE(x.is(e.get())) << id;
  EXPECT_STREQ(id, e->_rep_id());
  EXPECT_EQ(0u, e->minor());
  EXPECT_EQ(CORBA::COMPLETED_NO, e->completed());
  EXPECT_EQ(TAO::system_exception_typecode(e->_name()), e->_tao_type());
  std::unique_ptr<CORBA::Exception> dup(e->_tao_duplicate());
  EXPECT_TRUE(x.is(dup.get())) << id;
  EXPECT_TRUE(x.raises_as(*e)) << id;
}

TEST(OrbCoreSystemException, FactoryKnowsEveryStandardId) {
  int count = 0;
#define SM_CHECK(NAME)                                                                   \
  expect_factory_makes(class_ops<CORBA::NAME>(), "IDL:omg.org/CORBA/" #NAME ":1.0");     \
  EXPECT_STREQ(#NAME, CORBA::NAME()._name());                                            \
  ++count;
  SM_ORB_SYSTEM_EXCEPTION_LIST(SM_CHECK)
#undef SM_CHECK
  EXPECT_GE(count, 36);

  for (const char *unknown : {"IDL:omg.org/CORBA/NOT_ONE:1.0", "IDL:omg.org/CORBA/MARSHAL:1.1",
                              "IDL:omg.org/CORBA/MARSHAL", "", "IDL:acme/CORBA/MARSHAL:1.0"}) {
    EXPECT_EQ(nullptr, TAO::create_system_exception(unknown)) << unknown;
  }
  EXPECT_EQ(nullptr, TAO::create_system_exception(nullptr));
}

CORBA::TypeCode_ptr fake_typecode(const char *local_name) {
  static int marshal_tc, other_tc;
  return reinterpret_cast<CORBA::TypeCode_ptr>(std::string(local_name) == "MARSHAL" ? &marshal_tc : &other_tc);
}

TEST(OrbCoreSystemException, TypeCodesComeFromTheInstalledHook) {
  const TAO::System_Exception_TypeCode_Hook previous = TAO::set_system_exception_typecode_hook(&fake_typecode);
  EXPECT_EQ(fake_typecode("MARSHAL"), CORBA::MARSHAL()._tao_type());
  EXPECT_EQ(fake_typecode("BAD_QOS"), CORBA::BAD_QOS()._tao_type());
  EXPECT_NE(CORBA::MARSHAL()._tao_type(), CORBA::BAD_QOS()._tao_type());
  TAO::set_system_exception_typecode_hook(nullptr);
  EXPECT_EQ(nullptr, CORBA::MARSHAL()._tao_type());
  TAO::set_system_exception_typecode_hook(previous);
}

TEST(OrbCoreSystemException, DowncastsFollowTheClass) {
  CORBA::TRANSIENT t(1, CORBA::COMPLETED_NO);
  CORBA::Exception &e = t;
  EXPECT_EQ(&t, CORBA::TRANSIENT::_downcast(&e));
  EXPECT_EQ(&t, CORBA::SystemException::_downcast(&e));
  EXPECT_EQ(nullptr, CORBA::COMM_FAILURE::_downcast(&e));
  EXPECT_EQ(nullptr, CORBA::UserException::_downcast(&e));
}

TEST(OrbCoreSystemException, WireRoundTrip) {
  const struct {
    CORBA::SystemException *e;
  } cases[] = {
      {new CORBA::MARSHAL(TAO::Minor::REPLY_TRUNCATED, CORBA::COMPLETED_MAYBE)},
      {new CORBA::TRANSIENT(CORBA::OMGVMCID | 2, CORBA::COMPLETED_NO)},
      {new CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_YES)},
      {new CORBA::NO_PERMISSION(0xFFFFFFFF, CORBA::COMPLETED_NO)},
  };
  for (const auto &c : cases) {
    std::unique_ptr<CORBA::SystemException> sent(c.e);
    SCOPED_TRACE(sent->_rep_id());
    TAO_OutputCDR out;
    sent->_tao_encode(out);

    TAO_InputCDR in(out);
    CORBA::String_var id;
    ASSERT_TRUE(in >> id);
    std::unique_ptr<CORBA::SystemException> got(TAO::create_system_exception(id.in()));
    ASSERT_NE(nullptr, got);
    got->_tao_decode(in);
    EXPECT_STREQ(sent->_rep_id(), got->_rep_id());
    EXPECT_EQ(sent->minor(), got->minor());
    EXPECT_EQ(sent->completed(), got->completed());
    EXPECT_EQ(0u, in.length());
  }
}

TEST(OrbCoreSystemException, DecodeRejectsBadBodies) {
  const struct {
    const char *name;
    CORBA::ULong words[2];
    int n;
    CORBA::ULong minor;
  } cases[] = {
      {"completion beyond MAYBE", {1, 3}, 2, TAO::Minor::BAD_COMPLETION_STATUS},
      {"completion far out", {1, 0xFFFFFFFF}, 2, TAO::Minor::BAD_COMPLETION_STATUS},
      {"no completion", {1, 0}, 1, TAO::Minor::BAD_SYSTEM_EXCEPTION},
      {"nothing", {0, 0}, 0, TAO::Minor::BAD_SYSTEM_EXCEPTION},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TAO_OutputCDR out;
    for (int i = 0; i < c.n; ++i) out.write_ulong(c.words[i]);
    TAO_InputCDR in(out);
    CORBA::BAD_PARAM target(77, CORBA::COMPLETED_YES);
    try {
      target._tao_decode(in);
      ADD_FAILURE() << "no exception";
    } catch (const CORBA::MARSHAL &m) {
      EXPECT_EQ(c.minor, m.minor());
    }
    EXPECT_EQ(77u, target.minor()) << "unchanged on failure";
  }
}

TEST(OrbCoreSystemException, InfoSaysWhatWentWrong) {
  const struct {
    CORBA::SystemException *e;
    std::string must_contain[4];
  } cases[] = {
      {new CORBA::MARSHAL(TAO::Minor::REPLY_TRUNCATED, CORBA::COMPLETED_MAYBE),
       {"MARSHAL", "0x54410010", "different IDL", "MAYBE"}},
      {new CORBA::UNKNOWN(CORBA::OMGVMCID | 1, CORBA::COMPLETED_YES),
       {"UNKNOWN", "0x4f4d0001", "does not declare", "YES"}},
      {new CORBA::TRANSIENT(TAO::Minor::CONNECT_FAILED, CORBA::COMPLETED_NO),
       {"IDL:omg.org/CORBA/TRANSIENT:1.0", "0x54410001", "connect", "NO"}},
      {new CORBA::INTERNAL(0x12345678, CORBA::COMPLETED_NO), {"INTERNAL", "0x12345678", "", "NO"}},
  };
  for (const auto &c : cases) {
    std::unique_ptr<CORBA::SystemException> e(c.e);
    const std::string info = e->_info().c_str();
    for (const std::string &part : c.must_contain) EXPECT_NE(std::string::npos, info.find(part)) << info;
    std::ostringstream os;
    os << *e;
    EXPECT_EQ(info, os.str());
  }
}

TEST(OrbCoreSystemException, MinorTextsDependOnTheException) {
  EXPECT_NE(nullptr, TAO::minor_code_text(TAO::Minor::LONE_SURROGATE));
  EXPECT_EQ(nullptr, TAO::minor_code_text(TAO::VMCID | 0xFFF));
  const char *transient2 = TAO::minor_code_text(CORBA::OMGVMCID | 2, "IDL:omg.org/CORBA/TRANSIENT:1.0");
  const char *unknown2 = TAO::minor_code_text(CORBA::OMGVMCID | 2, "IDL:omg.org/CORBA/UNKNOWN:1.0");
  ASSERT_NE(nullptr, transient2);
  ASSERT_NE(nullptr, unknown2);
  EXPECT_STRNE(transient2, unknown2);
  EXPECT_EQ(nullptr, TAO::minor_code_text(CORBA::OMGVMCID | 2, "IDL:omg.org/CORBA/TRANSIENTX:1.0"));
}

// A user exception as the product writes one.
class Denied : public CORBA::UserException {
 public:
  Denied() : CORBA::UserException("IDL:test/Denied:1.0", "Denied") {}
  void _raise() const override { throw *this; }
  CORBA::TypeCode_ptr _tao_type() const override { return nullptr; }
  void _tao_encode(TAO_OutputCDR &) const override {}
  void _tao_decode(TAO_InputCDR &) override {}
  CORBA::Exception *_tao_duplicate() const override { return new Denied(*this); }
};

TEST(OrbCoreUserException, CommonPart) {
  Denied d;
  EXPECT_STREQ("IDL:test/Denied:1.0", d._rep_id());
  EXPECT_STREQ("Denied", d._name());
  EXPECT_STREQ("user exception, ID 'IDL:test/Denied:1.0'", d._info().c_str());
  CORBA::Exception *e = d._tao_duplicate();
  EXPECT_NE(nullptr, CORBA::UserException::_downcast(e));
  EXPECT_EQ(nullptr, CORBA::SystemException::_downcast(e));
  CORBA::Exception::_tao_any_destructor(e);
  EXPECT_THROW(d._raise(), CORBA::UserException);
}

}  // namespace
