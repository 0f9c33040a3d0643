#include "service_calls.h"

#include "Idl_Operations.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace sm_test {

std::string all(std::initializer_list<std::string> differences) {
  std::string joined;
  for (const std::string &d : differences)
    if (!d.empty()) joined += (joined.empty() ? "" : "; ") + d;
  return joined;
}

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

// One entry for the operation Op as the IDL declares it (its name, position,
// parameters and raises list, Idl_Operations.h); `call` makes the call.
template <class Op, class F, class... E>
void add_entry(std::vector<Operation_Case> &table, std::uint32_t interface,
               F call, sm_idl::list<E...>) {
  std::vector<Raise_Case> raises;
  std::uint32_t index = 0;
  (raises.push_back(raise_case<E>(sm_service::slot(
       interface, Op::index, sm_service::exception_position(index++)))),
   ...);
  (void)index;
  table.push_back(
      {interface, Op::index, Op::name,
       std::vector<const char *>(Op::parameters.begin(), Op::parameters.end()),
       std::move(raises),
       std::function<std::string(Call_Context &)>(std::move(call))});
}
template <class Op, class F>
void add(std::vector<Operation_Case> &table, std::uint32_t interface, F call) {
  add_entry<Op>(table, interface, std::move(call), typename Op::raises());
}

// login answers with the valid token, not with a drawn one.
std::string same_token(const char *what, const SecurityToken *actual) {
  if (!actual) return std::string(what) + " is null";
  return sm_judge::first_difference(valid(), *actual, what);
}

