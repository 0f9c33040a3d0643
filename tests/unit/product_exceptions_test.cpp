// The user exception frame, shown on SM_EXCEED_RIGHT and the sibling
// SM_INVALID_TOKEN: identity, wire form, copying, raising and Any storage.
#include <sm_stub/sm_stub.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string bytes_of(const TAO_OutputCDR &cdr) {
  std::string out;
  for (const ACE_Message_Block *mb = cdr.begin(); mb != nullptr; mb = mb->cont())
    out.append(mb->rd_ptr(), mb->length());
  return out;
}

struct Identity {
  CORBA::Exception *(*alloc)();
  const char *id;
  const char *name;
  CORBA::TypeCode_ptr tc;
};

TEST(UserExceptionFrame, IdentityOfEachClass) {
  const Identity cases[] = {
      {&Norvsm::SM_EXCEED_RIGHT::_alloc, "IDL:Norvsm/SM_EXCEED_RIGHT:1.0", "SM_EXCEED_RIGHT",
       Norvsm::_tc_SM_EXCEED_RIGHT},
      {&Norvsm::SM_INVALID_TOKEN::_alloc, "IDL:Norvsm/SM_INVALID_TOKEN:1.0", "SM_INVALID_TOKEN",
       Norvsm::_tc_SM_INVALID_TOKEN},
  };
  for (const Identity &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CORBA::Exception> e(c.alloc());
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->_rep_id(), c.id);
    EXPECT_STREQ(e->_name(), c.name);
    EXPECT_EQ(e->_tao_type(), c.tc);
    EXPECT_EQ(c.tc->kind(), CORBA::tk_except);
    EXPECT_STREQ(c.tc->id(), c.id);
    EXPECT_STREQ(c.tc->name(), c.name);
    EXPECT_EQ(c.tc->member_count(), 0u);
    std::unique_ptr<CORBA::Exception> copy(e->_tao_duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->_rep_id(), c.id);
    EXPECT_NE(CORBA::UserException::_downcast(copy.get()), nullptr);
    EXPECT_EQ(CORBA::SystemException::_downcast(copy.get()), nullptr);
  }
}

TEST(UserExceptionFrame, EncodesAsItsRepositoryIdOnly) {
  TAO_OutputCDR cdr;
  ASSERT_TRUE(cdr << Norvsm::SM_EXCEED_RIGHT());
  const std::string wire = bytes_of(cdr);
  ASSERT_EQ(wire.size(), 35u);
  CORBA::ULong len = 0;
  std::memcpy(&len, wire.data(), 4);
  if (ACE_CDR_BYTE_ORDER == 0) len = ACE_SWAP_LONG(len);  // stream is in native order
  EXPECT_EQ(len, 31u);
  EXPECT_EQ(wire.substr(4), std::string("IDL:Norvsm/SM_EXCEED_RIGHT:1.0", 30) + '\0');

  // The members are read from whatever follows the id: none here, so an
  // empty stream reads fine and _tao_decode never raises.
  TAO_OutputCDR empty;
  TAO_InputCDR in(empty);
  Norvsm::SM_EXCEED_RIGHT e;
  EXPECT_TRUE(in >> e);
  EXPECT_NO_THROW(e._tao_decode(in));
  EXPECT_EQ(in.length(), 0u);
}

TEST(UserExceptionFrame, DowncastAcceptsOnlyItsOwnClass) {
  Norvsm::SM_EXCEED_RIGHT exceed;
  Norvsm::SM_INVALID_TOKEN invalid;
  CORBA::MARSHAL marshal;
  CORBA::Exception *as_base = &exceed;
  EXPECT_EQ(Norvsm::SM_EXCEED_RIGHT::_downcast(as_base), &exceed);
  EXPECT_EQ(Norvsm::SM_EXCEED_RIGHT::_downcast(static_cast<CORBA::Exception *>(&invalid)), nullptr);
  EXPECT_EQ(Norvsm::SM_EXCEED_RIGHT::_downcast(static_cast<CORBA::Exception *>(&marshal)), nullptr);
  EXPECT_EQ(Norvsm::SM_EXCEED_RIGHT::_downcast(static_cast<CORBA::Exception *>(nullptr)), nullptr);
  const CORBA::Exception *const_base = &invalid;
  EXPECT_EQ(Norvsm::SM_INVALID_TOKEN::_downcast(const_base), &invalid);
}

