#include "sm_stub/interfaces/AccessManager.h"

#include "sm_stub/interfaces/AccessManager_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, AccessManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, AccessManager, _tao_repository_id, sm_mapping::object_id)

namespace Norvsm {

namespace ops = AccessManager_Operations;

CheckingResults *AccessManager::checkAccess(const SecurityToken &token,
                                            const AccessInfoSeq &access) {
  return ops::checkAccess(this, token, access);
}

CORBA::Boolean AccessManager::checkCombinedAccess(const SecurityToken &token,
                                                  const AccessInfoSeq &access) {
  return ops::checkCombinedAccess(this, token, access);
}

CORBA::Short AccessManager::enableStaticFilter(const SecurityToken &token) {
  return ops::enableStaticFilter(this, token);
}

CORBA::Short AccessManager::disableStaticFilter(const SecurityToken &token) {
  return ops::disableStaticFilter(this, token);
}

CheckingResults *AccessManager::checkUserAccess(const CORBA::WChar *user_name,
                                                const AccessInfoSeq &access) {
  return ops::checkUserAccess(this, user_name, access);
}

CheckingResults *AccessManager::checkSubResAccess(const SecurityToken &token, const char *so_oid,
                                                  const CORBA::WChar *user_name,
                                                  const SubResAccInfoSeq &access) {
  return ops::checkSubResAccess(this, token, so_oid, user_name, access);
}

CheckingResults *AccessManager::checkAccessByUserID(CORBA::ULong user_id,
                                                    const AccessInfoSeq &access) {
  return ops::checkAccessByUserID(this, user_id, access);
}

}  // namespace Norvsm
