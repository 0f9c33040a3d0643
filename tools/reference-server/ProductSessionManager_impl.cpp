#include "Servants.h"

#include "Bench_Mode.h"
#include "Service_Call.h"

namespace sm_reference {
namespace {

using namespace Norvsm;

template <std::uint32_t Operation>
using Call = Service_Call<sm_service::session_manager, Operation>;

constexpr std::uint32_t R = sm_service::result_position;

// login's token is the valid one, so that a client can go on with it.
SecurityToken *new_valid_token() {
  SecurityToken *t = new SecurityToken;
  t->length(static_cast<CORBA::ULong>(valid_token.size()));
  for (CORBA::ULong i = 0; i < t->length(); ++i) (*t)[i] = static_cast<CORBA::Octet>(valid_token[i]);
  return t;
}

}  // namespace
}  // namespace sm_reference

namespace sm_servants {

using namespace sm_reference;

void ProductSessionManager_impl::logout(const SecurityToken &token) {
  const Call<sm_service::inherited_logout> c("logout");
  c.select_token<1, SM_INVALID_TOKEN>(token);
}

SecurityToken *ProductSessionManager_impl::login(const UserName &user,
                                                 const PasswordString &password,
                                                 const char *remoteIP) {
  const Call<1> c("login");
  c.select_user<1, SM_LOGIN_FAILURE>("user", user);
  c.check<2>("password", password);
  c.check_text<3>("remoteIP", remoteIP);
  return new_valid_token();
}

SecurityToken *ProductSessionManager_impl::loginByClientType(const UserName &user,
                                                             const PasswordString &password,
                                                             const char *remoteIP,
                                                             CORBA::Short clientType) {
  const Call<2> c("loginByClientType");
  c.select_user<1, SM_LOGIN_FAILURE>("user", user);
  c.check<2>("password", password);
  c.check_text<3>("remoteIP", remoteIP);
  c.check<4>("clientType", clientType);
  return c.new_value<R, SecurityToken>();
}

LoginSessionsSeq *ProductSessionManager_impl::getAllLoginSessions(const SecurityToken &token) {
  const Call<3> c("getAllLoginSessions");
  c.select_token<1, SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED>(token);
  return c.new_value<R, LoginSessionsSeq>();
}

LoginSessionsSeq *ProductSessionManager_impl::getUserLoginSessions(const SecurityToken &token,
                                                                   const UserName &user) {
  const Call<4> c("getUserLoginSessions");
  c.select_token<1, SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_LOGIN_USER>(
      token);
  c.check<2>("user", user);
  return c.new_value<R, LoginSessionsSeq>();
}

SecuritySession *ProductSessionManager_impl::getSession(const SecurityToken &token) {
  const Call<5> c("getSession");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED>(token);
  return c.new_value<R, SecuritySession>();
}

SystemMode ProductSessionManager_impl::getSystemMode(const SecurityToken &token) {
  if (bench_request(token)) return RUNTIME_MODE;
  const Call<6> c("getSystemMode");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED>(token);
  return c.value<R, SystemMode>();
}

SessionMode ProductSessionManager_impl::getSessionMode(const SecurityToken &token) {
  const Call<7> c("getSessionMode");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED>(token);
  return c.value<R, SessionMode>();
}

LoginSessionsSeq *ProductSessionManager_impl::getSessionByRemoteIP(const SecurityToken &token,
                                                                   const char *remoteIP) {
  const Call<8> c("getSessionByRemoteIP");
  c.select_token<1, SM_INVALID_TOKEN>(token);
  c.check_text<2>("remoteIP", remoteIP);
  return c.new_value<R, LoginSessionsSeq>();
}

void ProductSessionManager_impl::validatePasswd(const SecurityToken &token, const UserName &user,
                                                const PasswordString &password) {
  const Call<9> c("validatePasswd");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_LOGIN_FAILURE>(token);
  c.check<2>("user", user);
  c.check<3>("password", password);
}

void ProductSessionManager_impl::unlockTerminal(const SecurityToken &token, const UserName &user,
                                                const PasswordString &password) {
  const Call<10> c("unlockTerminal");
  c.select_token<1, SM_LOGIN_FAILURE, SM_INVALID_TOKEN>(token);
  c.check<2>("user", user);
  c.check<3>("password", password);
}

LoginRecSeq *ProductSessionManager_impl::getLoginRec(const SecurityToken &token) {
  const Call<11> c("getLoginRec");
  c.select_token<1, SM_INVALID_TOKEN>(token);
  return c.new_value<R, LoginRecSeq>();
}

void ProductSessionManager_impl::checkToken(const SecurityToken &token) {
  if (const auto n = bench_request(token)) {
    bench_delay(Call<12>::at<1>, *n);
    return;
  }
  const Call<12> c("checkToken");
  c.select_token<1, SM_INVALID_TOKEN>(token);
}

CORBA::Short ProductSessionManager_impl::getServiceToken(const char *serviceName,
                                                         const char *host, const char *key,
                                                         SecurityToken_out token) {
  const Call<13> c("getServiceToken");
  c.select_text<1>("serviceName", serviceName);
  c.check_text<2>("host", host);
  c.check_text<3>("key", key);
  token = c.new_value<4, SecurityToken>();
  return c.value<R, CORBA::Short>();
}

void ProductSessionManager_impl::isServiceToken(const SecurityToken &token,
                                                CORBA::Short &serviceType) {
  const Call<14> c("isServiceToken");
  c.select_token<1>(token);
  serviceType = c.value<2, CORBA::Short>();
}

SecurityToken *ProductSessionManager_impl::neLogin(const UserName &user,
                                                   const PasswordString &password,
                                                   const char *remoteIP,
                                                   UserAccount_out account) {
  const Call<15> c("neLogin");
  c.select_user<1, SM_LOGIN_FAILURE>("user", user);
  c.check<2>("password", password);
  c.check_text<3>("remoteIP", remoteIP);
  account = c.new_value<4, UserAccount>();
  return c.new_value<R, SecurityToken>();
}

SecurityToken *ProductSessionManager_impl::neLoginByClientType(const UserName &user,
                                                               const PasswordString &password,
                                                               const char *remoteIP,
                                                               CORBA::Short clientType,
                                                               UserAccount_out account) {
  const Call<16> c("neLoginByClientType");
  c.select_user<1, SM_LOGIN_FAILURE>("user", user);
  c.check<2>("password", password);
  c.check_text<3>("remoteIP", remoteIP);
  c.check<4>("clientType", clientType);
  account = c.new_value<5, UserAccount>();
  return c.new_value<R, SecurityToken>();
}

void ProductSessionManager_impl::neLogout(const SecurityToken &token) {
  const Call<17> c("neLogout");
  c.select_token<1, SM_INVALID_TOKEN>(token);
}

SecurityToken *ProductSessionManager_impl::assignedLogin(const UserName &user,
                                                         const PasswordString &password,
                                                         const char *remoteIP) {
  const Call<18> c("assignedLogin");
  c.select_user<1, SM_LOGIN_FAILURE>("user", user);
  c.check<2>("password", password);
  c.check_text<3>("remoteIP", remoteIP);
  return c.new_value<R, SecurityToken>();
}

void ProductSessionManager_impl::assignedLogout(const SecurityToken &token) {
  const Call<19> c("assignedLogout");
  c.select_token<1>(token);
}

SecurityToken *ProductSessionManager_impl::neLoginBySRan(const UserName &user,
                                                         const char *remoteIP,
                                                         const char *sRanID,
                                                         const char *clientInfo,
                                                         UserAccount_out account,
                                                         CORBA::String_out sessionInfo) {
  const Call<20> c("neLoginBySRan");
  c.select_user<1, SM_LOGIN_FAILURE>("user", user);
  c.check_text<2>("remoteIP", remoteIP);
  c.check_text<3>("sRanID", sRanID);
  c.check_text<4>("clientInfo", clientInfo);
  account = c.new_value<5, UserAccount>();
  sessionInfo = c.new_text<6>();
  return c.new_value<R, SecurityToken>();
}

}  // namespace sm_servants
