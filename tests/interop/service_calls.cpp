#include "service_calls.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace sm_test {
namespace {

using namespace Norvsm;
using sm_service::access_manager;
using sm_service::domain_manager;
using sm_service::session_manager;
using sm_service::static_type_manager;
using sm_service::static_type_view_manager;
using sm_service::user_group_manager;
using sm_service::user_manager;

constexpr std::uint32_t R = sm_service::result_position;

// The differences found, joined; empty when there are none.
std::string all(std::initializer_list<std::string> differences) {
  std::string joined;
  for (const std::string &d : differences)
    if (!d.empty()) joined += (joined.empty() ? "" : "; ") + d;
  return joined;
}

// The members of E at the slot are built once, when the table is.
template <class E>
Raise_Case raise_case(std::uint32_t members_slot) {
  auto expected = std::make_shared<const E>(sm_service::value<E>(members_slot));
  return {E::_tao_local_name, [expected](const std::function<std::string()> &call) {
            try {
              const std::string answer = call();
              return std::string("answered instead of raising ") + E::_tao_local_name +
                     (answer.empty() ? "" : " (" + answer + ")");
            } catch (const E &e) {
              return sm_judge::first_difference(*expected, e, E::_tao_local_name);
            } catch (const CORBA::Exception &e) {
              return "raised " + describe_call_exception(e) + " instead of " + E::_tao_local_name;
            }
          }};
}

// One entry; E... are the operation's declared exceptions in raises order.
template <class... E, class F>
void add(std::vector<Operation_Case> &table, std::uint32_t interface, std::uint32_t operation,
         const char *name, std::vector<const char *> parameters, F call) {
  std::vector<Raise_Case> raises;
  std::uint32_t index = 0;
  (raises.push_back(raise_case<E>(
       sm_service::slot(interface, operation, sm_service::exception_position(index++)))),
   ...);
  (void)index;
  table.push_back({interface, operation, name, std::move(parameters), std::move(raises),
                   std::function<std::string(Call_Context &)>(std::move(call))});
}

// login answers with the valid token, not with a drawn one.
std::string same_token(const char *what, const SecurityToken *actual) {
  if (!actual) return std::string(what) + " is null";
  return sm_judge::first_difference(valid(), *actual, what);
}

void add_session_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = session_manager;
  add<SM_INVALID_TOKEN>(t, I, sm_service::inherited_logout, "logout", {"token"},
                        [](Call_Context &c) {
                          c.objects.session->logout(token_for(c.ask));
                          return std::string();
                        });
  add<SM_LOGIN_FAILURE>(t, I, 1, "login", {"user", "password", "remoteIP"}, [](Call_Context &c) {
    SecurityToken_var r = c.objects.session->login(
        user_for(c.values, 1, c.ask), c.values.in<PasswordString>(2), c.values.text(3));
    return same_token("result", r.ptr());
  });
  add<SM_LOGIN_FAILURE>(
      t, I, 2, "loginByClientType", {"user", "password", "remoteIP", "clientType"},
      [](Call_Context &c) {
        const Values &v = c.values;
        SecurityToken_var r = c.objects.session->loginByClientType(
            user_for(v, 1, c.ask), v.in<PasswordString>(2), v.text(3), v.in<CORBA::Short>(4));
        return v.same_ptr(R, "result", r.ptr());
      });
  add<SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED>(
      t, I, 3, "getAllLoginSessions", {"token"}, [](Call_Context &c) {
        LoginSessionsSeq_var r = c.objects.session->getAllLoginSessions(token_for(c.ask));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_LOGIN_USER>(
      t, I, 4, "getUserLoginSessions", {"token", "user"}, [](Call_Context &c) {
        LoginSessionsSeq_var r = c.objects.session->getUserLoginSessions(
            token_for(c.ask), c.values.in<UserName>(2));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED>(t, I, 5, "getSession", {"token"}, [](Call_Context &c) {
    SecuritySession_var r = c.objects.session->getSession(token_for(c.ask));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED>(
      t, I, 6, "getSystemMode", {"token"}, [](Call_Context &c) {
        return c.values.same(R, "result", c.objects.session->getSystemMode(token_for(c.ask)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED>(
      t, I, 7, "getSessionMode", {"token"}, [](Call_Context &c) {
        return c.values.same(R, "result", c.objects.session->getSessionMode(token_for(c.ask)));
      });
  add<SM_INVALID_TOKEN>(t, I, 8, "getSessionByRemoteIP", {"token", "remoteIP"},
                        [](Call_Context &c) {
                          LoginSessionsSeq_var r = c.objects.session->getSessionByRemoteIP(
                              token_for(c.ask), c.values.text(2));
                          return c.values.same_ptr(R, "result", r.ptr());
                        });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_LOGIN_FAILURE>(
      t, I, 9, "validatePasswd", {"token", "user", "password"}, [](Call_Context &c) {
        c.objects.session->validatePasswd(token_for(c.ask), c.values.in<UserName>(2),
                                          c.values.in<PasswordString>(3));
        return std::string();
      });
  add<SM_LOGIN_FAILURE, SM_INVALID_TOKEN>(
      t, I, 10, "unlockTerminal", {"token", "user", "password"}, [](Call_Context &c) {
        c.objects.session->unlockTerminal(token_for(c.ask), c.values.in<UserName>(2),
                                          c.values.in<PasswordString>(3));
        return std::string();
      });
  add<SM_INVALID_TOKEN>(t, I, 11, "getLoginRec", {"token"}, [](Call_Context &c) {
    LoginRecSeq_var r = c.objects.session->getLoginRec(token_for(c.ask));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<SM_INVALID_TOKEN>(t, I, 12, "checkToken", {"token"}, [](Call_Context &c) {
    c.objects.session->checkToken(token_for(c.ask));
    return std::string();
  });
  add<>(t, I, 13, "getServiceToken", {"serviceName", "host", "key", "token"},
        [](Call_Context &c) {
          const Values &v = c.values;
          SecurityToken_var token;
          CORBA::Short r = 0;
          c.holders.call(
              [&] {
                r = c.objects.session->getServiceToken(text_for(v, 1, c.ask).c_str(), v.text(2),
                                                       v.text(3), token.out());
              },
              token);
          return all({v.same(R, "result", r), v.same_ptr(4, "token", token.ptr())});
        });
  add<>(t, I, 14, "isServiceToken", {"token", "serviceType"}, [](Call_Context &c) {
    CORBA::Short type = 0;
    c.objects.session->isServiceToken(token_for(c.ask), type);
    return c.values.same(2, "serviceType", type);
  });
  add<SM_LOGIN_FAILURE>(
      t, I, 15, "neLogin", {"user", "password", "remoteIP", "account"}, [](Call_Context &c) {
        const Values &v = c.values;
        SecurityToken_var r;
        UserAccount_var account;
        c.holders.call(
            [&] {
              r = c.objects.session->neLogin(user_for(v, 1, c.ask), v.in<PasswordString>(2),
                                             v.text(3), account.out());
            },
            account);
        return all({v.same_ptr(R, "result", r.ptr()), v.same_ptr(4, "account", account.ptr())});
      });
  add<SM_LOGIN_FAILURE>(
      t, I, 16, "neLoginByClientType", {"user", "password", "remoteIP", "clientType", "account"},
      [](Call_Context &c) {
        const Values &v = c.values;
        SecurityToken_var r;
        UserAccount_var account;
        c.holders.call(
            [&] {
              r = c.objects.session->neLoginByClientType(
                  user_for(v, 1, c.ask), v.in<PasswordString>(2), v.text(3),
                  v.in<CORBA::Short>(4), account.out());
            },
            account);
        return all({v.same_ptr(R, "result", r.ptr()), v.same_ptr(5, "account", account.ptr())});
      });
  add<SM_INVALID_TOKEN>(t, I, 17, "neLogout", {"token"}, [](Call_Context &c) {
    c.objects.session->neLogout(token_for(c.ask));
    return std::string();
  });
  add<SM_LOGIN_FAILURE>(t, I, 18, "assignedLogin", {"user", "password", "remoteIP"},
                        [](Call_Context &c) {
                          const Values &v = c.values;
                          SecurityToken_var r = c.objects.session->assignedLogin(
                              user_for(v, 1, c.ask), v.in<PasswordString>(2), v.text(3));
                          return v.same_ptr(R, "result", r.ptr());
                        });
  add<>(t, I, 19, "assignedLogout", {"token"}, [](Call_Context &c) {
    c.objects.session->assignedLogout(token_for(c.ask));
    return std::string();
  });
  add<SM_LOGIN_FAILURE>(
      t, I, 20, "neLoginBySRan",
      {"user", "remoteIP", "sRanID", "clientInfo", "account", "sessionInfo"},
      [](Call_Context &c) {
        const Values &v = c.values;
        SecurityToken_var r;
        UserAccount_var account;
        CORBA::String_var info;
        c.holders.call(
            [&] {
              r = c.objects.session->neLoginBySRan(user_for(v, 1, c.ask), v.text(2), v.text(3),
                                                   v.text(4), account.out(), info.out());
            },
            account, info);
        return all({v.same_ptr(R, "result", r.ptr()), v.same_ptr(5, "account", account.ptr()),
                    v.same_text(6, "sessionInfo", info.in())});
      });
}

void add_access_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = access_manager;
  add<SM_INVALID_TOKEN, SM_USER_LOCKED>(t, I, 1, "checkAccess", {"token", "accesses"},
                                        [](Call_Context &c) {
                                          CheckingResults_var r = c.objects.access->checkAccess(
                                              token_for(c.ask), c.values.in<AccessInfoSeq>(2));
                                          return c.values.same_ptr(R, "result", r.ptr());
                                        });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED>(
      t, I, 2, "checkCombinedAccess", {"token", "accesses"}, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.access->checkCombinedAccess(
                                 token_for(c.ask), c.values.in<AccessInfoSeq>(2)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(
      t, I, 3, "enableStaticFilter", {"token"}, [](Call_Context &c) {
        return c.values.same(R, "result", c.objects.access->enableStaticFilter(token_for(c.ask)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(
      t, I, 4, "disableStaticFilter", {"token"}, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.access->disableStaticFilter(token_for(c.ask)));
      });
  add<SM_UNKNOWN_USER>(t, I, 5, "checkUserAccess", {"user", "accesses"}, [](Call_Context &c) {
    CheckingResults_var r = c.objects.access->checkUserAccess(
        wide_for(c.values, 1, c.ask).c_str(), c.values.in<AccessInfoSeq>(2));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED>(
      t, I, 6, "checkSubResAccess", {"token", "soOID", "accessName", "subResources"},
      [](Call_Context &c) {
        const Values &v = c.values;
        CheckingResults_var r = c.objects.access->checkSubResAccess(
            token_for(c.ask), v.text(2), v.wide(3), v.in<SubResAccInfoSeq>(4));
        return v.same_ptr(R, "result", r.ptr());
      });
  add<SM_UNKNOWN_USER>(t, I, 7, "checkAccessByUserID", {"userID", "accesses"},
                       [](Call_Context &c) {
                         CheckingResults_var r = c.objects.access->checkAccessByUserID(
                             number_for(c.values, 1, c.ask), c.values.in<AccessInfoSeq>(2));
                         return c.values.same_ptr(R, "result", r.ptr());
                       });
}

void add_user_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = user_manager;
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_MIT_ERROR>(
      t, I, 1, "getUserEPassword", {"token", "user", "password"}, [](Call_Context &c) {
        PasswordString_var password;
        c.holders.call(
            [&] {
              c.objects.users->getUserEPassword(token_for(c.ask), c.values.in<UserName>(2),
                                                password.out());
            },
            password);
        return c.values.same_ptr(3, "password", password.ptr());
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_EXIST_USER, SM_INVALID_DURATION,
      SM_INVALID_DATE, SM_INVALID_NAME, SM_MIT_ERROR, SM_EXTERNAL_FAIL, Norvsm::BAD_PARAM,
      SM_PWD_INDIC, SM_WRONG_PASSWORD, SM_DB_ERROR, SM_USER_POLICY_CHECK_ERR,
      SM_PWD_POLICY_CHECK_ERR, SM_SMUSER_BEEN_DELETED>(
      t, I, 2, "createUser", {"token", "account", "password", "userid"}, [](Call_Context &c) {
        const Values &v = c.values;
        CORBA::Long userid = 0;
        const CORBA::Long r = c.objects.users->createUser(
            token_for(c.ask), v.in<UserAccount>(2), v.in<PasswordString>(3), userid);
        return all({v.same(R, "result", r), v.same(4, "userid", userid)});
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_NOT_IDLE_USER,
      SM_MIT_ERROR, SM_EXTERNAL_FAIL, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 3, "deleteUser", {"token", "users"}, [](Call_Context &c) {
        c.objects.users->deleteUser(token_for(c.ask), c.values.in<UserNameSeq>(2));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
      SM_SMGROUPRIGHT_RESTRICT>(t, I, 4, "setUserDesc", {"token", "user", "description"},
                                [](Call_Context &c) {
                                  c.objects.users->setUserDesc(token_for(c.ask),
                                                               c.values.in<UserName>(2),
                                                               c.values.wide(3));
                                  return std::string();
                                });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_WRONG_PASSWORD,
      SM_MIT_ERROR, SM_PASSWORD_USED, SM_PWD_INDIC, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR,
      SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 5, "changePassword", {"token", "user", "oldPassword", "newPassword"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->changePassword(token_for(c.ask), v.in<UserName>(2),
                                        v.in<PasswordString>(3), v.in<PasswordString>(4));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_UNKNOWN_USER, SM_WRONG_PASSWORD, SM_MIT_ERROR, SM_PASSWORD_USED,
      SM_EXCEED_RIGHT, SM_FORBIT_CHANGE, SM_NOTREACH_MINVALIDDAY, SM_PWD_INDIC, SM_DB_ERROR,
      SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 6, "modifyPassword", {"token", "remoteIP", "user", "oldPassword", "newPassword"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->modifyPassword(token_for(c.ask), v.text(2), v.in<UserName>(3),
                                        v.in<PasswordString>(4), v.in<PasswordString>(5));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
      SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_NOT_IDLE_USER, SM_PWD_INDIC, SM_WRONG_PASSWORD,
      SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 7, "resetPassword", {"token", "user", "password", "mustChange"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->resetPassword(token_for(c.ask), v.in<UserName>(2),
                                       v.in<PasswordString>(3), v.in<CORBA::Boolean>(4));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_INVALID_DURATION, SM_MIT_ERROR,
      SM_USER_LOCKED, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 8, "setUserValidLoginDurations", {"token", "user", "durations", "enable"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->setUserValidLoginDurations(token_for(c.ask), v.in<UserName>(2),
                                                    v.in<LoginDurationSeq>(3),
                                                    v.in<CORBA::Boolean>(4));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
      SM_SMGROUPRIGHT_RESTRICT>(t, I, 9, "setAccountValidity", {"token", "user", "valid"},
                                [](Call_Context &c) {
                                  c.objects.users->setAccountValidity(
                                      token_for(c.ask), c.values.in<UserName>(2),
                                      c.values.in<CORBA::Boolean>(3));
                                  return std::string();
                                });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
      Norvsm::BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 10, "setUserInactivePolicy", {"token", "user", "enable", "inactiveDays"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->setUserInactivePolicy(token_for(c.ask), v.in<UserName>(2),
                                               v.in<CORBA::Boolean>(3), v.in<CORBA::Long>(4));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR, SM_MIT_ERROR>(
      t, I, 11, "loadAllUsers", {"token", "withDetails", "accounts"}, [](Call_Context &c) {
        UserAccountSeq_var accounts;
        c.holders.call(
            [&] {
              c.objects.users->loadAllUsers(token_for(c.ask), c.values.in<CORBA::Boolean>(2),
                                            accounts.out());
            },
            accounts);
        return c.values.same_ptr(3, "accounts", accounts.ptr());
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
      Norvsm::BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 12, "setPwdValidDays", {"token", "user", "days"}, [](Call_Context &c) {
        c.objects.users->setPwdValidDays(token_for(c.ask), c.values.in<UserName>(2),
                                         c.values.in<CORBA::Short>(3));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
      SM_NOT_IDLE_USER, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 13, "setPwdStatus", {"token", "user", "status"}, [](Call_Context &c) {
        c.objects.users->setPwdStatus(token_for(c.ask), c.values.in<UserName>(2),
                                      c.values.in<CORBA::Short>(3));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR>(
      t, I, 14, "getAllUsers", {"token"}, [](Call_Context &c) {
        UserNameSeq_var r = c.objects.users->getAllUsers(token_for(c.ask));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR, SM_UNKNOWN_USER>(
      t, I, 15, "getAllGroupsOfUser", {"token", "user"}, [](Call_Context &c) {
        UserGroupNameSeq_var r =
            c.objects.users->getAllGroupsOfUser(token_for(c.ask), c.values.in<UserName>(2));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR, SM_PASSWORD_USED,
      SM_EXTERNAL_FAIL, SM_WRONG_PASSWORD, SM_NOTREACH_MINVALIDDAY, SM_PWD_INDIC, SM_DB_ERROR,
      SM_PWD_POLICY_CHECK_ERR>(
      t, I, 16, "forceChangePassword", {"token", "user", "oldPassword", "newPassword"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->forceChangePassword(token_for(c.ask), v.in<UserName>(2),
                                             v.in<PasswordString>(3), v.in<PasswordString>(4));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_MIT_ERROR, SM_UNKNOWN_USER>(
      t, I, 17, "getAllUserGroups", {"token", "user"}, [](Call_Context &c) {
        UserGroupNameSeq_var r =
            c.objects.users->getAllUserGroups(token_for(c.ask), c.values.in<UserName>(2));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR>(
      t, I, 18, "getAccountInfo", {"token", "user", "withDurations", "online", "account"},
      [](Call_Context &c) {
        const Values &v = c.values;
        CORBA::Boolean online = !v.in<CORBA::Boolean>(4);
        UserAccount_var account;
        c.holders.call(
            [&] {
              c.objects.users->getAccountInfo(token_for(c.ask), v.in<UserName>(2),
                                              v.in<CORBA::Boolean>(3), online, account.out());
            },
            account);
        return all({v.same(4, "online", online), v.same_ptr(5, "account", account.ptr())});
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP, SM_UNKNOWN_USER,
      SM_MIT_ERROR, SM_SMGROUPRIGHT_RESTRICT>(
      t, I, 19, "allocateGroups", {"token", "userid", "addGroups", "removeGroups"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->allocateGroups(token_for(c.ask), v.in<CORBA::Long>(2),
                                        v.in<UserGroupNameSeq>(3), v.in<UserGroupNameSeq>(4));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER>(
      t, I, 20, "isInAdmins", {"token", "user"}, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.users->isInAdmins(token_for(c.ask), c.values.wide(2)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_UNKNOWN_SO_CLASS_ACCESSID,
      SM_UNKNOWN_GROUP, SM_MIT_ERROR>(
      t, I, 21, "getSOByUserAndOp", {"token", "user", "operation", "soOIDs"},
      [](Call_Context &c) {
        const Values &v = c.values;
        Norvcommon::StringSeq_var ids;
        c.holders.call(
            [&] {
              c.objects.users->getSOByUserAndOp(token_for(c.ask), v.in<UserName>(2),
                                                v.in<SecurityStaticType>(3), ids.out());
            },
            ids);
        return v.same_ptr(4, "soOIDs", ids.ptr());
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER>(
      t, I, 22, "getUserCheckSum", {"token", "user"}, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.users->getUserCheckSum(token_for(c.ask),
                                                              c.values.in<UserName>(2)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_GROUP,
      SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(
      t, I, 23, "allocateUserSubResAccess", {"token", "user", "soOID", "granted", "revoked"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->allocateUserSubResAccess(token_for(c.ask), v.in<UserName>(2),
                                                  v.text(3), v.in<SubResAccInfoSeq>(4),
                                                  v.in<SubResAccInfoSeq>(5));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_GROUP, SM_DB_ERROR>(
      t, I, 24, "copySubResAccess", {"token", "user", "copies"}, [](Call_Context &c) {
        c.objects.users->copySubResAccess(token_for(c.ask), c.values.in<UserName>(2),
                                          c.values.in<CopySubResAccInfoSeq>(3));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_SECURITY_OBJECT>(
      t, I, 25, "queryUserSubRes", {"token", "user", "soOID", "subResType", "subResOIDs"},
      [](Call_Context &c) {
        const Values &v = c.values;
        Norvcommon::StringSeq_var ids;
        c.holders.call(
            [&] {
              c.objects.users->queryUserSubRes(token_for(c.ask), v.in<UserName>(2), v.text(3),
                                               v.in<CORBA::Long>(4), ids.out());
            },
            ids);
        return v.same_ptr(5, "subResOIDs", ids.ptr());
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER>(
      t, I, 26, "isInAdminGroups", {"token", "user"}, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.users->isInAdminGroups(token_for(c.ask),
                                                              c.values.in<UserName>(2)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(t, I, 27, "getAdminID", {"token"}, [](Call_Context &c) {
    return c.values.same(R, "result", c.objects.users->getAdminID(token_for(c.ask)));
  });
}

void add_user_group_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = user_group_manager;
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP, SM_UNKNOWN_USER,
      SM_MIT_ERROR, SM_DB_ERROR>(
      t, I, 1, "getUserGroupsBy", {"token", "names", "accesses", "groups"},
      [](Call_Context &c) {
        const Values &v = c.values;
        UserGroupNameSeq_var r = c.objects.groups->getUserGroupsBy(
            token_for(c.ask), v.in<CommonNameSeq>(2), v.in<AccessInfoSeq>(3),
            v.in<UserGroupNameSeq>(4));
        return v.same_ptr(R, "result", r.ptr());
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
      SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(
      t, I, 2, "grantAccess", {"token", "groups", "accesses"}, [](Call_Context &c) {
        c.objects.groups->grantAccess(token_for(c.ask), c.values.in<UserGroupNameSeq>(2),
                                      c.values.in<AuthInfoSeqSeq>(3));
        return std::string();
      });
  add<SM_UNKNOWN_GROUP, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT,
      SM_ILLEGAL_ACCESSPOLICY, SM_MIT_ERROR>(
      t, I, 3, "registerPolicy", {"token", "group", "policies"}, [](Call_Context &c) {
        c.objects.groups->registerPolicy(token_for(c.ask), c.values.in<UserGroupName>(2),
                                         c.values.in<AccessPolicySeq>(3));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR>(
      t, I, 4, "getAllUserGroups", {"token"}, [](Call_Context &c) {
        UserGroupNameSeq_var r = c.objects.groups->getAllUserGroups(token_for(c.ask));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_GROUP,
      SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(
      t, I, 5, "allocateGroupSubResAccess", {"token", "group", "soOID", "granted", "revoked"},
      [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.groups->allocateGroupSubResAccess(token_for(c.ask), v.in<UserGroupName>(2),
                                                    v.text(3), v.in<SubResAccInfoSeq>(4),
                                                    v.in<SubResAccInfoSeq>(5));
        return std::string();
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_GROUP, SM_UNKNOWN_SECURITY_OBJECT>(
      t, I, 6, "queryGroupSubRes", {"token", "group", "soOID", "subResType", "subResOIDs"},
      [](Call_Context &c) {
        const Values &v = c.values;
        Norvcommon::StringSeq_var ids;
        c.holders.call(
            [&] {
              c.objects.groups->queryGroupSubRes(token_for(c.ask), v.in<UserGroupName>(2),
                                                 v.text(3), v.in<CORBA::Long>(4), ids.out());
            },
            ids);
        return v.same_ptr(5, "subResOIDs", ids.ptr());
      });
}

void add_domain_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = domain_manager;
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_DB_ERROR>(
      t, I, 1, "getManagedSONew", {"token", "cursor", "total"}, [](Call_Context &c) {
        const Values &v = c.values;
        CORBA::Long cursor = v.in<CORBA::Long>(2);
        CORBA::LongLong total = 0;
        const CORBA::Long r = c.objects.domain->getManagedSONew(token_for(c.ask), cursor, total);
        return all({v.same(R, "result", r),
                    v.same(sm_service::inout_reply_position(2), "cursor", cursor),
                    v.same(3, "total", total)});
      });
  add<SM_INVALID_TOKEN>(t, I, 2, "getIterNextSOIDs", {"token", "iterator", "count", "soOIDs"},
                        [](Call_Context &c) {
                          const Values &v = c.values;
                          SOIDSeq_var ids;
                          c.holders.call(
                              [&] {
                                c.objects.domain->getIterNextSOIDs(
                                    token_for(c.ask), v.in<CORBA::LongLong>(2),
                                    v.in<CORBA::Long>(3), ids.out());
                              },
                              ids);
                          return v.same_ptr(4, "soOIDs", ids.ptr());
                        });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(
      t, I, 3, "getSecurityObjectsNew", {"token", "objects", "parent", "iterator"},
      [](Call_Context &c) {
        const Values &v = c.values;
        CORBA::LongLong iterator = 0;
        const CORBA::Long r = c.objects.domain->getSecurityObjectsNew(
            token_for(c.ask), v.in<SOSeq>(2), v.in<SecurityObject>(3), iterator);
        return all({v.same(R, "result", r), v.same(4, "iterator", iterator)});
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR>(
      t, I, 4, "getAllMOs", {"token", "relations"}, [](Call_Context &c) {
        SecurityOjbectRelSeq_var relations;
        c.holders.call([&] { c.objects.domain->getAllMOs(token_for(c.ask), relations.out()); },
                       relations);
        return c.values.same_ptr(2, "relations", relations.ptr());
      });
  add<SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR>(
      t, I, 5, "queryNEUserType", {"token"}, [](Call_Context &c) {
        NEUserTypeInfoSeq_var r = c.objects.domain->queryNEUserType(token_for(c.ask));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR>(
      t, I, 6, "queryNEUserPolicy", {"token", "sameAsUser", "oneToOne"}, [](Call_Context &c) {
        const Values &v = c.values;
        // Each starts as the opposite of its expected value.
        CORBA::Boolean same_as_user = !v.in<CORBA::Boolean>(2);
        CORBA::Boolean one_to_one = !v.in<CORBA::Boolean>(3);
        c.objects.domain->queryNEUserPolicy(token_for(c.ask), same_as_user, one_to_one);
        return all({v.same(2, "sameAsUser", same_as_user), v.same(3, "oneToOne", one_to_one)});
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(
      t, I, 7, "getAccessBySO", {"token", "objects"}, [](Call_Context &c) {
        AuthInfoSeq_var r =
            c.objects.domain->getAccessBySO(token_for(c.ask), c.values.in<SOSeq>(2));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR>(
      t, I, 8, "getAccessAndGroupRel", {"token", "relations"}, [](Call_Context &c) {
        AuthInfoSeq_var relations;
        c.holders.call(
            [&] { c.objects.domain->getAccessAndGroupRel(token_for(c.ask), relations.out()); },
            relations);
        return c.values.same_ptr(2, "relations", relations.ptr());
      });
  add<SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED>(
      t, I, 9, "getDefUserandGroup", {"token", "defaults"}, [](Call_Context &c) {
        defUserandGroup_var defaults;
        c.holders.call(
            [&] { c.objects.domain->getDefUserandGroup(token_for(c.ask), defaults.out()); },
            defaults);
        return c.values.same_ptr(2, "defaults", defaults.ptr());
      });
  add<SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
      SM_MIT_ERROR>(t, I, 10, "deleteAllNEUserUnderNEEx", {"token", "ne"}, [](Call_Context &c) {
    c.objects.domain->deleteAllNEUserUnderNEEx(token_for(c.ask), c.values.in<SecurityObject>(2));
    return std::string();
  });
  add<SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
      SM_MIT_ERROR>(t, I, 11, "deleteAllNEUserOfNE", {"token", "ne"}, [](Call_Context &c) {
    c.objects.domain->deleteAllNEUserOfNE(token_for(c.ask), c.values.in<SecurityObject>(2));
    return std::string();
  });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR>(
      t, I, 12, "getTipOfPwdWillExpire", {"token"}, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.domain->getTipOfPwdWillExpire(token_for(c.ask)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(
      t, I, 13, "getPwdPolicy", {"token", "policies"}, [](Call_Context &c) {
        PolicyPairSeq_var policies;
        c.holders.call([&] { c.objects.domain->getPwdPolicy(token_for(c.ask), policies.out()); },
                       policies);
        return c.values.same_ptr(2, "policies", policies.ptr());
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(
      t, I, 14, "updateNEVersion", {"token", "soOID", "neType"}, [](Call_Context &c) {
        const Values &v = c.values;
        return v.same(R, "result",
                      c.objects.domain->updateNEVersion(token_for(c.ask), v.text(2),
                                                        v.in<SecurityStaticType>(3)));
      });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(
      t, I, 15, "deleteSubRes", {"token", "soOID", "subResOIDs"}, [](Call_Context &c) {
        c.objects.domain->deleteSubRes(token_for(c.ask), c.values.text(2),
                                       c.values.in<Norvcommon::StringSeq>(3));
        return std::string();
      });
}

void add_static_type_managers(std::vector<Operation_Case> &t) {
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_ACCESSID,
      SM_DB_ERROR>(t, static_type_manager, 1, "updateFilter", {"token", "staticTypes"},
                   [](Call_Context &c) {
                     c.objects.static_types->updateFilter(token_for(c.ask),
                                                          c.values.in<StaticTypeSeq>(2));
                     return std::string();
                   });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_ACCESSID,
      SM_DB_ERROR>(t, static_type_manager, 2, "updateFilterEx", {"token", "mode", "staticTypes"},
                   [](Call_Context &c) {
                     c.objects.static_types->updateFilterEx(token_for(c.ask),
                                                            c.values.in<CORBA::Long>(2),
                                                            c.values.in<StaticTypeSeq>(3));
                     return std::string();
                   });
  add<SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(
      t, static_type_view_manager, 1, "refreshStaticTypeViewCache", {"token"},
      [](Call_Context &c) {
        c.objects.static_type_views->refreshStaticTypeViewCache(token_for(c.ask));
        return std::string();
      });
}

std::vector<Operation_Case> build_operation_cases() {
  std::vector<Operation_Case> t;
  add_session_manager(t);
  add_access_manager(t);
  add_user_manager(t);
  add_user_group_manager(t);
  add_domain_manager(t);
  add_static_type_managers(t);
  return t;
}

template <class P>
std::string narrowed(CORBA::ORB_ptr orb, const Reference_Server &server, const char *name,
                     typename P::_var_type &target) {
  CORBA::Object_var obj = orb->string_to_object(server.ior(name).c_str());
  target = P::_narrow(obj.in());
  return CORBA::is_nil(target.in()) ? std::string(name) + " did not narrow; " : "";
}

}  // namespace

std::string Service_Objects::resolve(CORBA::ORB_ptr orb, const Reference_Server &server) {
  return narrowed<ProductSessionManager>(orb, server, "ProductSessionManager", session) +
         narrowed<AccessManager>(orb, server, "AccessManager", access) +
         narrowed<ProductUserManager>(orb, server, "ProductUserManager", users) +
         narrowed<ProductUserGroupManager>(orb, server, "ProductUserGroupManager", groups) +
         narrowed<ProductDomainManager>(orb, server, "ProductDomainManager", domain) +
         narrowed<StaticTypeManager>(orb, server, "StaticTypeManager", static_types) +
         narrowed<StaticTypeViewManager>(orb, server, "StaticTypeViewManager",
                                         static_type_views);
}

const char *Values::text(std::uint32_t position) const {
  static std::mutex lock;
  static std::map<std::uint32_t, std::string> built;
  const std::uint32_t s = at(position);
  std::lock_guard<std::mutex> guard(lock);
  auto it = built.find(s);
  if (it == built.end()) it = built.emplace(s, sm_service::text_value(s)).first;
  return it->second.c_str();
}

const wchar_t *Values::wide(std::uint32_t position) const {
  static std::mutex lock;
  static std::map<std::uint32_t, std::wstring> built;
  const std::uint32_t s = at(position);
  std::lock_guard<std::mutex> guard(lock);
  auto it = built.find(s);
  if (it == built.end()) it = built.emplace(s, sm_service::wide_text_value(s)).first;
  return it->second.c_str();
}

std::string Values::same_text(std::uint32_t position, const char *what,
                              const char *actual) const {
  if (!actual) return std::string(what) + " is null";
  return std::string(text(position)) == actual ? "" : std::string(what) + " (text differs)";
}

Norvsm::SecurityToken token_for(const Ask &a) {
  return a.answers() ? valid() : token(sm_service::raise_request(a.exception));
}

Norvsm::UserName user_for(const Values &v, std::uint32_t position, const Ask &a) {
  if (a.answers()) return v.in<Norvsm::UserName>(position);
  const std::string request = sm_service::raise_request(a.exception);
  const std::wstring wide(request.begin(), request.end());
  Norvsm::UserName u;
  u.name = wide.c_str();
  return u;
}

std::string text_for(const Values &v, std::uint32_t position, const Ask &a) {
  return a.answers() ? std::string(v.text(position)) : sm_service::raise_request(a.exception);
}

std::wstring wide_for(const Values &v, std::uint32_t position, const Ask &a) {
  if (a.answers()) return v.wide(position);
  const std::string request = sm_service::raise_request(a.exception);
  return std::wstring(request.begin(), request.end());
}

CORBA::ULong number_for(const Values &v, std::uint32_t position, const Ask &a) {
  return a.answers() ? v.in<CORBA::ULong>(position) : static_cast<CORBA::ULong>(a.raise_index + 1);
}

std::string Operation_Case::label() const {
  return std::string(sm_service::interface_name(interface)) + "_" + name;
}

const std::vector<Operation_Case> &operation_cases() {
  static const std::vector<Operation_Case> cases = build_operation_cases();
  return cases;
}

std::string run(const Operation_Case &op, Service_Objects &objects, int raise_index) {
  const Values values(op.interface, op.operation);
  Ask ask;
  if (raise_index >= 0) {
    ask.raise_index = raise_index;
    ask.exception = op.raises.at(static_cast<std::size_t>(raise_index)).name;
  }
  Holders holders;
  Call_Context context{objects, values, ask, holders};
  if (ask.answers()) {
    try {
      return op.call(context);
    } catch (const CORBA::Exception &e) {
      return "raised " + describe_call_exception(e);
    }
  }
  std::string outcome =
      op.raises[static_cast<std::size_t>(raise_index)].expect([&] { return op.call(context); });
  if (!holders.null_after_raise)
    outcome += (outcome.empty() ? "" : "; ") + std::string("an out holder is not null after it");
  return outcome;
}

std::string describe_mismatch(CORBA::ULong minor) {
  if (!sm_service::is_mismatch_minor(minor)) return "minor " + std::to_string(minor);
  const std::uint32_t s = sm_service::mismatch_slot(minor);
  const std::uint32_t position = sm_service::slot_position(s);
  for (const Operation_Case &op : operation_cases()) {
    if (op.interface != sm_service::slot_interface(s) ||
        op.operation != sm_service::slot_operation(s))
      continue;
    std::string text = std::string(sm_service::interface_name(op.interface)) + "::" + op.name +
                       " argument " + std::to_string(position);
    if (position >= 1 && position <= op.parameters.size())
      text += std::string(" (") + op.parameters[position - 1] + ")";
    return text;
  }
  return "unknown slot " + std::to_string(s);
}

std::string describe_call_exception(const CORBA::Exception &e) {
  if (const CORBA::BAD_PARAM *b = CORBA::BAD_PARAM::_downcast(&e))
    if (sm_service::is_mismatch_minor(b->minor()))
      return "BAD_PARAM: the server refused " + describe_mismatch(b->minor());
  return describe(e);
}

}  // namespace sm_test
