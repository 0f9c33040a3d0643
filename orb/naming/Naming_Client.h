// The few CosNaming pieces the runtime itself needs: names and their string
// form, the NamingContext exceptions, and the calls resolve, bind and
// bind_new_context on a naming context given as a plain object reference.
//
// This is what "corbaname:" URLs are resolved with (orb/naming/Corbaname.h);
// it is not a CosNaming stub. The types live in TAO::Naming so that they can
// never clash with an application's own CosNaming stubs, but they travel as
// the CosNaming ones do: the same CDR and the same repository ids
// ("IDL:omg.org/CosNaming/NamingContext/NotFound:1.0" ...).
#ifndef SM_ORB_NAMING_NAMING_CLIENT_H
#define SM_ORB_NAMING_NAMING_CLIENT_H

#include "orb/cdr/CDR.h"
#include "orb/cdr/Sequence_CDR.h"
#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/String.h"
#include "orb/object/Object.h"

#include <string>

namespace TAO {
namespace Naming {

// CosNaming::NameComponent.
struct SM_ORB_EXPORT NameComponent {
  TAO::String_Manager id;
  TAO::String_Manager kind;
};

// CosNaming::Name: the components from the outermost context inwards.
typedef TAO::unbounded_value_sequence<NameComponent> Name;

// CosNaming::NamingContext::NotFoundReason.
enum NotFoundReason : CORBA::ULong { missing_node, not_context, not_object };

// The user exceptions of CosNaming::NamingContext. Decoding checks every
// member (an out-of-range reason is MARSHAL).
class SM_ORB_EXPORT NotFound : public CORBA::UserException {
 public:
  static const char _tao_repository_id[];
  NotFound();
  NotFound(NotFoundReason why, const Name &rest_of_name);
  NotFound(const NotFound &) = default;
  NotFound &operator=(const NotFound &) = default;

  static NotFound *_downcast(CORBA::Exception *e);
  static CORBA::Exception *_alloc();
  CORBA::Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  CORBA::TypeCode_ptr _tao_type() const override { return nullptr; }
  // Adds the reason and the rest of the name to the usual text.
  ACE_CString _info() const override;

  NotFoundReason why = missing_node;
  Name rest_of_name;
};

class SM_ORB_EXPORT CannotProceed : public CORBA::UserException {
 public:
  static const char _tao_repository_id[];
  CannotProceed();
  CannotProceed(const CannotProceed &) = default;
  CannotProceed &operator=(const CannotProceed &) = default;

  static CannotProceed *_downcast(CORBA::Exception *e);
  static CORBA::Exception *_alloc();
  CORBA::Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  CORBA::TypeCode_ptr _tao_type() const override { return nullptr; }

  CORBA::Object_var cxt;  // where the rest of the name may be resolved
  Name rest_of_name;
};

// Members-less exceptions.
class SM_ORB_EXPORT InvalidName : public CORBA::UserException {
 public:
  static const char _tao_repository_id[];
  InvalidName();
  static InvalidName *_downcast(CORBA::Exception *e);
  static CORBA::Exception *_alloc();
  CORBA::Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  CORBA::TypeCode_ptr _tao_type() const override { return nullptr; }
};

class SM_ORB_EXPORT AlreadyBound : public CORBA::UserException {
 public:
  static const char _tao_repository_id[];
  AlreadyBound();
  static AlreadyBound *_downcast(CORBA::Exception *e);
  static CORBA::Exception *_alloc();
  CORBA::Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  CORBA::TypeCode_ptr _tao_type() const override { return nullptr; }
};

// A name from its string form: components separated by '/', the id and
// kind of a component by '.', and '\' escaping a '/', '.' or '\' that
// belongs to an id or kind ("a.b/c\/d" is {a,b},{c/d,""}). "." alone is the
// component with empty id and kind; ".k" has an empty id. Raises
// InvalidName for an empty string, an empty component ("a//b"), a trailing
// '.' ("a."), a second unescaped '.', or '\' before any other character or
// at the end.
SM_ORB_EXPORT Name to_name(const std::string &sn);
// The string form of a name, escaping as to_name reads it. InvalidName for
// an empty name.
SM_ORB_EXPORT std::string to_string(const Name &n);

// NamingContext::resolve. The object bound to `n` (nil if nil was bound),
// owned by the caller. Raises NotFound, CannotProceed and InvalidName as the
// naming service sent them, and system exceptions as any call does.
SM_ORB_EXPORT CORBA::Object_ptr resolve(CORBA::Object_ptr context, const Name &n);
// NamingContext::bind; also AlreadyBound.
SM_ORB_EXPORT void bind(CORBA::Object_ptr context, const Name &n, CORBA::Object_ptr obj);
// NamingContext::bind_new_context: the new context, owned by the caller.
SM_ORB_EXPORT CORBA::Object_ptr bind_new_context(CORBA::Object_ptr context, const Name &n);

// CDR of the name types (found through the types' namespace).
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const NameComponent &c);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, NameComponent &c);
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Name &n);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, Name &n);

}  // namespace Naming

// Two strings, each at least a length and a NUL.
template <> struct CDR_Min_Size<Naming::NameComponent> {
  static constexpr size_t value = 10;
};

}  // namespace TAO

#endif
