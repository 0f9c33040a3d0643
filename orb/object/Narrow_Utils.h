// Narrowing of object references to a proxy class T.
//
// T needs T::_duplicate, and the protected constructors
// T(TAO_Stub*, CORBA::Boolean, TAO_Abstract_ServantBase*, TAO_ORB_Core*) and
// T(IOP::IOR*, TAO_ORB_Core*), with `friend class TAO::Narrow_Utils<T>;`.
#ifndef SM_ORB_OBJECT_NARROW_UTILS_H
#define SM_ORB_OBJECT_NARROW_UTILS_H

#include "orb/core/Exception.h"
#include "orb/object/Object.h"
#include "orb/object/Stub.h"

#include <cerrno>
#include <new>

namespace TAO {
template <typename T>
class Narrow_Utils {
 public:
  // Nil for nil (nothing is called). Otherwise asks obj->_is_a(repo_id)
  // (answered without a call when the reference names that type), whose
  // exceptions pass to the caller; nil if the answer is no.
  static T *narrow(CORBA::Object_ptr obj, const char *repo_id) {
    if (CORBA::is_nil(obj)) return nullptr;
    if (!obj->_is_a(repo_id)) return nullptr;
    return unchecked_narrow(obj);
  }

  // A new T on the same reference, without asking the server. Never raises:
  // any failure gives nil (errno = ENOMEM when memory ran out).
  static T *unchecked_narrow(CORBA::Object_ptr obj) {
    if (CORBA::is_nil(obj)) return nullptr;
    try {
      if (obj->_is_local()) return T::_duplicate(dynamic_cast<T *>(obj));

      if (!obj->is_evaluated()) {
        IOP::IOR *ior = obj->copy_ior();
        if (ior) {
          T *proxy = new (std::nothrow) T(ior, obj->orb_core());
          if (proxy) return proxy;
          delete ior;
          errno = ENOMEM;
          return nullptr;
        }
      }

      TAO_Stub *stub = obj->_stubobj();
      if (!stub) return nullptr;
      stub->_incr_refcnt();
      const bool collocated = stub->servant_orb_var() != nullptr &&
                              stub->optimize_collocation_objects() &&
                              obj->_is_collocated();
      T *proxy = new (std::nothrow) T(stub, collocated, obj->_servant(), nullptr);
      if (!proxy) {
        errno = ENOMEM;
        stub->_decr_refcnt();
      }
      return proxy;
    } catch (const CORBA::Exception &) {
      return nullptr;
    }
  }
};
}  // namespace TAO

#endif
