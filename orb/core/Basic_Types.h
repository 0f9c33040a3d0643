// The IDL basic types of the C++ mapping, on ACE's CDR types.
#ifndef SM_ORB_CORE_BASIC_TYPES_H
#define SM_ORB_CORE_BASIC_TYPES_H

#include <ace/CDR_Base.h>
#include <ace/CDR_Stream.h>

#include <cstddef>
#include <cstdint>

namespace CORBA {
typedef ACE_CDR::Boolean Boolean;
typedef ACE_CDR::Octet Octet;
typedef ACE_CDR::Char Char;
typedef ACE_CDR::WChar WChar;
typedef ACE_CDR::Short Short;
typedef ACE_CDR::UShort UShort;
typedef ACE_CDR::Long Long;
typedef ACE_CDR::ULong ULong;
typedef ACE_CDR::LongLong LongLong;
typedef ACE_CDR::ULongLong ULongLong;
typedef ACE_CDR::Float Float;
typedef ACE_CDR::Double Double;

typedef Boolean &Boolean_out;
typedef Octet &Octet_out;
typedef Short &Short_out;
typedef UShort &UShort_out;
typedef Long &Long_out;
typedef ULong &ULong_out;
typedef LongLong &LongLong_out;
typedef ULongLong &ULongLong_out;

class Object;
typedef Object *Object_ptr;
class ORB;
typedef ORB *ORB_ptr;
class TypeCode;
typedef TypeCode *TypeCode_ptr;
class Any;
class Exception;
class SystemException;
class UserException;

// The OMG's vendor minor code set id: standard minor codes are OMGVMCID | n.
constexpr ULong OMGVMCID = 0x4F4D0000u;
}  // namespace CORBA

// The ORB-internal classes that the mapping's public shapes name.
class TAO_Stub;
class TAO_ORB_Core;
class TAO_Abstract_ServantBase;
class TAO_OutputCDR;
class TAO_InputCDR;

#endif
