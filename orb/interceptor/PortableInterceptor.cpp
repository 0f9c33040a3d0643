/*
 * Implements the two local exceptions, answers type id queries for the interceptor interfaces, and
 * holds the process-wide list of ORB initializers. Initializers go in through
 * register_orb_initializer and registered_orb_initializers gives out a copy of the list, both
 * under the same mutex. Nothing here removes an entry, so a later caller gets the earlier ones as
 * well. The exceptions can be copied and rethrown within the process but refuse to be marshalled.
 */
#include "orb/interceptor/PortableInterceptor.h"

#include "orb/any/TypeCode.h"
#include "orb/cdr/CDR.h"
#include "orb/core/SystemException.h"
#include "orb/interceptor/Client_Interceptors.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace PortableInterceptor {

namespace {
const char forward_request_id[] = "IDL:omg.org/PortableInterceptor/ForwardRequest:1.0";
const char duplicate_name_id[] = "IDL:omg.org/PortableInterceptor/ORBInitInfo/DuplicateName:1.0";

// Built on first use, so a registration from another file's static initializer works whatever the
// order of initialization.
std::mutex &registry_lock() {
  static std::mutex m;
  return m;
}
// Callers hold registry_lock() for as long as they use the reference.
std::vector<ORBInitializer_var> &registry() {
  static std::vector<ORBInitializer_var> r;
  return r;
}
}  // namespace

// ---- ForwardRequest: local, never on the wire

ForwardRequest::ForwardRequest() : UserException(forward_request_id, "ForwardRequest") {}
ForwardRequest::ForwardRequest(CORBA::Object_ptr f) : ForwardRequest() {
  forward = CORBA::Object::_duplicate(f);
}
// Starting from the default constructor gives the base its id and name; _duplicate gives the copy
// a reference of its own.
ForwardRequest::ForwardRequest(const ForwardRequest &o) : ForwardRequest() {
  forward = CORBA::Object::_duplicate(o.forward.in());
}
ForwardRequest &ForwardRequest::operator=(const ForwardRequest &o) {
  if (this != &o) forward = CORBA::Object::_duplicate(o.forward.in());
  return *this;
}
ForwardRequest::~ForwardRequest() = default;
ForwardRequest *ForwardRequest::_downcast(CORBA::Exception *e) {
  return dynamic_cast<ForwardRequest *>(e);
}
const ForwardRequest *ForwardRequest::_downcast(const CORBA::Exception *e) {
  return dynamic_cast<const ForwardRequest *>(e);
}
CORBA::Exception *ForwardRequest::_alloc() { return new ForwardRequest; }
CORBA::Exception *ForwardRequest::_tao_duplicate() const { return new ForwardRequest(*this); }
// Throws a copy typed as ForwardRequest, so a handler for that class matches even when the call
// came through a CORBA::Exception reference.
void ForwardRequest::_raise() const { throw *this; }
void ForwardRequest::_tao_encode(TAO_OutputCDR &) const {
  throw CORBA::MARSHAL(0, CORBA::COMPLETED_NO);
}
void ForwardRequest::_tao_decode(TAO_InputCDR &) { throw CORBA::MARSHAL(0, CORBA::COMPLETED_NO); }
// Null makes Client_Request::received_exception return an empty Any without trying the encoding,
// which would throw.
CORBA::TypeCode_ptr ForwardRequest::_tao_type() const { return nullptr; }

DuplicateName::DuplicateName() : UserException(duplicate_name_id, "DuplicateName") {}
DuplicateName::DuplicateName(const char *n) : DuplicateName() { name = CORBA::string_dup(n); }
CORBA::Exception *DuplicateName::_alloc() { return new DuplicateName; }
CORBA::Exception *DuplicateName::_tao_duplicate() const {
  return new DuplicateName(name.in() ? name.in() : "");
}
void DuplicateName::_raise() const { throw *this; }
void DuplicateName::_tao_encode(TAO_OutputCDR &) const {
  throw CORBA::MARSHAL(0, CORBA::COMPLETED_NO);
}
void DuplicateName::_tao_decode(TAO_InputCDR &) { throw CORBA::MARSHAL(0, CORBA::COMPLETED_NO); }
CORBA::TypeCode_ptr DuplicateName::_tao_type() const { return nullptr; }

// ---- the local interfaces' ids

#define SM_PI_IDS(I, ...)                                                      \
  const char *I::_interface_repository_id() const {                            \
    return "IDL:omg.org/PortableInterceptor/" #I ":1.0";                       \
  }                                                                            \
  bool I::_tao_is_a(const char *id) const {                                    \
    static const char *const ids[] = {"IDL:omg.org/PortableInterceptor/" #I ":1.0", \
                                      __VA_ARGS__};                            \
    for (const char *known : ids)                                              \
      if (known && std::strcmp(known, id) == 0) return true;                   \
    return false;                                                              \
  }

// Each line names the interface and, where it has one here, its parent, because _tao_is_a does not
// ask the base classes. So ClientRequestInfo says true to its own id and to RequestInfo's. A
// nullptr fills the variadic argument when there is no parent, and the loop skips it.
SM_PI_IDS(Interceptor, nullptr)
SM_PI_IDS(RequestInfo, nullptr)
SM_PI_IDS(ClientRequestInfo, "IDL:omg.org/PortableInterceptor/RequestInfo:1.0")
SM_PI_IDS(ClientRequestInterceptor, "IDL:omg.org/PortableInterceptor/Interceptor:1.0")
SM_PI_IDS(ORBInitInfo, nullptr)
SM_PI_IDS(ORBInitializer, nullptr)
#undef SM_PI_IDS

void register_orb_initializer(ORBInitializer_ptr init) {
  if (!init) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  std::lock_guard<std::mutex> g(registry_lock());
  // The list holds its own reference. Registering one initializer twice leaves two entries.
  registry().push_back(ORBInitializer::_duplicate(init));
}

}  // namespace PortableInterceptor

namespace TAO {
std::vector<PortableInterceptor::ORBInitializer_var> registered_orb_initializers() {
  using namespace PortableInterceptor;
  // Released on return, so the caller can run the copied initializers without it; one that
  // registers another would otherwise block on this non-recursive mutex.
  std::lock_guard<std::mutex> g(registry_lock());
  std::vector<ORBInitializer_var> copy;
  for (const ORBInitializer_var &i : registry()) copy.push_back(ORBInitializer::_duplicate(i.in()));
  return copy;
}
}  // namespace TAO
