// Client request interceptors as TAO users write them: an ORBInitializer
// registered with PortableInterceptor::register_orb_initializer before
// ORB_init, which adds ClientRequestInterceptors through ORBInitInfo; each
// interceptor sees every call of that ORB at one starting point
// (send_request, or send_poll) and exactly one ending point (receive_reply,
// receive_exception or receive_other), in reverse order of the starts.
//
// ClientRequestInfo offers request_id, operation, target, effective_target,
// response_expected, reply_status, forward_reference, received_exception,
// received_exception_id, get_request_service_context,
// get_reply_service_context and add_request_service_context. It does not
// offer arguments, result, exceptions, contexts, operation_context,
// sync_scope, effective_profile, the slots or get_effective_policy.
//
// Interceptors are local objects: a class derives from the interface and
// from CORBA::LocalObject.
#ifndef SM_ORB_INTERCEPTOR_PORTABLE_INTERCEPTOR_H
#define SM_ORB_INTERCEPTOR_PORTABLE_INTERCEPTOR_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/VarOut_T.h"
#include "orb/object/Object.h"
#include "orb/object/Policy.h"

namespace CORBA {
class Any;

class SM_ORB_EXPORT OctetSeq : public TAO::unbounded_value_sequence<Octet> {
 public:
  OctetSeq() = default;
  explicit OctetSeq(ULong maximum) : TAO::unbounded_value_sequence<Octet>(maximum) {}
};
typedef TAO_Seq_Var_T<OctetSeq> OctetSeq_var;
}  // namespace CORBA

namespace IOP {
typedef CORBA::ULong ServiceId;

struct SM_ORB_EXPORT ServiceContext {
  ServiceId context_id = 0;
  CORBA::OctetSeq context_data;
};
typedef TAO_Var_Var_T<ServiceContext> ServiceContext_var;
}  // namespace IOP

namespace PortableInterceptor {

typedef CORBA::Short ReplyStatus;
constexpr ReplyStatus SUCCESSFUL = 0;
constexpr ReplyStatus SYSTEM_EXCEPTION = 1;
constexpr ReplyStatus USER_EXCEPTION = 2;
constexpr ReplyStatus LOCATION_FORWARD = 3;
constexpr ReplyStatus TRANSPORT_RETRY = 4;
constexpr ReplyStatus UNKNOWN = 5;

// Raised by an interceptor to send the call to another object.
class SM_ORB_EXPORT ForwardRequest : public CORBA::UserException {
 public:
  ForwardRequest();
  explicit ForwardRequest(CORBA::Object_ptr forward);
  ForwardRequest(const ForwardRequest &other);
  ForwardRequest &operator=(const ForwardRequest &other);
  ~ForwardRequest() override;

  static ForwardRequest *_downcast(CORBA::Exception *e);
  static const ForwardRequest *_downcast(const CORBA::Exception *e);
  static CORBA::Exception *_alloc();
  CORBA::Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  CORBA::TypeCode_ptr _tao_type() const override;

  CORBA::Object_var forward;
};

// Raised by ORBInitInfo when a named interceptor is added twice.
class SM_ORB_EXPORT DuplicateName : public CORBA::UserException {
 public:
  DuplicateName();
  explicit DuplicateName(const char *name);
  static CORBA::Exception *_alloc();
  CORBA::Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  CORBA::TypeCode_ptr _tao_type() const override;

  CORBA::String_var name;
};

#define SM_PI_LOCAL_INTERFACE(I)                              \
  class I;                                                    \
  typedef I *I##_ptr;                                         \
  typedef TAO_Objref_Var_T<I> I##_var;

SM_PI_LOCAL_INTERFACE(Interceptor)
SM_PI_LOCAL_INTERFACE(RequestInfo)
SM_PI_LOCAL_INTERFACE(ClientRequestInfo)
SM_PI_LOCAL_INTERFACE(ClientRequestInterceptor)
SM_PI_LOCAL_INTERFACE(ORBInitInfo)
SM_PI_LOCAL_INTERFACE(ORBInitializer)
#undef SM_PI_LOCAL_INTERFACE

// The static helpers every local interface here has.
#define SM_PI_LOCAL_HELPERS(I)                                 \
 public:                                                       \
  typedef I##_ptr _ptr_type;                                   \
  typedef I##_var _var_type;                                   \
  static I##_ptr _duplicate(I##_ptr p) {                       \
    if (p) p->_add_ref();                                      \
    return p;                                                  \
  }                                                            \
  static I##_ptr _narrow(CORBA::Object_ptr obj) {              \
    I##_ptr p = dynamic_cast<I##_ptr>(obj);                    \
    return _duplicate(p);                                      \
  }                                                            \
  static I##_ptr _unchecked_narrow(CORBA::Object_ptr obj) { return _narrow(obj); } \
  static I##_ptr _nil() { return nullptr; }                    \
  const char *_interface_repository_id() const override;       \
                                                               \
 protected:                                                    \
  bool _tao_is_a(const char *id) const override;               \
                                                               \
 public:

