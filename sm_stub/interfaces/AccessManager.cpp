#include "sm_stub/interfaces/AccessManager.h"

#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Users.h"
#include "orb/mapping/Operation.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, AccessManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, AccessManager, _tao_repository_id, sm_frame::object_id)

namespace Norvsm {

CheckingResults *AccessManager::checkAccess(const SecurityToken &token,
                                            const AccessInfoSeq &access) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<CheckingResults> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<AccessInfoSeq> _tao_access(access);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_access};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "checkAccess", _tao_exceptions);
  return _tao_retval.retn();
}

CORBA::Boolean AccessManager::checkCombinedAccess(const SecurityToken &token,
                                                  const AccessInfoSeq &access) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Boolean _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<AccessInfoSeq> _tao_access(access);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_access};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "checkCombinedAccess", _tao_exceptions);
  return _tao_retval.retn();
}

CORBA::Short AccessManager::enableStaticFilter(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Short> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>()};
  sm_frame::invoke(this, _tao_args, "enableStaticFilter", _tao_exceptions);
  return _tao_retval.retn();
}

CORBA::Short AccessManager::disableStaticFilter(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Short> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>()};
  sm_frame::invoke(this, _tao_args, "disableStaticFilter", _tao_exceptions);
  return _tao_retval.retn();
}

CheckingResults *AccessManager::checkUserAccess(const CORBA::WChar *user_name,
                                                const AccessInfoSeq &access) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<CheckingResults> _tao_retval;
  sm_frame::In_WString _tao_user_name(user_name);
  sm_frame::In_Var_Size<AccessInfoSeq> _tao_access(access);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user_name, &_tao_access};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_UNKNOWN_USER>()};
  sm_frame::invoke(this, _tao_args, "checkUserAccess", _tao_exceptions);
  return _tao_retval.retn();
}

CheckingResults *AccessManager::checkSubResAccess(const SecurityToken &token, const char *so_oid,
                                                  const CORBA::WChar *user_name,
                                                  const SubResAccInfoSeq &access) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<CheckingResults> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_String _tao_so_oid(so_oid);
  sm_frame::In_WString _tao_user_name(user_name);
  sm_frame::In_Var_Size<SubResAccInfoSeq> _tao_access(access);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_so_oid, &_tao_user_name,
                                &_tao_access};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "checkSubResAccess", _tao_exceptions);
  return _tao_retval.retn();
}

CheckingResults *AccessManager::checkAccessByUserID(CORBA::ULong user_id,
                                                    const AccessInfoSeq &access) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<CheckingResults> _tao_retval;
  sm_frame::In_Basic<CORBA::ULong> _tao_user_id(user_id);
  sm_frame::In_Var_Size<AccessInfoSeq> _tao_access(access);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user_id, &_tao_access};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_UNKNOWN_USER>()};
  sm_frame::invoke(this, _tao_args, "checkAccessByUserID", _tao_exceptions);
  return _tao_retval.retn();
}

}  // namespace Norvsm
