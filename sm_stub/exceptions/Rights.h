// Exceptions about the caller's rights.
#ifndef SM_STUB_EXCEPTIONS_RIGHTS_H
#define SM_STUB_EXCEPTIONS_RIGHTS_H

#include "orb/any/Any.h"
#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXCEED_RIGHT;

// The operation needs rights that the token's user does not have.
class SM_STUB_EXPORT SM_EXCEED_RIGHT : public sm_mapping::User_Exception<SM_EXCEED_RIGHT, &_tc_SM_EXCEED_RIGHT> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXCEED_RIGHT:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXCEED_RIGHT";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXCEED_RIGHT)

#endif
