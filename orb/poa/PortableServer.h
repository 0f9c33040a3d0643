// The smallest POA there is: enough for reply handlers of asynchronous
// calls, written as TAO users write them. No endpoint listens and no
// request ever comes from the network; a reference to a servant is good
// in this process only, and calling it calls the servant directly.
//
// What exists: ORB::resolve_initial_references("RootPOA") and
// PortableServer::POA::_narrow; POA::the_POAManager, activate_object,
// activate_object_with_id, deactivate_object, servant_to_id,
// servant_to_reference, id_to_reference, reference_to_servant,
// id_to_servant, the_name, destroy; POAManager::activate and get_state;
// ServantBase::_this (in each servant base), _default_POA, _add_ref,
// _remove_ref. A servant is counted (one count at construction, one per
// activation); it is deleted when the count reaches zero, so a servant
// on the stack must outlive its activation and keep its own count.
//
// The POA manager's state holds nothing back: replies come from the
// client's own requests, so there is nothing to queue or discard, and a
// handler is called whether the manager was activated or not.
#ifndef SM_ORB_POA_PORTABLESERVER_H
#define SM_ORB_POA_PORTABLESERVER_H

#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/SystemException.h"
#include "orb/core/VarOut_T.h"
#include "orb/object/Object.h"

#include <atomic>
#include <map>
#include <mutex>

namespace PortableServer {

class POA;
class POAManager;
class ServantBase;
typedef POA *POA_ptr;
typedef TAO_Objref_Var_T<POA> POA_var;
typedef POAManager *POAManager_ptr;
typedef TAO_Objref_Var_T<POAManager> POAManager_var;
typedef ServantBase *Servant;
}  // namespace PortableServer

// The reference traits of a local interface (never marshalled): declared
// before the _var holders are used, defined after the class.
#define SM_LOCAL_OBJREF_TRAITS_DECLARE(T)              \
  namespace TAO {                                      \
  template <>                                          \
  struct Objref_Traits<T> {                            \
    static T *duplicate(T *p);                         \
    static void release(T *p);                         \
    static T *nil() { return nullptr; }                \
    static CORBA::Boolean marshal(const T *, TAO_OutputCDR &) { return false; } \
  };                                                   \
  }
#define SM_LOCAL_OBJREF_TRAITS_DEFINE(T)                                             \
  inline T *TAO::Objref_Traits<T>::duplicate(T *p) { return T::_duplicate(p); }     \
  inline void TAO::Objref_Traits<T>::release(T *p) { CORBA::release(p); }

SM_LOCAL_OBJREF_TRAITS_DECLARE(PortableServer::POA)
SM_LOCAL_OBJREF_TRAITS_DECLARE(PortableServer::POAManager)

namespace PortableServer {

class SM_AMI_EXPORT ObjectId : public TAO::unbounded_value_sequence<CORBA::Octet> {
 public:
  using TAO::unbounded_value_sequence<CORBA::Octet>::unbounded_value_sequence;
  ObjectId() = default;
};
typedef TAO_Seq_Var_T<ObjectId> ObjectId_var;

// Counted servant base: every servant class derives from it (through its
// interface's servant base).
class SM_AMI_EXPORT ServantBase {
 public:
  virtual ~ServantBase();
  virtual POA_ptr _default_POA();
  virtual void _add_ref();
  virtual void _remove_ref();
  CORBA::ULong _refcount_value() const { return refcount_.load(); }

  // A new reference of the servant's most derived interface (its servant
  // base makes it) to the object `oid` of `poa`.
  virtual CORBA::Object_ptr _tao_make_reference(POA_ptr poa, const ObjectId &oid) = 0;
  virtual const char *_interface_repository_id() const = 0;

 protected:
  ServantBase() = default;
  ServantBase(const ServantBase &) : ServantBase() {}
  ServantBase &operator=(const ServantBase &) { return *this; }

 private:
  std::atomic<CORBA::ULong> refcount_{1};
};

// Owns one count of a servant.
class SM_AMI_EXPORT ServantBase_var {
 public:
  ServantBase_var(ServantBase *p = nullptr) : p_(p) {}
  ~ServantBase_var() {
    if (p_) p_->_remove_ref();
  }
  ServantBase_var(const ServantBase_var &) = delete;
  ServantBase_var &operator=(const ServantBase_var &) = delete;
  ServantBase *in() const { return p_; }
  ServantBase *operator->() const { return p_; }
  ServantBase *_retn() {
    ServantBase *p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  ServantBase *p_;
};

class SM_AMI_EXPORT POAManager : public virtual CORBA::Object {
 public:
  enum State { HOLDING, ACTIVE, DISCARDING, INACTIVE };
  typedef POAManager_ptr _ptr_type;
  typedef POAManager_var _var_type;
  static POAManager_ptr _duplicate(POAManager_ptr p);
  static POAManager_ptr _narrow(CORBA::Object_ptr obj);
  static POAManager_ptr _nil() { return nullptr; }

