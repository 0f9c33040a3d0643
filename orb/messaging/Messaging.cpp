#include "orb/messaging/Messaging.h"

#include "orb/core/SystemException.h"

#include <cstring>

namespace Messaging {

namespace {
constexpr const char reply_handler_id[] = "IDL:omg.org/Messaging/ReplyHandler:1.0";
}

// ---- ExceptionHolder ----

ExceptionHolder::ExceptionHolder(const CORBA::Exception &ex) : ex_(ex._tao_duplicate()) {}

ExceptionHolder::~ExceptionHolder() = default;

void ExceptionHolder::raise_exception() { ex_->_raise(); }

CORBA::Boolean ExceptionHolder::is_system_exception() const {
  return dynamic_cast<const CORBA::SystemException *>(ex_.get()) != nullptr;
}

void ExceptionHolder::_add_ref() { refcount_.fetch_add(1, std::memory_order_relaxed); }

void ExceptionHolder::_remove_ref() {
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// ---- ReplyHandler ----

ReplyHandler::ReplyHandler(PortableServer::POA_ptr poa, const PortableServer::ObjectId &oid)
    : CORBA::Object(static_cast<TAO_Stub *>(nullptr), true),
      PortableServer::Local_Reference(poa, oid) {}

ReplyHandler::~ReplyHandler() = default;

ReplyHandler_ptr ReplyHandler::_duplicate(ReplyHandler_ptr p) {
  if (p) p->_add_ref();
  return p;
}

ReplyHandler_ptr ReplyHandler::_narrow(CORBA::Object_ptr obj) {
  return _duplicate(dynamic_cast<ReplyHandler_ptr>(obj));
}

CORBA::Boolean ReplyHandler::_is_a(const char *type_id) {
  if (type_id == nullptr) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  return std::strcmp(type_id, reply_handler_id) == 0 ||
         std::strcmp(type_id, _interface_repository_id()) == 0 ||
         std::strcmp(type_id, "IDL:omg.org/CORBA/Object:1.0") == 0;
}

const char *ReplyHandler::_interface_repository_id() const { return reply_handler_id; }

}  // namespace Messaging

namespace POA_Messaging {

::Messaging::ReplyHandler_ptr ReplyHandler::_this() {
  PortableServer::POA_var poa = _default_POA();
  CORBA::Object_var obj = poa->servant_to_reference(this);
  return ::Messaging::ReplyHandler::_narrow(obj.in());
}

CORBA::Object_ptr ReplyHandler::_tao_make_reference(PortableServer::POA_ptr,
                                                    const PortableServer::ObjectId &) {
  // Only interfaces derived from it have handlers to call.
  throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);
}

const char *ReplyHandler::_interface_repository_id() const {
  return "IDL:omg.org/Messaging/ReplyHandler:1.0";
}

}  // namespace POA_Messaging