TEST(UserExceptionFrame, RaiseThrowsTheMostDerivedClass) {
  Norvsm::SM_EXCEED_RIGHT exceed;
  const CORBA::Exception &as_base = exceed;
  EXPECT_THROW(as_base._raise(), Norvsm::SM_EXCEED_RIGHT);
  try {
    as_base._raise();
  } catch (const CORBA::UserException &e) {
    EXPECT_STREQ(e._rep_id(), "IDL:Norvsm/SM_EXCEED_RIGHT:1.0");
  }
  Norvsm::SM_INVALID_TOKEN invalid;
  EXPECT_THROW(static_cast<const CORBA::Exception &>(invalid)._raise(), Norvsm::SM_INVALID_TOKEN);
}

TEST(UserExceptionFrame, CopiesAndSelfAssignmentKeepIdentity) {
  Norvsm::SM_EXCEED_RIGHT a;
  Norvsm::SM_EXCEED_RIGHT b(a);
  const Norvsm::SM_EXCEED_RIGHT &same = b;  // self-assignment, through a reference
  b = same;
  a = b;
  EXPECT_STREQ(a._rep_id(), "IDL:Norvsm/SM_EXCEED_RIGHT:1.0");
  EXPECT_STREQ(b._name(), "SM_EXCEED_RIGHT");
}

TEST(UserExceptionFrame, AnyHoldsAndYieldsOnlyTheSameType) {
  CORBA::Any any;
  any <<= Norvsm::SM_EXCEED_RIGHT();  // copying
  const Norvsm::SM_EXCEED_RIGHT *exceed = nullptr;
  ASSERT_TRUE(any >>= exceed);
  ASSERT_NE(exceed, nullptr);
  EXPECT_STREQ(exceed->_rep_id(), "IDL:Norvsm/SM_EXCEED_RIGHT:1.0");

  const Norvsm::SM_INVALID_TOKEN *invalid = reinterpret_cast<const Norvsm::SM_INVALID_TOKEN *>(1);
  EXPECT_FALSE(any >>= invalid);
  EXPECT_EQ(invalid, nullptr);

  // Non-copying: the Any owns the object and frees it (checked by ASan).
  CORBA::Any owner;
  Norvsm::SM_INVALID_TOKEN *held = new Norvsm::SM_INVALID_TOKEN;
  owner <<= held;
  Norvsm::SM_INVALID_TOKEN *out = nullptr;
  ASSERT_TRUE(owner >>= out);
  EXPECT_EQ(out, held);
}

// An exception that counts its destruction, to see what the Any's
// destructor function frees.
struct Counted_Exceed_Right : Norvsm::SM_EXCEED_RIGHT {
  explicit Counted_Exceed_Right(int &destroyed) : destroyed_(destroyed) {}
  ~Counted_Exceed_Right() override { ++destroyed_; }
  int &destroyed_;
};

TEST(UserExceptionFrame, AnyDestructorFreesItsObjectAndIgnoresNull) {
  EXPECT_NO_THROW(Norvsm::SM_EXCEED_RIGHT::_tao_any_destructor(nullptr));
  EXPECT_NO_THROW(Norvsm::SM_INVALID_TOKEN::_tao_any_destructor(nullptr));
  int destroyed = 0;
  Norvsm::SM_EXCEED_RIGHT::_tao_any_destructor(new Counted_Exceed_Right(destroyed));
  EXPECT_EQ(1, destroyed);
}

}  // namespace
