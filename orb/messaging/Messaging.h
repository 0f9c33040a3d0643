// What TAO's callback model of asynchronous calls gives its users: the
// reply handler every AMI_<I>Handler derives from, and the exception holder
// its <op>_excep methods receive.
//
// A reply handler is a servant (POA_Messaging::ReplyHandler, through its
// interface's servant base) activated in the local POA
// (orb/poa/PortableServer.h); sendc_<op> takes a reference to it. Its
// methods are called in this process, on a thread that drives the ORB
// (ORB::run, perform_work, a future's wait, or a synchronous call waiting
// for its reply), once per call. A handler may call the ORB again, make
// synchronous or asynchronous calls, and throw: what it throws is caught
// and dropped, never reaching the loop. A nil handler means send and
// forget the reply.
#ifndef SM_ORB_MESSAGING_MESSAGING_H
#define SM_ORB_MESSAGING_MESSAGING_H

#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/object/Object.h"
#include "orb/poa/PortableServer.h"

#include <atomic>
#include <memory>

namespace Messaging {

class ReplyHandler;
typedef ReplyHandler *ReplyHandler_ptr;
typedef TAO_Objref_Var_T<ReplyHandler> ReplyHandler_var;

// Holds the exception a call ended with; raise_exception() throws it (the
// user exception of the operation, decoded through its exception table,
// or the system exception). Counted: the handler may keep it (_add_ref).
class SM_AMI_EXPORT ExceptionHolder {
 public:
  explicit ExceptionHolder(const CORBA::Exception &ex);
  ExceptionHolder(const ExceptionHolder &) = delete;
  ExceptionHolder &operator=(const ExceptionHolder &) = delete;

  void raise_exception();
  CORBA::Boolean is_system_exception() const;
  // The exception itself, not raised.
  const CORBA::Exception &exception() const { return *ex_; }

  void _add_ref();
  void _remove_ref();

 private:
  ~ExceptionHolder();
  std::unique_ptr<CORBA::Exception> ex_;
  std::atomic<unsigned> refcount_{1};
};

// Owns one count of a holder.
class SM_AMI_EXPORT ExceptionHolder_var {
 public:
  ExceptionHolder_var(ExceptionHolder *p = nullptr) : p_(p) {}
  ~ExceptionHolder_var() {
    if (p_) p_->_remove_ref();
  }
  ExceptionHolder_var(const ExceptionHolder_var &) = delete;
  ExceptionHolder_var &operator=(const ExceptionHolder_var &) = delete;
  ExceptionHolder *in() const { return p_; }
  ExceptionHolder *operator->() const { return p_; }

 private:
  ExceptionHolder *p_;
};

// The reference of a local reply handler.
class SM_AMI_EXPORT ReplyHandler : public virtual CORBA::Object,
                                   public PortableServer::Local_Reference {
 public:
  typedef ReplyHandler_ptr _ptr_type;
  typedef ReplyHandler_var _var_type;
  static ReplyHandler_ptr _duplicate(ReplyHandler_ptr p);
  static ReplyHandler_ptr _narrow(CORBA::Object_ptr obj);
  static ReplyHandler_ptr _unchecked_narrow(CORBA::Object_ptr obj) { return _narrow(obj); }
  static ReplyHandler_ptr _nil() { return nullptr; }

  CORBA::Boolean _is_a(const char *type_id) override;
  const char *_interface_repository_id() const override;
  CORBA::Boolean _is_local() const override { return true; }

 protected:
  ReplyHandler(PortableServer::POA_ptr poa, const PortableServer::ObjectId &oid);
  ~ReplyHandler() override;
};

}  // namespace Messaging

SM_LOCAL_OBJREF_TRAITS_DECLARE(Messaging::ReplyHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Messaging::ReplyHandler)

namespace POA_Messaging {

class SM_AMI_EXPORT ReplyHandler : public virtual PortableServer::ServantBase {
 public:
  ::Messaging::ReplyHandler_ptr _this();
  CORBA::Object_ptr _tao_make_reference(PortableServer::POA_ptr poa,
                                        const PortableServer::ObjectId &oid) override;
  const char *_interface_repository_id() const override;

 protected:
  ReplyHandler() = default;
};

}  // namespace POA_Messaging

#endif
