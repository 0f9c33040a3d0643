#include "Servants.h"

#include "Bench_Mode.h"
#include "Service_Call.h"

namespace sm_reference {
namespace {

using namespace Norvsm;

template <std::uint32_t Operation>
using Call = Service_Call<sm_service::user_manager, Operation>;

constexpr std::uint32_t R = sm_service::result_position;

}  // namespace
}  // namespace sm_reference

namespace sm_servants {

using namespace sm_reference;

void ProductUserManager_impl::getUserEPassword(const SecurityToken &token, const UserName &user,
                                               PasswordString_out password) {
  const Call<1> c("getUserEPassword");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_MIT_ERROR>(token);
  c.check<2>("user", user);
  password = c.new_value<3, PasswordString>();
}

CORBA::Long ProductUserManager_impl::createUser(const SecurityToken &token,
                                                const UserAccount &account,
                                                const PasswordString &password,
                                                CORBA::Long &userid) {
  if (const auto n = bench_request(token)) {
    bench_expect(Call<2>::at<3>, "createUser", "the password's length", *n, password.length());
    userid = account.userid;
    return static_cast<CORBA::Long>(password.length());
  }
  const Call<2> c("createUser");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_EXIST_USER,
                 SM_INVALID_DURATION, SM_INVALID_DATE, SM_INVALID_NAME, SM_MIT_ERROR,
                 SM_EXTERNAL_FAIL, Norvsm::BAD_PARAM, SM_PWD_INDIC, SM_WRONG_PASSWORD,
                 SM_DB_ERROR, SM_USER_POLICY_CHECK_ERR, SM_PWD_POLICY_CHECK_ERR,
                 SM_SMUSER_BEEN_DELETED>(token);
  c.check<2>("account", account);
  c.check<3>("password", password);
  userid = c.value<4, CORBA::Long>();
  return c.value<R, CORBA::Long>();
}

void ProductUserManager_impl::deleteUser(const SecurityToken &token, const UserNameSeq &users) {
  if (const auto n = bench_request(token)) {
    bench_expect(Call<3>::at<2>, "deleteUser", "the count of names", *n, users.length());
    return;
  }
  const Call<3> c("deleteUser");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_NOT_IDLE_USER, SM_MIT_ERROR, SM_EXTERNAL_FAIL, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("users", users);
}

void ProductUserManager_impl::setUserDesc(const SecurityToken &token, const UserName &user,
                                          const CORBA::WChar *description) {
  const Call<4> c("setUserDesc");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_MIT_ERROR, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check_wide<3>("description", description);
}

void ProductUserManager_impl::changePassword(const SecurityToken &token, const UserName &user,
                                             const PasswordString &oldPassword,
                                             const PasswordString &newPassword) {
  const Call<5> c("changePassword");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_WRONG_PASSWORD, SM_MIT_ERROR, SM_PASSWORD_USED, SM_PWD_INDIC, SM_DB_ERROR,
                 SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check<3>("oldPassword", oldPassword);
  c.check<4>("newPassword", newPassword);
}

void ProductUserManager_impl::modifyPassword(const SecurityToken &token, const char *remoteIP,
                                             const UserName &user,
                                             const PasswordString &oldPassword,
                                             const PasswordString &newPassword) {
  const Call<6> c("modifyPassword");
  c.select_token<1, SM_INVALID_TOKEN, SM_UNKNOWN_USER, SM_WRONG_PASSWORD, SM_MIT_ERROR,
                 SM_PASSWORD_USED, SM_EXCEED_RIGHT, SM_FORBIT_CHANGE, SM_NOTREACH_MINVALIDDAY,
                 SM_PWD_INDIC, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT>(
      token);
  c.check_text<2>("remoteIP", remoteIP);
  c.check<3>("user", user);
  c.check<4>("oldPassword", oldPassword);
  c.check<5>("newPassword", newPassword);
}

void ProductUserManager_impl::resetPassword(const SecurityToken &token, const UserName &user,
                                            const PasswordString &password,
                                            CORBA::Boolean mustChange) {
  const Call<7> c("resetPassword");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_MIT_ERROR, SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_NOT_IDLE_USER, SM_PWD_INDIC,
                 SM_WRONG_PASSWORD, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR,
                 SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check<3>("password", password);
  c.check<4>("mustChange", mustChange);
}

void ProductUserManager_impl::setUserValidLoginDurations(const SecurityToken &token,
                                                         const UserName &user,
                                                         const LoginDurationSeq &durations,
                                                         CORBA::Boolean enable) {
  const Call<8> c("setUserValidLoginDurations");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_INVALID_DURATION,
                 SM_MIT_ERROR, SM_USER_LOCKED, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check<3>("durations", durations);
  c.check<4>("enable", enable);
}

void ProductUserManager_impl::setAccountValidity(const SecurityToken &token, const UserName &user,
                                                 CORBA::Boolean valid) {
  const Call<9> c("setAccountValidity");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_MIT_ERROR, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check<3>("valid", valid);
}

void ProductUserManager_impl::setUserInactivePolicy(const SecurityToken &token,
                                                    const UserName &user, CORBA::Boolean enable,
                                                    CORBA::Long inactiveDays) {
  const Call<10> c("setUserInactivePolicy");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_MIT_ERROR, Norvsm::BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check<3>("enable", enable);
  c.check<4>("inactiveDays", inactiveDays);
}

void ProductUserManager_impl::loadAllUsers(const SecurityToken &token, CORBA::Boolean withDetails,
                                           UserAccountSeq_out accounts) {
  if (const auto n = bench_request(token)) {
    accounts = bench_accounts(*n);
    return;
  }
  const Call<11> c("loadAllUsers");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR,
                 SM_MIT_ERROR>(token);
  c.check<2>("withDetails", withDetails);
  accounts = c.new_value<3, UserAccountSeq>();
}

void ProductUserManager_impl::setPwdValidDays(const SecurityToken &token, const UserName &user,
                                              CORBA::Short days) {
  const Call<12> c("setPwdValidDays");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_MIT_ERROR, Norvsm::BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check<3>("days", days);
}

void ProductUserManager_impl::setPwdStatus(const SecurityToken &token, const UserName &user,
                                           CORBA::Short status) {
  const Call<13> c("setPwdStatus");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_MIT_ERROR, SM_NOT_IDLE_USER, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("user", user);
  c.check<3>("status", status);
}

UserNameSeq *ProductUserManager_impl::getAllUsers(const SecurityToken &token) {
  const Call<14> c("getAllUsers");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR>(token);
  return c.new_value<R, UserNameSeq>();
}

UserGroupNameSeq *ProductUserManager_impl::getAllGroupsOfUser(const SecurityToken &token,
                                                              const UserName &user) {
  const Call<15> c("getAllGroupsOfUser");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR, SM_UNKNOWN_USER>(token);
  c.check<2>("user", user);
  return c.new_value<R, UserGroupNameSeq>();
}

void ProductUserManager_impl::forceChangePassword(const SecurityToken &token,
                                                  const UserName &user,
                                                  const PasswordString &oldPassword,
                                                  const PasswordString &newPassword) {
  const Call<16> c("forceChangePassword");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                 SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_WRONG_PASSWORD, SM_NOTREACH_MINVALIDDAY,
                 SM_PWD_INDIC, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR>(token);
  c.check<2>("user", user);
  c.check<3>("oldPassword", oldPassword);
  c.check<4>("newPassword", newPassword);
}

UserGroupNameSeq *ProductUserManager_impl::getAllUserGroups(const SecurityToken &token,
                                                            const UserName &user) {
  const Call<17> c("getAllUserGroups");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_MIT_ERROR,
                 SM_UNKNOWN_USER>(token);
  c.check<2>("user", user);
  return c.new_value<R, UserGroupNameSeq>();
}

void ProductUserManager_impl::getAccountInfo(const SecurityToken &token, const UserName &user,
                                             CORBA::Boolean withDurations,
                                             CORBA::Boolean &online, UserAccount_out account) {
  const Call<18> c("getAccountInfo");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_MIT_ERROR>(token);
  c.check<2>("user", user);
  c.check<3>("withDurations", withDurations);
  online = c.value<4, CORBA::Boolean>();
  account = c.new_value<5, UserAccount>();
}

void ProductUserManager_impl::allocateGroups(const SecurityToken &token, CORBA::Long userid,
                                             const UserGroupNameSeq &addGroups,
                                             const UserGroupNameSeq &removeGroups) {
  const Call<19> c("allocateGroups");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
                 SM_UNKNOWN_USER, SM_MIT_ERROR, SM_SMGROUPRIGHT_RESTRICT>(token);
  c.check<2>("userid", userid);
  c.check<3>("addGroups", addGroups);
  c.check<4>("removeGroups", removeGroups);
}

CORBA::Boolean ProductUserManager_impl::isInAdmins(const SecurityToken &token,
                                                   const CORBA::WChar *user) {
  const Call<20> c("isInAdmins");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER>(token);
  c.check_wide<2>("user", user);
  return c.value<R, CORBA::Boolean>();
}

void ProductUserManager_impl::getSOByUserAndOp(const SecurityToken &token, const UserName &user,
                                               const SecurityStaticType &operation,
                                               Norvcommon::StringSeq_out soOIDs) {
  const Call<21> c("getSOByUserAndOp");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                 SM_UNKNOWN_SO_CLASS_ACCESSID, SM_UNKNOWN_GROUP, SM_MIT_ERROR>(token);
  c.check<2>("user", user);
  c.check<3>("operation", operation);
  soOIDs = c.new_value<4, Norvcommon::StringSeq>();
}

CORBA::ULong ProductUserManager_impl::getUserCheckSum(const SecurityToken &token,
                                                      const UserName &user) {
  const Call<22> c("getUserCheckSum");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER>(token);
  c.check<2>("user", user);
  return c.value<R, CORBA::ULong>();
}

void ProductUserManager_impl::allocateUserSubResAccess(const SecurityToken &token,
                                                       const UserName &user, const char *soOID,
                                                       const SubResAccInfoSeq &granted,
                                                       const SubResAccInfoSeq &revoked) {
  const Call<23> c("allocateUserSubResAccess");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_USER,
                 SM_UNKNOWN_GROUP, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(token);
  c.check<2>("user", user);
  c.check_text<3>("soOID", soOID);
  c.check<4>("granted", granted);
  c.check<5>("revoked", revoked);
}

void ProductUserManager_impl::copySubResAccess(const SecurityToken &token, const UserName &user,
                                               const CopySubResAccInfoSeq &copies) {
  const Call<24> c("copySubResAccess");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_GROUP,
                 SM_DB_ERROR>(token);
  c.check<2>("user", user);
  c.check<3>("copies", copies);
}

void ProductUserManager_impl::queryUserSubRes(const SecurityToken &token, const UserName &user,
                                              const char *soOID, CORBA::Long subResType,
                                              Norvcommon::StringSeq_out subResOIDs) {
  const Call<25> c("queryUserSubRes");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER,
                 SM_UNKNOWN_SECURITY_OBJECT>(token);
  c.check<2>("user", user);
  c.check_text<3>("soOID", soOID);
  c.check<4>("subResType", subResType);
  subResOIDs = c.new_value<5, Norvcommon::StringSeq>();
}

CORBA::Boolean ProductUserManager_impl::isInAdminGroups(const SecurityToken &token,
                                                        const UserName &user) {
  const Call<26> c("isInAdminGroups");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER>(token);
  c.check<2>("user", user);
  return c.value<R, CORBA::Boolean>();
}

CORBA::Long ProductUserManager_impl::getAdminID(const SecurityToken &token) {
  const Call<27> c("getAdminID");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(token);
  return c.value<R, CORBA::Long>();
}

}  // namespace sm_servants
