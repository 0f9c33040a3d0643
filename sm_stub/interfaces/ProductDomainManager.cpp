#include "sm_stub/interfaces/ProductDomainManager.h"

#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Security_Objects.h"
#include "orb/mapping/Operation.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductDomainManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductDomainManager, _tao_repository_id, sm_frame::object_id)

namespace Norvsm {

CORBA::Long ProductDomainManager::getManagedSONew(const SecurityToken &token, CORBA::Long &position,
                                                  CORBA::LongLong &total) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Long> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::Inout_Basic<CORBA::Long> _tao_position(position);
  sm_frame::Out_Basic<CORBA::LongLong> _tao_total(total);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_position, &_tao_total};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getManagedSONew", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductDomainManager::getIterNextSOIDs(const SecurityToken &token, CORBA::LongLong iterator,
                                            CORBA::Long count, SOIDSeq_out ids) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Basic<CORBA::LongLong> _tao_iterator(iterator);
  sm_frame::In_Basic<CORBA::Long> _tao_count(count);
  sm_frame::Out_Var_Size<SOIDSeq> _tao_ids(ids);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_iterator, &_tao_count, &_tao_ids};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>()};
  sm_frame::invoke(this, _tao_args, "getIterNextSOIDs", _tao_exceptions);
}

CORBA::Long ProductDomainManager::getSecurityObjectsNew(const SecurityToken &token,
                                                        const SOSeq &objects,
                                                        const SecurityObject &object,
                                                        CORBA::LongLong &total) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Long> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<SOSeq> _tao_objects(objects);
  sm_frame::In_Var_Size<SecurityObject> _tao_object(object);
  sm_frame::Out_Basic<CORBA::LongLong> _tao_total(total);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_objects, &_tao_object,
                                &_tao_total};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getSecurityObjectsNew", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductDomainManager::getAllMOs(const SecurityToken &token,
                                     SecurityOjbectRelSeq_out relations) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::Out_Var_Size<SecurityOjbectRelSeq> _tao_relations(relations);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_relations};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getAllMOs", _tao_exceptions);
}

NEUserTypeInfoSeq *ProductDomainManager::queryNEUserType(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<NEUserTypeInfoSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(), sm_frame::exception_data<SYSTEM_CONFIG_ERROR>()};
  sm_frame::invoke(this, _tao_args, "queryNEUserType", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductDomainManager::queryNEUserPolicy(const SecurityToken &token, CORBA::Boolean &first,
                                             CORBA::Boolean &second) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::Out_Boolean _tao_first(first);
  sm_frame::Out_Boolean _tao_second(second);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_first, &_tao_second};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(), sm_frame::exception_data<SYSTEM_CONFIG_ERROR>()};
  sm_frame::invoke(this, _tao_args, "queryNEUserPolicy", _tao_exceptions);
}

AuthInfoSeq *ProductDomainManager::getAccessBySO(const SecurityToken &token, const SOSeq &objects) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<AuthInfoSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<SOSeq> _tao_objects(objects);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_objects};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getAccessBySO", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductDomainManager::getAccessAndGroupRel(const SecurityToken &token,
                                                AuthInfoSeq_out relations) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::Out_Var_Size<AuthInfoSeq> _tao_relations(relations);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_relations};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getAccessAndGroupRel", _tao_exceptions);
}

void ProductDomainManager::getDefUserandGroup(const SecurityToken &token,
                                              defUserandGroup_out defaults) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::Out_Var_Size<defUserandGroup> _tao_defaults(defaults);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_defaults};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "getDefUserandGroup", _tao_exceptions);
}

void ProductDomainManager::deleteAllNEUserUnderNEEx(const SecurityToken &token,
                                                    const SecurityObject &ne) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<SecurityObject> _tao_ne(ne);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_ne};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "deleteAllNEUserUnderNEEx", _tao_exceptions);
}

void ProductDomainManager::deleteAllNEUserOfNE(const SecurityToken &token,
                                               const SecurityObject &ne) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<SecurityObject> _tao_ne(ne);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_ne};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "deleteAllNEUserOfNE", _tao_exceptions);
}

CORBA::Short ProductDomainManager::getTipOfPwdWillExpire(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Short> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getTipOfPwdWillExpire", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductDomainManager::getPwdPolicy(const SecurityToken &token, PolicyPairSeq_out policy) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::Out_Var_Size<PolicyPairSeq> _tao_policy(policy);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_policy};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>()};
  sm_frame::invoke(this, _tao_args, "getPwdPolicy", _tao_exceptions);
}

CORBA::Short ProductDomainManager::updateNEVersion(const SecurityToken &token, const char *version,
                                                   const SecurityStaticType &type) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Short> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_String _tao_version(version);
  sm_frame::In_Var_Size<SecurityStaticType> _tao_type(type);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_version, &_tao_type};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>()};
  sm_frame::invoke(this, _tao_args, "updateNEVersion", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductDomainManager::deleteSubRes(const SecurityToken &token, const char *so_oid,
                                        const Norvcommon::StringSeq &sub_resources) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_String _tao_so_oid(so_oid);
  sm_frame::In_Var_Size<Norvcommon::StringSeq> _tao_sub_resources(sub_resources);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_so_oid, &_tao_sub_resources};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "deleteSubRes", _tao_exceptions);
}

}  // namespace Norvsm