void add_session_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = session_manager;
  add<sm_idl::ProductSessionManager::logout>(t, I, [](Call_Context &c) {
    c.objects.session->logout(token_for(c.ask));
    return std::string();
  });
  add<sm_idl::ProductSessionManager::login>(t, I, [](Call_Context &c) {
    SecurityToken_var r = c.objects.session->login(
        user_for(c.values, 1, c.ask), c.values.in<PasswordString>(2), c.values.text(3));
    return same_token("result", r.ptr());
  });
  add<sm_idl::ProductSessionManager::loginByClientType>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        SecurityToken_var r = c.objects.session->loginByClientType(
            user_for(v, 1, c.ask), v.in<PasswordString>(2), v.text(3), v.in<CORBA::Short>(4));
        return v.same_ptr(R, "result", r.ptr());
      });
  add<sm_idl::ProductSessionManager::getAllLoginSessions>(
      t, I, [](Call_Context &c) {
        LoginSessionsSeq_var r = c.objects.session->getAllLoginSessions(token_for(c.ask));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<sm_idl::ProductSessionManager::getUserLoginSessions>(
      t, I, [](Call_Context &c) {
        LoginSessionsSeq_var r = c.objects.session->getUserLoginSessions(
            token_for(c.ask), c.values.in<UserName>(2));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<sm_idl::ProductSessionManager::getSession>(t, I, [](Call_Context &c) {
    SecuritySession_var r = c.objects.session->getSession(token_for(c.ask));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::ProductSessionManager::getSystemMode>(t, I, [](Call_Context &c) {
    return c.values.same(R, "result",
                         c.objects.session->getSystemMode(token_for(c.ask)));
  });
  add<sm_idl::ProductSessionManager::getSessionMode>(t, I, [](Call_Context &c) {
    return c.values.same(R, "result",
                         c.objects.session->getSessionMode(token_for(c.ask)));
  });
  add<sm_idl::ProductSessionManager::getSessionByRemoteIP>(
      t, I, [](Call_Context &c) {
        LoginSessionsSeq_var r = c.objects.session->getSessionByRemoteIP(
            token_for(c.ask), c.values.text(2));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<sm_idl::ProductSessionManager::validatePasswd>(
      t, I, [](Call_Context &c) {
        c.objects.session->validatePasswd(token_for(c.ask), c.values.in<UserName>(2),
                                          c.values.in<PasswordString>(3));
        return std::string();
      });
  add<sm_idl::ProductSessionManager::unlockTerminal>(
      t, I, [](Call_Context &c) {
        c.objects.session->unlockTerminal(token_for(c.ask), c.values.in<UserName>(2),
                                          c.values.in<PasswordString>(3));
        return std::string();
      });
  add<sm_idl::ProductSessionManager::getLoginRec>(t, I, [](Call_Context &c) {
    LoginRecSeq_var r = c.objects.session->getLoginRec(token_for(c.ask));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::ProductSessionManager::checkToken>(t, I, [](Call_Context &c) {
    c.objects.session->checkToken(token_for(c.ask));
    return std::string();
  });
  add<sm_idl::ProductSessionManager::
          getServiceToken>(t, I, [](Call_Context &c) {
    const Values &v = c.values;
    SecurityToken_var token;
    CORBA::Short r = 0;
    c.holders.call(
        [&] {
          r = c.objects.session->getServiceToken(
              text_for(v, 1, c.ask).c_str(), v.text(2), v.text(3), token.out());
        },
        token);
    return all({v.same(R, "result", r), v.same_ptr(4, "token", token.ptr())});
  });
  add<sm_idl::ProductSessionManager::isServiceToken>(t, I, [](Call_Context &c) {
    CORBA::Short type = 0;
    c.objects.session->isServiceToken(token_for(c.ask), type);
    return c.values.same(2, "serviceType", type);
  });
  add<sm_idl::ProductSessionManager::neLogin>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::ProductSessionManager::neLoginByClientType>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::ProductSessionManager::neLogout>(t, I, [](Call_Context &c) {
    c.objects.session->neLogout(token_for(c.ask));
    return std::string();
  });
  add<sm_idl::ProductSessionManager::assignedLogin>(t, I, [](Call_Context &c) {
    const Values &v = c.values;
    SecurityToken_var r = c.objects.session->assignedLogin(
        user_for(v, 1, c.ask), v.in<PasswordString>(2), v.text(3));
    return v.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::ProductSessionManager::assignedLogout>(t, I, [](Call_Context &c) {
    c.objects.session->assignedLogout(token_for(c.ask));
    return std::string();
  });
  add<sm_idl::ProductSessionManager::neLoginBySRan>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::AccessManager::checkAccess>(t, I, [](Call_Context &c) {
    CheckingResults_var r = c.objects.access->checkAccess(
        token_for(c.ask), c.values.in<AccessInfoSeq>(2));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::AccessManager::checkCombinedAccess>(
      t, I, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.access->checkCombinedAccess(
                                 token_for(c.ask), c.values.in<AccessInfoSeq>(2)));
      });
  add<sm_idl::AccessManager::enableStaticFilter>(t, I, [](Call_Context &c) {
    return c.values.same(
        R, "result", c.objects.access->enableStaticFilter(token_for(c.ask)));
  });
  add<sm_idl::AccessManager::disableStaticFilter>(t, I, [](Call_Context &c) {
    return c.values.same(
        R, "result", c.objects.access->disableStaticFilter(token_for(c.ask)));
  });
  add<sm_idl::AccessManager::checkUserAccess>(t, I, [](Call_Context &c) {
    CheckingResults_var r = c.objects.access->checkUserAccess(
        wide_for(c.values, 1, c.ask).c_str(), c.values.in<AccessInfoSeq>(2));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::AccessManager::checkSubResAccess>(t, I, [](Call_Context &c) {
    const Values &v = c.values;
    CheckingResults_var r = c.objects.access->checkSubResAccess(
        token_for(c.ask), v.text(2), v.wide(3), v.in<SubResAccInfoSeq>(4));
    return v.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::AccessManager::checkAccessByUserID>(t, I, [](Call_Context &c) {
    CheckingResults_var r = c.objects.access->checkAccessByUserID(
        number_for(c.values, 1, c.ask), c.values.in<AccessInfoSeq>(2));
    return c.values.same_ptr(R, "result", r.ptr());
  });
}

void add_user_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = user_manager;
  add<sm_idl::ProductUserManager::getUserEPassword>(
      t, I, [](Call_Context &c) {
        PasswordString_var password;
        c.holders.call(
            [&] {
              c.objects.users->getUserEPassword(token_for(c.ask), c.values.in<UserName>(2),
                                                password.out());
            },
            password);
        return c.values.same_ptr(3, "password", password.ptr());
      });
  add<sm_idl::ProductUserManager::createUser>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        CORBA::Long userid = 0;
        const CORBA::Long r = c.objects.users->createUser(
            token_for(c.ask), v.in<UserAccount>(2), v.in<PasswordString>(3), userid);
        return all({v.same(R, "result", r), v.same(4, "userid", userid)});
      });
  add<sm_idl::ProductUserManager::deleteUser>(t, I, [](Call_Context &c) {
    c.objects.users->deleteUser(token_for(c.ask), c.values.in<UserNameSeq>(2));
    return std::string();
  });
  add<sm_idl::ProductUserManager::setUserDesc>(t, I, [](Call_Context &c) {
    c.objects.users->setUserDesc(token_for(c.ask), c.values.in<UserName>(2),
                                 c.values.wide(3));
    return std::string();
  });
  add<sm_idl::ProductUserManager::changePassword>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->changePassword(token_for(c.ask), v.in<UserName>(2),
                                        v.in<PasswordString>(3), v.in<PasswordString>(4));
        return std::string();
      });
  add<sm_idl::ProductUserManager::modifyPassword>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->modifyPassword(token_for(c.ask), v.text(2), v.in<UserName>(3),
                                        v.in<PasswordString>(4), v.in<PasswordString>(5));
        return std::string();
      });
  add<sm_idl::ProductUserManager::resetPassword>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->resetPassword(token_for(c.ask), v.in<UserName>(2),
                                       v.in<PasswordString>(3), v.in<CORBA::Boolean>(4));
        return std::string();
      });
  add<sm_idl::ProductUserManager::setUserValidLoginDurations>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->setUserValidLoginDurations(token_for(c.ask), v.in<UserName>(2),
                                                    v.in<LoginDurationSeq>(3),
                                                    v.in<CORBA::Boolean>(4));
        return std::string();
      });
  add<sm_idl::ProductUserManager::setAccountValidity>(
      t, I, [](Call_Context &c) {
        c.objects.users->setAccountValidity(token_for(c.ask),
                                            c.values.in<UserName>(2),
                                            c.values.in<CORBA::Boolean>(3));
        return std::string();
      });
  add<sm_idl::ProductUserManager::setUserInactivePolicy>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->setUserInactivePolicy(token_for(c.ask), v.in<UserName>(2),
                                               v.in<CORBA::Boolean>(3), v.in<CORBA::Long>(4));
        return std::string();
      });
  add<sm_idl::ProductUserManager::loadAllUsers>(
      t, I, [](Call_Context &c) {
        UserAccountSeq_var accounts;
        c.holders.call(
            [&] {
              c.objects.users->loadAllUsers(token_for(c.ask), c.values.in<CORBA::Boolean>(2),
                                            accounts.out());
            },
            accounts);
        return c.values.same_ptr(3, "accounts", accounts.ptr());
      });
  add<sm_idl::ProductUserManager::setPwdValidDays>(t, I, [](Call_Context &c) {
    c.objects.users->setPwdValidDays(token_for(c.ask), c.values.in<UserName>(2),
                                     c.values.in<CORBA::Short>(3));
    return std::string();
  });
  add<sm_idl::ProductUserManager::setPwdStatus>(t, I, [](Call_Context &c) {
    c.objects.users->setPwdStatus(token_for(c.ask), c.values.in<UserName>(2),
                                  c.values.in<CORBA::Short>(3));
    return std::string();
  });
  add<sm_idl::ProductUserManager::getAllUsers>(t, I, [](Call_Context &c) {
    UserNameSeq_var r = c.objects.users->getAllUsers(token_for(c.ask));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::ProductUserManager::getAllGroupsOfUser>(
      t, I, [](Call_Context &c) {
        UserGroupNameSeq_var r =
            c.objects.users->getAllGroupsOfUser(token_for(c.ask), c.values.in<UserName>(2));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<sm_idl::ProductUserManager::forceChangePassword>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->forceChangePassword(token_for(c.ask), v.in<UserName>(2),
                                             v.in<PasswordString>(3), v.in<PasswordString>(4));
        return std::string();
      });
  add<sm_idl::ProductUserManager::getAllUserGroups>(t, I, [](Call_Context &c) {
    UserGroupNameSeq_var r = c.objects.users->getAllUserGroups(
        token_for(c.ask), c.values.in<UserName>(2));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::ProductUserManager::getAccountInfo>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::ProductUserManager::allocateGroups>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->allocateGroups(token_for(c.ask), v.in<CORBA::Long>(2),
                                        v.in<UserGroupNameSeq>(3), v.in<UserGroupNameSeq>(4));
        return std::string();
      });
  add<sm_idl::ProductUserManager::isInAdmins>(
      t, I, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.users->isInAdmins(token_for(c.ask), c.values.wide(2)));
      });
  add<sm_idl::ProductUserManager::getSOByUserAndOp>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::ProductUserManager::getUserCheckSum>(
      t, I, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.users->getUserCheckSum(token_for(c.ask),
                                                              c.values.in<UserName>(2)));
      });
  add<sm_idl::ProductUserManager::allocateUserSubResAccess>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.users->allocateUserSubResAccess(token_for(c.ask), v.in<UserName>(2),
                                                  v.text(3), v.in<SubResAccInfoSeq>(4),
                                                  v.in<SubResAccInfoSeq>(5));
        return std::string();
      });
  add<sm_idl::ProductUserManager::copySubResAccess>(
      t, I, [](Call_Context &c) {
        c.objects.users->copySubResAccess(token_for(c.ask), c.values.in<UserName>(2),
                                          c.values.in<CopySubResAccInfoSeq>(3));
        return std::string();
      });
  add<sm_idl::ProductUserManager::queryUserSubRes>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::ProductUserManager::isInAdminGroups>(
      t, I, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.users->isInAdminGroups(token_for(c.ask),
                                                              c.values.in<UserName>(2)));
      });
  add<sm_idl::ProductUserManager::getAdminID>(t, I, [](Call_Context &c) {
    return c.values.same(R, "result", c.objects.users->getAdminID(token_for(c.ask)));
  });
}

