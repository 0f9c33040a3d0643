// What every AMI_<I>Handler of a module shares, in one line each: the
// reference class's members (narrowing by type, duplication, the local
// reference to a servant) and the servant base's (_this and the reference
// it makes). A module's handler states only its methods.
#ifndef SM_ORB_MESSAGING_REPLY_HANDLER_T_H
#define SM_ORB_MESSAGING_REPLY_HANDLER_T_H

#include "orb/messaging/Messaging.h"

#include <cstring>

// Inside the reference class H (derived from Messaging::ReplyHandler).
#define SM_AMI_HANDLER_MEMBERS(H)                                                  \
  SM_AMI_HANDLER_COMMON_(H)                                                        \
  H(PortableServer::POA_ptr poa, const PortableServer::ObjectId &oid)              \
      : CORBA::Object(static_cast<TAO_Stub *>(nullptr), true),                     \
        Messaging::ReplyHandler(poa, oid) {}                                       \
  SM_AMI_HANDLER_END_(H)

// Inside the reference class H of an interface derived from another, whose
// handler BASE it derives from virtually (as tao_idl -GC derives the
// handlers): H, the most derived, builds the shared bases, and is also a
// BASE for _is_a.
#define SM_AMI_DERIVED_HANDLER_MEMBERS(H, BASE)                                    \
  SM_AMI_HANDLER_COMMON_(H)                                                        \
  CORBA::Boolean _is_a(const char *type_id) override {                             \
    return BASE::_is_a(type_id) ||                                                 \
           std::strcmp(type_id, BASE::_interface_repository_id()) == 0;           \
  }                                                                                \
  H(PortableServer::POA_ptr poa, const PortableServer::ObjectId &oid)              \
      : CORBA::Object(static_cast<TAO_Stub *>(nullptr), true),                     \
        Messaging::ReplyHandler(poa, oid), BASE(poa, oid) {}                       \
  SM_AMI_HANDLER_END_(H)

#define SM_AMI_HANDLER_COMMON_(H)                                                  \
 public:                                                                           \
  typedef H *_ptr_type;                                                            \
  typedef TAO_Objref_Var_T<H> _var_type;                                           \
  static H *_duplicate(H *p) {                                                     \
    if (p) p->_add_ref();                                                          \
    return p;                                                                      \
  }                                                                                \
  static H *_narrow(CORBA::Object_ptr obj) { return _duplicate(dynamic_cast<H *>(obj)); } \
  static H *_unchecked_narrow(CORBA::Object_ptr obj) { return _narrow(obj); }      \
  static H *_nil() { return nullptr; }                                             \
  const char *_interface_repository_id() const override;

#define SM_AMI_HANDLER_END_(H)                                                     \
                                                                                   \
 private:                                                                          \
  H(const H &) = delete;                                                           \
  H &operator=(const H &) = delete;                                                \
                                                                                   \
 public:

// Inside the servant base S of reference class NS::H.
#define SM_AMI_SERVANT_MEMBERS(NS, H)                                              \
 public:                                                                           \
  NS::H##_ptr _this() {                                                            \
    PortableServer::POA_var poa = _default_POA();                                  \
    CORBA::Object_var obj = poa->servant_to_reference(this);                       \
    return NS::H::_narrow(obj.in());                                               \
  }                                                                                \
  CORBA::Object_ptr _tao_make_reference(PortableServer::POA_ptr poa,               \
                                        const PortableServer::ObjectId &oid) override { \
    return new NS::H(poa, oid);                                                    \
  }                                                                                \
  const char *_interface_repository_id() const override;

// After both classes, at global scope: the reference traits and ids.
#define SM_AMI_HANDLER_DECLARE(NS, H) \
  SM_LOCAL_OBJREF_TRAITS_DECLARE(NS::H)

#define SM_AMI_HANDLER_DEFINE(NS, H, ID)                                                    \
  const char *NS::H::_interface_repository_id() const { return ID; }                       \
  const char *POA_##NS::H::_interface_repository_id() const { return ID; }

#endif