class SM_ORB_EXPORT Interceptor : public virtual CORBA::LocalObject {
  SM_PI_LOCAL_HELPERS(Interceptor)
  virtual char *name() = 0;  // "" for an anonymous one
  virtual void destroy() {}  // when its ORB is destroyed
};

class SM_ORB_EXPORT RequestInfo : public virtual CORBA::LocalObject {
  SM_PI_LOCAL_HELPERS(RequestInfo)
  virtual CORBA::ULong request_id() = 0;
  virtual char *operation() = 0;
  virtual CORBA::Boolean response_expected() = 0;
  // At an ending point only (else BAD_INV_ORDER, OMG minor 14).
  virtual ReplyStatus reply_status() = 0;
  // After a LOCATION_FORWARD only (else BAD_INV_ORDER, OMG minor 14).
  virtual CORBA::Object_ptr forward_reference() = 0;
  // BAD_PARAM (OMG minor 26) when there is no context with the id.
  virtual IOP::ServiceContext *get_request_service_context(IOP::ServiceId id) = 0;
  virtual IOP::ServiceContext *get_reply_service_context(IOP::ServiceId id) = 0;
};

class SM_ORB_EXPORT ClientRequestInfo : public virtual RequestInfo {
  SM_PI_LOCAL_HELPERS(ClientRequestInfo)
  virtual CORBA::Object_ptr target() = 0;
  virtual CORBA::Object_ptr effective_target() = 0;
  // At receive_exception only (else BAD_INV_ORDER, OMG minor 14).
  virtual CORBA::Any *received_exception() = 0;
  virtual char *received_exception_id() = 0;
  // At send_request only. A context with the same id raises BAD_INV_ORDER
  // (OMG minor 11) unless replace is true.
  virtual void add_request_service_context(const IOP::ServiceContext &sc,
                                           CORBA::Boolean replace) = 0;
};

class SM_ORB_EXPORT ClientRequestInterceptor : public virtual Interceptor {
  SM_PI_LOCAL_HELPERS(ClientRequestInterceptor)
  virtual void send_request(ClientRequestInfo_ptr ri) = 0;
  virtual void send_poll(ClientRequestInfo_ptr ri) = 0;
  virtual void receive_reply(ClientRequestInfo_ptr ri) = 0;
  virtual void receive_exception(ClientRequestInfo_ptr ri) = 0;
  virtual void receive_other(ClientRequestInfo_ptr ri) = 0;
};

class SM_ORB_EXPORT ORBInitInfo : public virtual CORBA::LocalObject {
  SM_PI_LOCAL_HELPERS(ORBInitInfo)
  virtual char *orb_id() = 0;
  // DuplicateName when an interceptor of the same non-empty name is there.
  virtual void add_client_request_interceptor(ClientRequestInterceptor_ptr interceptor) = 0;
};

class SM_ORB_EXPORT ORBInitializer : public virtual CORBA::LocalObject {
  SM_PI_LOCAL_HELPERS(ORBInitializer)
  virtual void pre_init(ORBInitInfo_ptr info) = 0;
  virtual void post_init(ORBInitInfo_ptr info) = 0;
};

#undef SM_PI_LOCAL_HELPERS

// Every ORB made by ORB_init from now on runs the initializer (pre_init,
// then post_init) before it returns.
SM_ORB_EXPORT void register_orb_initializer(ORBInitializer_ptr init);

}  // namespace PortableInterceptor

namespace TAO {
#define SM_PI_TRAITS(I) \
  template <>            \
  struct Objref_Traits<PortableInterceptor::I> : Local_Objref_Traits<PortableInterceptor::I> {};
SM_PI_TRAITS(Interceptor)
SM_PI_TRAITS(RequestInfo)
SM_PI_TRAITS(ClientRequestInfo)
SM_PI_TRAITS(ClientRequestInterceptor)
SM_PI_TRAITS(ORBInitInfo)
SM_PI_TRAITS(ORBInitializer)
#undef SM_PI_TRAITS
}  // namespace TAO

#endif