  void activate();
  State get_state();
  const char *_interface_repository_id() const override;

 private:
  friend class POA;
  POAManager();
  std::atomic<State> state_{HOLDING};
};

// The POA's user exceptions.
#define SM_POA_EXCEPTION(X)                                \
  class SM_AMI_EXPORT X : public CORBA::UserException {    \
   public:                                                 \
    X();                                                   \
    static X *_downcast(CORBA::Exception *e);              \
    CORBA::Exception *_tao_duplicate() const override;     \
    void _raise() const override;                          \
    void _tao_encode(TAO_OutputCDR &cdr) const override;   \
    void _tao_decode(TAO_InputCDR &cdr) override;          \
    CORBA::TypeCode_ptr _tao_type() const override;        \
  };

class SM_AMI_EXPORT POA : public virtual CORBA::Object {
 public:
  typedef POA_ptr _ptr_type;
  typedef POA_var _var_type;
  static POA_ptr _duplicate(POA_ptr p);
  static POA_ptr _narrow(CORBA::Object_ptr obj);
  static POA_ptr _nil() { return nullptr; }

  SM_POA_EXCEPTION(ServantAlreadyActive)
  SM_POA_EXCEPTION(ObjectAlreadyActive)
  SM_POA_EXCEPTION(ServantNotActive)
  SM_POA_EXCEPTION(ObjectNotActive)
  SM_POA_EXCEPTION(WrongAdapter)
  SM_POA_EXCEPTION(WrongPolicy)

  POAManager_ptr the_POAManager();
  char *the_name();

  // A servant is active under one id at a time (UNIQUE_ID); ids the POA
  // makes are never reused. Each activation holds one count of the servant.
  ObjectId *activate_object(Servant servant);
  void activate_object_with_id(const ObjectId &oid, Servant servant);
  void deactivate_object(const ObjectId &oid);
  ObjectId *servant_to_id(Servant servant);
  // IMPLICIT_ACTIVATION: an inactive servant is activated.
  CORBA::Object_ptr servant_to_reference(Servant servant);
  CORBA::Object_ptr id_to_reference(const ObjectId &oid);
  Servant reference_to_servant(CORBA::Object_ptr reference);
  ObjectId *reference_to_id(CORBA::Object_ptr reference);
  Servant id_to_servant(const ObjectId &oid);
  // Deactivates every object; later calls raise OBJECT_NOT_EXIST.
  void destroy(CORBA::Boolean etherealize_objects, CORBA::Boolean wait_for_completion);

  // The active servant of `oid`, with one count the caller releases, or
  // null: what a call through a local reference runs on.
  Servant find_servant(const ObjectId &oid);

  const char *_interface_repository_id() const override;

  // The RootPOA of an ORB core, made on first use.
  static POA_ptr root_of(TAO_ORB_Core *core);

 private:
  POA();
  ~POA() override;
  void check_alive() const;

  POAManager_var manager_;
  mutable std::mutex lock_;
  std::map<std::basic_string<CORBA::Octet>, Servant> active_;
  CORBA::ULongLong next_id_ = 1;
  bool destroyed_ = false;
};

#undef SM_POA_EXCEPTION

// What a reference to a local servant holds: the POA and the object's id.
// The reference classes of reply handlers derive from it.
class SM_AMI_EXPORT Local_Reference {
 public:
  Local_Reference(POA_ptr poa, const ObjectId &oid);
  virtual ~Local_Reference();
  POA_ptr _tao_poa() const { return poa_.in(); }
  const ObjectId &_tao_object_id() const { return oid_; }
  // The servant now active for it, counted (ServantBase_var), or null.
  Servant _tao_servant() const;

 protected:
  Local_Reference() = default;

 private:
  POA_var poa_;
  ObjectId oid_;
};

// Calls through a local reference: the servant of type S active for it,
// counted while the guard lives; OBJECT_NOT_EXIST when there is none.
template <class S>
class Servant_Guard {
 public:
  explicit Servant_Guard(const Local_Reference *ref) : holder_(ref ? ref->_tao_servant() : nullptr) {
    servant_ = dynamic_cast<S *>(holder_.in());
    if (servant_ == nullptr) throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
  }
  S *operator->() const { return servant_; }

 private:
  ServantBase_var holder_;
  S *servant_;
};

}  // namespace PortableServer

SM_LOCAL_OBJREF_TRAITS_DEFINE(PortableServer::POA)
SM_LOCAL_OBJREF_TRAITS_DEFINE(PortableServer::POAManager)

#endif
