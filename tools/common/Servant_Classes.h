// The servants of the contract's interfaces, declared once for both omniORB
// servers: the reference server (tools/reference-server) and the emulator
// (tools/sm-emulator). Each server defines the operations in its own
// sources, and before including this header the class
// sm_servants::Servant_State, the base of every servant here: what its
// operations work on (the emulator's state; nothing for the reference
// server). Its constructors are the servants' constructors.
#ifndef SM_TOOLS_SERVANT_CLASSES_H
#define SM_TOOLS_SERVANT_CLASSES_H

#include "Norvsm.hh"

namespace sm_servants {

class SessionCommon_impl : public virtual POA_Norvsm::SessionCommon, protected Servant_State {
public:
  using Servant_State::Servant_State;
  void logout(const Norvsm::SecurityToken &token) override;
};

class ProductSessionManager_impl : public virtual POA_Norvsm::ProductSessionManager,
                                   protected Servant_State {
public:
  using Servant_State::Servant_State;
  void logout(const Norvsm::SecurityToken &token) override;
  Norvsm::SecurityToken *login(const Norvsm::UserName &user, const Norvsm::PasswordString &password,
                               const char *remoteIP) override;
  Norvsm::SecurityToken *loginByClientType(const Norvsm::UserName &user,
                                           const Norvsm::PasswordString &password,
                                           const char *remoteIP, CORBA::Short clientType) override;
  Norvsm::LoginSessionsSeq *getAllLoginSessions(const Norvsm::SecurityToken &token) override;
  Norvsm::LoginSessionsSeq *getUserLoginSessions(const Norvsm::SecurityToken &token,
                                                 const Norvsm::UserName &user) override;
  Norvsm::SecuritySession *getSession(const Norvsm::SecurityToken &token) override;
  Norvsm::SystemMode getSystemMode(const Norvsm::SecurityToken &token) override;
  Norvsm::SessionMode getSessionMode(const Norvsm::SecurityToken &token) override;
  Norvsm::LoginSessionsSeq *getSessionByRemoteIP(const Norvsm::SecurityToken &token,
                                                 const char *remoteIP) override;
  void validatePasswd(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                      const Norvsm::PasswordString &password) override;
  void unlockTerminal(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                      const Norvsm::PasswordString &password) override;
  Norvsm::LoginRecSeq *getLoginRec(const Norvsm::SecurityToken &token) override;
  void checkToken(const Norvsm::SecurityToken &token) override;
  CORBA::Short getServiceToken(const char *serviceName, const char *host, const char *key,
                               Norvsm::SecurityToken_out token) override;
  void isServiceToken(const Norvsm::SecurityToken &token, CORBA::Short &serviceType) override;
  Norvsm::SecurityToken *neLogin(const Norvsm::UserName &user, const Norvsm::PasswordString &password,
                                 const char *remoteIP, Norvsm::UserAccount_out account) override;
  Norvsm::SecurityToken *neLoginByClientType(const Norvsm::UserName &user,
                                             const Norvsm::PasswordString &password,
                                             const char *remoteIP, CORBA::Short clientType,
                                             Norvsm::UserAccount_out account) override;
  void neLogout(const Norvsm::SecurityToken &token) override;
  Norvsm::SecurityToken *assignedLogin(const Norvsm::UserName &user,
                                       const Norvsm::PasswordString &password,
                                       const char *remoteIP) override;
  void assignedLogout(const Norvsm::SecurityToken &token) override;
  Norvsm::SecurityToken *neLoginBySRan(const Norvsm::UserName &user, const char *remoteIP,
                                       const char *sRanID, const char *clientInfo,
                                       Norvsm::UserAccount_out account,
                                       CORBA::String_out sessionInfo) override;
};

class AccessManager_impl : public virtual POA_Norvsm::AccessManager, protected Servant_State {
public:
  using Servant_State::Servant_State;
  Norvsm::CheckingResults *checkAccess(const Norvsm::SecurityToken &token,
                                       const Norvsm::AccessInfoSeq &accesses) override;
  CORBA::Boolean checkCombinedAccess(const Norvsm::SecurityToken &token,
                                     const Norvsm::AccessInfoSeq &accesses) override;
  CORBA::Short enableStaticFilter(const Norvsm::SecurityToken &token) override;
  CORBA::Short disableStaticFilter(const Norvsm::SecurityToken &token) override;
  Norvsm::CheckingResults *checkUserAccess(const CORBA::WChar *user,
                                           const Norvsm::AccessInfoSeq &accesses) override;
  Norvsm::CheckingResults *checkSubResAccess(const Norvsm::SecurityToken &token, const char *soOID,
                                             const CORBA::WChar *accessName,
                                             const Norvsm::SubResAccInfoSeq &subResources) override;
  Norvsm::CheckingResults *checkAccessByUserID(CORBA::ULong userID,
                                               const Norvsm::AccessInfoSeq &accesses) override;
};

class ProductUserManager_impl : public virtual POA_Norvsm::ProductUserManager,
                                protected Servant_State {
public:
  using Servant_State::Servant_State;
  void getUserEPassword(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                        Norvsm::PasswordString_out password) override;
  CORBA::Long createUser(const Norvsm::SecurityToken &token, const Norvsm::UserAccount &account,
                         const Norvsm::PasswordString &password, CORBA::Long &userid) override;
  void deleteUser(const Norvsm::SecurityToken &token, const Norvsm::UserNameSeq &users) override;
  void setUserDesc(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                   const CORBA::WChar *description) override;
  void changePassword(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                      const Norvsm::PasswordString &oldPassword,
                      const Norvsm::PasswordString &newPassword) override;
  void modifyPassword(const Norvsm::SecurityToken &token, const char *remoteIP,
                      const Norvsm::UserName &user, const Norvsm::PasswordString &oldPassword,
                      const Norvsm::PasswordString &newPassword) override;
  void resetPassword(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                     const Norvsm::PasswordString &password, CORBA::Boolean mustChange) override;
  void setUserValidLoginDurations(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                                  const Norvsm::LoginDurationSeq &durations,
                                  CORBA::Boolean enable) override;
  void setAccountValidity(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                          CORBA::Boolean valid) override;
  void setUserInactivePolicy(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                             CORBA::Boolean enable, CORBA::Long inactiveDays) override;
  void loadAllUsers(const Norvsm::SecurityToken &token, CORBA::Boolean withDetails,
                    Norvsm::UserAccountSeq_out accounts) override;
  void setPwdValidDays(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                       CORBA::Short days) override;
  void setPwdStatus(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                    CORBA::Short status) override;
  Norvsm::UserNameSeq *getAllUsers(const Norvsm::SecurityToken &token) override;
  Norvsm::UserGroupNameSeq *getAllGroupsOfUser(const Norvsm::SecurityToken &token,
                                               const Norvsm::UserName &user) override;
  void forceChangePassword(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                           const Norvsm::PasswordString &oldPassword,
                           const Norvsm::PasswordString &newPassword) override;
  Norvsm::UserGroupNameSeq *getAllUserGroups(const Norvsm::SecurityToken &token,
                                             const Norvsm::UserName &user) override;
  void getAccountInfo(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                      CORBA::Boolean withDurations, CORBA::Boolean &online,
                      Norvsm::UserAccount_out account) override;
  void allocateGroups(const Norvsm::SecurityToken &token, CORBA::Long userid,
                      const Norvsm::UserGroupNameSeq &addGroups,
                      const Norvsm::UserGroupNameSeq &removeGroups) override;
  CORBA::Boolean isInAdmins(const Norvsm::SecurityToken &token, const CORBA::WChar *user) override;
  void getSOByUserAndOp(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                        const Norvsm::SecurityStaticType &operation,
                        Norvcommon::StringSeq_out soOIDs) override;
  CORBA::ULong getUserCheckSum(const Norvsm::SecurityToken &token,
                               const Norvsm::UserName &user) override;
  void allocateUserSubResAccess(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                                const char *soOID, const Norvsm::SubResAccInfoSeq &granted,
                                const Norvsm::SubResAccInfoSeq &revoked) override;
  void copySubResAccess(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                        const Norvsm::CopySubResAccInfoSeq &copies) override;
  void queryUserSubRes(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                       const char *soOID, CORBA::Long subResType,
                       Norvcommon::StringSeq_out subResOIDs) override;
  CORBA::Boolean isInAdminGroups(const Norvsm::SecurityToken &token,
                                 const Norvsm::UserName &user) override;
  CORBA::Long getAdminID(const Norvsm::SecurityToken &token) override;
};

class ProductUserGroupManager_impl : public virtual POA_Norvsm::ProductUserGroupManager,
                                     protected Servant_State {
public:
  using Servant_State::Servant_State;
  Norvsm::UserGroupNameSeq *getUserGroupsBy(const Norvsm::SecurityToken &token,
                                            const Norvsm::CommonNameSeq &names,
                                            const Norvsm::AccessInfoSeq &accesses,
                                            const Norvsm::UserGroupNameSeq &groups) override;
  void grantAccess(const Norvsm::SecurityToken &token, const Norvsm::UserGroupNameSeq &groups,
                   const Norvsm::AuthInfoSeqSeq &accesses) override;
  void registerPolicy(const Norvsm::SecurityToken &token, const Norvsm::UserGroupName &group,
                      const Norvsm::AccessPolicySeq &policies) override;
  Norvsm::UserGroupNameSeq *getAllUserGroups(const Norvsm::SecurityToken &token) override;
  void allocateGroupSubResAccess(const Norvsm::SecurityToken &token,
                                 const Norvsm::UserGroupName &group, const char *soOID,
                                 const Norvsm::SubResAccInfoSeq &granted,
                                 const Norvsm::SubResAccInfoSeq &revoked) override;
  void queryGroupSubRes(const Norvsm::SecurityToken &token, const Norvsm::UserGroupName &group,
                        const char *soOID, CORBA::Long subResType,
                        Norvcommon::StringSeq_out subResOIDs) override;
};

class ProductDomainManager_impl : public virtual POA_Norvsm::ProductDomainManager,
                                  protected Servant_State {
public:
  using Servant_State::Servant_State;
  CORBA::Long getManagedSONew(const Norvsm::SecurityToken &token, CORBA::Long &cursor,
                              CORBA::LongLong &total) override;
  void getIterNextSOIDs(const Norvsm::SecurityToken &token, CORBA::LongLong iterator,
                        CORBA::Long count, Norvsm::SOIDSeq_out soOIDs) override;
  CORBA::Long getSecurityObjectsNew(const Norvsm::SecurityToken &token, const Norvsm::SOSeq &objects,
                                    const Norvsm::SecurityObject &parent,
                                    CORBA::LongLong &iterator) override;
  void getAllMOs(const Norvsm::SecurityToken &token,
                 Norvsm::SecurityOjbectRelSeq_out relations) override;
  Norvsm::NEUserTypeInfoSeq *queryNEUserType(const Norvsm::SecurityToken &token) override;
  void queryNEUserPolicy(const Norvsm::SecurityToken &token, CORBA::Boolean &sameAsUser,
                         CORBA::Boolean &oneToOne) override;
  Norvsm::AuthInfoSeq *getAccessBySO(const Norvsm::SecurityToken &token,
                                     const Norvsm::SOSeq &objects) override;
  void getAccessAndGroupRel(const Norvsm::SecurityToken &token,
                            Norvsm::AuthInfoSeq_out relations) override;
  void getDefUserandGroup(const Norvsm::SecurityToken &token,
                          Norvsm::defUserandGroup_out defaults) override;
  void deleteAllNEUserUnderNEEx(const Norvsm::SecurityToken &token,
                                const Norvsm::SecurityObject &ne) override;
  void deleteAllNEUserOfNE(const Norvsm::SecurityToken &token, const Norvsm::SecurityObject &ne) override;
  CORBA::Short getTipOfPwdWillExpire(const Norvsm::SecurityToken &token) override;
  void getPwdPolicy(const Norvsm::SecurityToken &token, Norvsm::PolicyPairSeq_out policies) override;
  CORBA::Short updateNEVersion(const Norvsm::SecurityToken &token, const char *soOID,
                               const Norvsm::SecurityStaticType &neType) override;
  void deleteSubRes(const Norvsm::SecurityToken &token, const char *soOID,
                    const Norvcommon::StringSeq &subResOIDs) override;
};

class StaticTypeManager_impl : public virtual POA_Norvsm::StaticTypeManager,
                               protected Servant_State {
public:
  using Servant_State::Servant_State;
  void updateFilter(const Norvsm::SecurityToken &token, const Norvsm::StaticTypeSeq &staticTypes) override;
  void updateFilterEx(const Norvsm::SecurityToken &token, CORBA::Long mode,
                      const Norvsm::StaticTypeSeq &staticTypes) override;
};

class StaticTypeViewManager_impl : public virtual POA_Norvsm::StaticTypeViewManager,
                                   protected Servant_State {
public:
  using Servant_State::Servant_State;
  void refreshStaticTypeViewCache(const Norvsm::SecurityToken &token) override;
};

}  // namespace sm_servants

#endif