void add_user_group_manager(std::vector<Operation_Case> &t) {
  const std::uint32_t I = user_group_manager;
  add<sm_idl::ProductUserGroupManager::getUserGroupsBy>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        UserGroupNameSeq_var r = c.objects.groups->getUserGroupsBy(
            token_for(c.ask), v.in<CommonNameSeq>(2), v.in<AccessInfoSeq>(3),
            v.in<UserGroupNameSeq>(4));
        return v.same_ptr(R, "result", r.ptr());
      });
  add<sm_idl::ProductUserGroupManager::grantAccess>(
      t, I, [](Call_Context &c) {
        c.objects.groups->grantAccess(token_for(c.ask), c.values.in<UserGroupNameSeq>(2),
                                      c.values.in<AuthInfoSeqSeq>(3));
        return std::string();
      });
  add<sm_idl::ProductUserGroupManager::registerPolicy>(
      t, I, [](Call_Context &c) {
        c.objects.groups->registerPolicy(token_for(c.ask), c.values.in<UserGroupName>(2),
                                         c.values.in<AccessPolicySeq>(3));
        return std::string();
      });
  add<sm_idl::ProductUserGroupManager::getAllUserGroups>(
      t, I, [](Call_Context &c) {
        UserGroupNameSeq_var r = c.objects.groups->getAllUserGroups(token_for(c.ask));
        return c.values.same_ptr(R, "result", r.ptr());
      });
  add<sm_idl::ProductUserGroupManager::allocateGroupSubResAccess>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        c.objects.groups->allocateGroupSubResAccess(token_for(c.ask), v.in<UserGroupName>(2),
                                                    v.text(3), v.in<SubResAccInfoSeq>(4),
                                                    v.in<SubResAccInfoSeq>(5));
        return std::string();
      });
  add<sm_idl::ProductUserGroupManager::queryGroupSubRes>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::ProductDomainManager::getManagedSONew>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        CORBA::Long cursor = v.in<CORBA::Long>(2);
        CORBA::LongLong total = 0;
        const CORBA::Long r = c.objects.domain->getManagedSONew(token_for(c.ask), cursor, total);
        return all({v.same(R, "result", r),
                    v.same(sm_service::inout_reply_position(2), "cursor", cursor),
                    v.same(3, "total", total)});
      });
  add<sm_idl::ProductDomainManager::getIterNextSOIDs>(
      t, I, [](Call_Context &c) {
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
  add<sm_idl::ProductDomainManager::getSecurityObjectsNew>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        CORBA::LongLong iterator = 0;
        const CORBA::Long r = c.objects.domain->getSecurityObjectsNew(
            token_for(c.ask), v.in<SOSeq>(2), v.in<SecurityObject>(3), iterator);
        return all({v.same(R, "result", r), v.same(4, "iterator", iterator)});
      });
  add<sm_idl::ProductDomainManager::getAllMOs>(
      t, I, [](Call_Context &c) {
        SecurityOjbectRelSeq_var relations;
        c.holders.call([&] { c.objects.domain->getAllMOs(token_for(c.ask), relations.out()); },
                       relations);
        return c.values.same_ptr(2, "relations", relations.ptr());
      });
  add<sm_idl::ProductDomainManager::queryNEUserType>(t, I, [](Call_Context &c) {
    NEUserTypeInfoSeq_var r =
        c.objects.domain->queryNEUserType(token_for(c.ask));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::ProductDomainManager::queryNEUserPolicy>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        // Each starts as the opposite of its expected value.
        CORBA::Boolean same_as_user = !v.in<CORBA::Boolean>(2);
        CORBA::Boolean one_to_one = !v.in<CORBA::Boolean>(3);
        c.objects.domain->queryNEUserPolicy(token_for(c.ask), same_as_user, one_to_one);
        return all({v.same(2, "sameAsUser", same_as_user), v.same(3, "oneToOne", one_to_one)});
      });
  add<sm_idl::ProductDomainManager::getAccessBySO>(t, I, [](Call_Context &c) {
    AuthInfoSeq_var r = c.objects.domain->getAccessBySO(token_for(c.ask),
                                                        c.values.in<SOSeq>(2));
    return c.values.same_ptr(R, "result", r.ptr());
  });
  add<sm_idl::ProductDomainManager::getAccessAndGroupRel>(
      t, I, [](Call_Context &c) {
        AuthInfoSeq_var relations;
        c.holders.call(
            [&] { c.objects.domain->getAccessAndGroupRel(token_for(c.ask), relations.out()); },
            relations);
        return c.values.same_ptr(2, "relations", relations.ptr());
      });
  add<sm_idl::ProductDomainManager::getDefUserandGroup>(
      t, I, [](Call_Context &c) {
        defUserandGroup_var defaults;
        c.holders.call(
            [&] { c.objects.domain->getDefUserandGroup(token_for(c.ask), defaults.out()); },
            defaults);
        return c.values.same_ptr(2, "defaults", defaults.ptr());
      });
  add<sm_idl::ProductDomainManager::deleteAllNEUserUnderNEEx>(
      t, I, [](Call_Context &c) {
        c.objects.domain->deleteAllNEUserUnderNEEx(
            token_for(c.ask), c.values.in<SecurityObject>(2));
        return std::string();
      });
  add<sm_idl::ProductDomainManager::deleteAllNEUserOfNE>(
      t, I, [](Call_Context &c) {
        c.objects.domain->deleteAllNEUserOfNE(token_for(c.ask),
                                              c.values.in<SecurityObject>(2));
        return std::string();
      });
  add<sm_idl::ProductDomainManager::getTipOfPwdWillExpire>(
      t, I, [](Call_Context &c) {
        return c.values.same(R, "result",
                             c.objects.domain->getTipOfPwdWillExpire(token_for(c.ask)));
      });
  add<sm_idl::ProductDomainManager::getPwdPolicy>(
      t, I, [](Call_Context &c) {
        PolicyPairSeq_var policies;
        c.holders.call([&] { c.objects.domain->getPwdPolicy(token_for(c.ask), policies.out()); },
                       policies);
        return c.values.same_ptr(2, "policies", policies.ptr());
      });
  add<sm_idl::ProductDomainManager::updateNEVersion>(
      t, I, [](Call_Context &c) {
        const Values &v = c.values;
        return v.same(R, "result",
                      c.objects.domain->updateNEVersion(token_for(c.ask), v.text(2),
                                                        v.in<SecurityStaticType>(3)));
      });
  add<sm_idl::ProductDomainManager::deleteSubRes>(t, I, [](Call_Context &c) {
    c.objects.domain->deleteSubRes(token_for(c.ask), c.values.text(2),
                                   c.values.in<Norvcommon::StringSeq>(3));
    return std::string();
  });
}

void add_static_type_managers(std::vector<Operation_Case> &t) {
  add<sm_idl::StaticTypeManager::updateFilter>(
      t, static_type_manager, [](Call_Context &c) {
        c.objects.static_types->updateFilter(token_for(c.ask),
                                             c.values.in<StaticTypeSeq>(2));
        return std::string();
      });
  add<sm_idl::StaticTypeManager::updateFilterEx>(
      t, static_type_manager, [](Call_Context &c) {
        c.objects.static_types->updateFilterEx(token_for(c.ask),
                                               c.values.in<CORBA::Long>(2),
                                               c.values.in<StaticTypeSeq>(3));
        return std::string();
      });
  add<sm_idl::StaticTypeViewManager::refreshStaticTypeViewCache>(
      t, static_type_view_manager, [](Call_Context &c) {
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
