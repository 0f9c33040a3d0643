// Proxy of interface StaticTypeViewManager: refreshes the server's cache of
// static-type views.
#ifndef SM_STUB_INTERFACES_STATICTYPEVIEWMANAGER_H
#define SM_STUB_INTERFACES_STATICTYPEVIEWMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"

namespace Norvsm {

class StaticTypeViewManager;
SM_FRAME_INTERFACE_TYPEDEFS(StaticTypeViewManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_StaticTypeViewManager;

class SM_STUB_EXPORT StaticTypeViewManager : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(StaticTypeViewManager)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/StaticTypeViewManager:1.0";

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT.
  virtual void refreshStaticTypeViewCache(const SecurityToken &token);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, StaticTypeViewManager)

#endif
