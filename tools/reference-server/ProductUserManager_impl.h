// Servant of Norvsm::ProductUserManager. What each operation checks and
// answers: Service_Call.h and service_values.h; the token selects the
// behaviour (README.md).
#ifndef SM_REFERENCE_SERVER_PRODUCTUSERMANAGER_IMPL_H
#define SM_REFERENCE_SERVER_PRODUCTUSERMANAGER_IMPL_H

#include "Norvsm.hh"

namespace sm_reference {

class ProductUserManager_impl : public POA_Norvsm::ProductUserManager {
public:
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

}  // namespace sm_reference

#endif
