// The reference server refuses what it does not expect, and says which
// argument: each row sends one operation with a single argument changed (a
// record member, an octet, two lists swapped, a 64-bit value cut to 32 bits,
// ...) or an unexpected selector, and names the answer. This is what makes
// the operation matrix mean something: a server that took anything would
// pass it. Its refusal lines on stderr name the argument and never show a
// token or a password.
#include "service_calls.h"

namespace sm_test {
namespace {

using namespace Norvsm;

class Service_Refusals : public Shared_Server<Service_Refusals> {
 protected:
  void SetUp() override {
    Shared_Server<Service_Refusals>::SetUp();
    ASSERT_EQ(objects_.resolve(orb_.in(), server()), "");
  }

  Service_Objects objects_;
};

// "normal", the refused argument ("refused <operation> argument <n>
// (<name>)"), or the exception's bare name.
template <class F>
std::string answer(F &&call) {
  try {
    call();
    return "normal";
  } catch (const CORBA::BAD_PARAM &e) {
    if (!sm_service::is_mismatch_minor(e.minor())) return e._info().c_str();
    return std::string("refused ") + describe_mismatch(e.minor()) +
           (e.completed() == CORBA::COMPLETED_NO ? "" : " (not completed no)");
  } catch (const CORBA::UserException &e) {
    return e._name();
  } catch (const CORBA::Exception &e) {
    return e._info().c_str();
  }
}

std::wstring widened(const std::string &s) { return std::wstring(s.begin(), s.end()); }

PasswordString password(const std::string &octets) {
  PasswordString p;
  p.length(static_cast<CORBA::ULong>(octets.size()));
  for (CORBA::ULong i = 0; i < p.length(); ++i) p[i] = static_cast<CORBA::Octet>(octets[i]);
  return p;
}

TEST_F(Service_Refusals, NamesTheArgumentThatDiffers) {
  Service_Objects &s = objects_;
  const Values create(sm_service::user_manager, 2), desc(sm_service::user_manager, 4),
      reset(sm_service::user_manager, 7), groups(sm_service::user_manager, 19),
      managed(sm_service::domain_manager, 1), iter(sm_service::domain_manager, 2),
      subres(sm_service::access_manager, 6), filter_ex(sm_service::static_type_manager, 2),
      revoke(sm_service::user_group_manager, 5);
  struct Row {
    const char *label;
    std::function<void()> call;
    const char *expected;
  } rows[] = {
      {"an account's last member differs",
       [&] {
         UserAccount account = create.in<UserAccount>(2);
         ++account.userInactiveTime;
         CORBA::Long id = 0;
         s.users->createUser(valid(), account, create.in<PasswordString>(3), id);
       },
       "refused ProductUserManager::createUser argument 2 (account)"},
      {"a nested member differs",
       [&] {
         UserAccount account = create.in<UserAccount>(2);
         account.loginDurations[2].EndTime.second ^= 1;
         CORBA::Long id = 0;
         s.users->createUser(valid(), account, create.in<PasswordString>(3), id);
       },
       "refused ProductUserManager::createUser argument 2 (account)"},
      {"a password octet differs",
       [&] {
         PasswordString password = create.in<PasswordString>(3);
         password[0] = static_cast<CORBA::Octet>(password[0] ^ 1);
         CORBA::Long id = 0;
         s.users->createUser(valid(), create.in<UserAccount>(2), password, id);
       },
       "refused ProductUserManager::createUser argument 3 (password)"},
      {"two lists swapped",
       [&] {
         s.users->allocateGroups(valid(), groups.in<CORBA::Long>(2),
                                 groups.in<UserGroupNameSeq>(4), groups.in<UserGroupNameSeq>(3));
       },
       "refused ProductUserManager::allocateGroups argument 3 (addGroups)"},
      {"a list of three sent empty",
       [&] {
         s.groups->allocateGroupSubResAccess(valid(), revoke.in<UserGroupName>(2), revoke.text(3),
                                             revoke.in<SubResAccInfoSeq>(4), SubResAccInfoSeq());
       },
       "refused ProductUserGroupManager::allocateGroupSubResAccess argument 5 (revoked)"},
      {"an empty list sent with three elements",
       [&] { s.static_types->updateFilter(valid(), filter_ex.in<StaticTypeSeq>(3)); },
       "refused StaticTypeManager::updateFilter argument 2 (staticTypes)"},
      {"an inout value differs",
       [&] {
         CORBA::Long cursor = managed.in<CORBA::Long>(2) + 1;
         CORBA::LongLong total = 0;
         s.domain->getManagedSONew(valid(), cursor, total);
       },
       "refused ProductDomainManager::getManagedSONew argument 2 (cursor)"},
      {"a long long cut to 32 bits",
       [&] {
         SOIDSeq_var ids;
         s.domain->getIterNextSOIDs(
             valid(), static_cast<CORBA::Long>(iter.in<CORBA::LongLong>(2)),
             iter.in<CORBA::Long>(3), ids.out());
       },
       "refused ProductDomainManager::getIterNextSOIDs argument 2 (iterator)"},
      {"a wide string differs",
       [&] { s.users->setUserDesc(valid(), desc.in<UserName>(2), L"w \u00E9"); },
       "refused ProductUserManager::setUserDesc argument 3 (description)"},
      {"a narrow string differs",
       [&] {
         CheckingResults_var r = s.access->checkSubResAccess(
             valid(), "s", subres.wide(3), subres.in<SubResAccInfoSeq>(4));
       },
       "refused AccessManager::checkSubResAccess argument 2 (soOID)"},
      {"a boolean flipped",
       [&] {
         s.users->resetPassword(valid(), reset.in<UserName>(2), reset.in<PasswordString>(3),
                                !reset.in<CORBA::Boolean>(4));
       },
       "refused ProductUserManager::resetPassword argument 4 (mustChange)"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(answer(row.call), row.expected);
  }
}

// What each kind of selector makes of what it is given (service_values.h).
TEST_F(Service_Refusals, SelectorsAnswerRaiseOrRefuse) {
  Service_Objects &s = objects_;
  const Values login(sm_service::session_manager, 1), service(sm_service::session_manager, 13),
      by_id(sm_service::access_manager, 7), iter(sm_service::domain_manager, 2);
  struct Row {
    const char *label;
    std::function<void()> call;
    const char *expected;
  } rows[] = {
      {"exceed, where SM_EXCEED_RIGHT is declared",
       [&] { LoginSessionsSeq_var r = s.session->getAllLoginSessions(exceed()); },
       "SM_EXCEED_RIGHT"},
      {"exceed, where only SM_INVALID_TOKEN is declared",
       [&] { SecuritySession_var r = s.session->getSession(exceed()); }, "SM_INVALID_TOKEN"},
      {"an unknown token", [&] { s.session->checkToken(token("not-a-token")); },
       "SM_INVALID_TOKEN"},
      {"an empty token", [&] { s.session->checkToken(token("")); }, "SM_INVALID_TOKEN"},
      {"an unknown token where nothing is declared",
       [&] {
         CORBA::Short type = 0;
         s.session->isServiceToken(token("not-a-token"), type);
       },
       "refused ProductSessionManager::isServiceToken argument 1 (token)"},
      {"a raise request for an undeclared exception",
       [&] {
         SOIDSeq_var ids;
         s.domain->getIterNextSOIDs(token("raise:SM_DB_ERROR"), iter.in<CORBA::LongLong>(2),
                                    iter.in<CORBA::Long>(3), ids.out());
       },
       "refused ProductDomainManager::getIterNextSOIDs argument 1 (token)"},
      {"a raise request for a misspelt exception",
       [&] { s.session->checkToken(token("raise:SM_INVALID_TOKEN ")); },
       "refused ProductSessionManager::checkToken argument 1 (token)"},
      {"an unknown user logs in",
       [&] {
         UserName nobody;
         nobody.name = L"nobody";
         SecurityToken_var t = s.session->login(nobody, login.in<PasswordString>(2), login.text(3));
       },
       "refused ProductSessionManager::login argument 1 (user)"},
      {"a user name asking for the login failure",
       [&] {
         UserName asking;
         asking.name = widened(sm_service::raise_request("SM_LOGIN_FAILURE")).c_str();
         SecurityToken_var t = s.session->login(asking, login.in<PasswordString>(2), login.text(3));
       },
       "SM_LOGIN_FAILURE"},
      {"a service name asking for an exception where none is declared",
       [&] {
         SecurityToken_var t;
         s.session->getServiceToken(sm_service::raise_request("SM_INVALID_TOKEN").c_str(),
                                    service.text(2), service.text(3), t.out());
       },
       "refused ProductSessionManager::getServiceToken argument 1 (serviceName)"},
      {"a user id that numbers no exception",
       [&] {
         CheckingResults_var r = s.access->checkAccessByUserID(0, by_id.in<AccessInfoSeq>(2));
       },
       "refused AccessManager::checkAccessByUserID argument 1 (userID)"},
      {"a user id one below the expected one",
       [&] {
         CheckingResults_var r =
             s.access->checkAccessByUserID(4294967294u, by_id.in<AccessInfoSeq>(2));
       },
       "refused AccessManager::checkAccessByUserID argument 1 (userID)"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(answer(row.call), row.expected);
  }
}

TEST_F(Service_Refusals, RefusalLinesShowNoTokenOrPassword) {
  const std::string secret_token = "token-text-that-must-not-show";
  const std::string secret_password = "password-text-that-must-not-show";
  const Values login(sm_service::session_manager, 1);
  CORBA::Short type = 0;
  EXPECT_EQ(answer([&] { objects_.session->isServiceToken(token(secret_token), type); }),
            "refused ProductSessionManager::isServiceToken argument 1 (token)");
  EXPECT_EQ(answer([&] {
              SecurityToken_var t = objects_.session->login(
                  login.in<UserName>(1), password(secret_password), login.text(3));
            }),
            "refused ProductSessionManager::login argument 2 (password)");
  const std::string said = server().output();
  EXPECT_NE(said.find("ProductSessionManager::isServiceToken argument 1 (token)"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("ProductSessionManager::login argument 2 (password)"), std::string::npos)
      << said;
  EXPECT_EQ(said.find(secret_token), std::string::npos);
  EXPECT_EQ(said.find(secret_password), std::string::npos);
}

}  // namespace
}  // namespace sm_test
