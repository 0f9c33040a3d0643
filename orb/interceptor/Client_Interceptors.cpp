/*
 * Carries one call attempt through the client interceptors and tells the invocation whether to
 * proceed, raise or forward. send_request stores a snapshot of the list in the Client_Request and
 * counts in started the interceptors that returned normally; the receive methods walk that count
 * back down over the same snapshot. stage_ and status_ decide which queries an interceptor may
 * make, so they are set before it is called. unwind finishes the walk once an ending is not a
 * plain reply.
 */
#include "orb/interceptor/Client_Interceptors.h"

#include "orb/any/Any.h"
#include "orb/any/Unknown_IDL_Type.h"
#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/String.h"
#include "orb/core/SystemException.h"

#include <cstring>

namespace TAO {

namespace {
using PortableInterceptor::ForwardRequest;

constexpr CORBA::ULong invalid_point = CORBA::OMGVMCID | 14;  // BAD_INV_ORDER
constexpr CORBA::ULong context_exists = CORBA::OMGVMCID | 11;  // BAD_INV_ORDER
constexpr CORBA::ULong no_context = CORBA::OMGVMCID | 26;      // BAD_PARAM

// Returns a heap copy that the caller owns; a missing id throws and never yields null.
IOP::ServiceContext *find_context(const std::vector<IOP::ServiceContext> &list,
                                  IOP::ServiceId id) {
  for (const IOP::ServiceContext &sc : list)
    if (sc.context_id == id) return new IOP::ServiceContext(sc);
  throw CORBA::BAD_PARAM(no_context, CORBA::COMPLETED_NO);
}
}  // namespace

// ---- Client_Request

Client_Request::Client_Request(CORBA::Object_ptr target, const char *operation,
                               bool response_expected)
    : target_(target), operation_(operation), response_expected_(response_expected) {}

Client_Request::~Client_Request() = default;

char *Client_Request::operation() { return CORBA::string_dup(operation_); }

PortableInterceptor::ReplyStatus Client_Request::reply_status() {
  // status_ starts at -1 and means something only once an ending is recorded, which the list does
  // right after switching to receiving.
  if (stage_ != Stage::receiving) throw CORBA::BAD_INV_ORDER(invalid_point, CORBA::COMPLETED_NO);
  return status_;
}

CORBA::Object_ptr Client_Request::forward_reference() {
  if (stage_ != Stage::receiving || status_ != PortableInterceptor::LOCATION_FORWARD)
    throw CORBA::BAD_INV_ORDER(invalid_point, CORBA::COMPLETED_NO);
  return CORBA::Object::_duplicate(forward_.in());
}

IOP::ServiceContext *Client_Request::get_request_service_context(IOP::ServiceId id) {
  return find_context(request_contexts_, id);
}

IOP::ServiceContext *Client_Request::get_reply_service_context(IOP::ServiceId id) {
  if (stage_ != Stage::receiving) throw CORBA::BAD_INV_ORDER(invalid_point, CORBA::COMPLETED_NO);
  return find_context(reply_contexts_, id);
}

CORBA::Object_ptr Client_Request::target() { return CORBA::Object::_duplicate(target_); }

CORBA::Object_ptr Client_Request::effective_target() {
  return CORBA::Object::_duplicate(effective_target_.in() ? effective_target_.in() : target_);
}

void Client_Request::effective_target(CORBA::Object_ptr obj) {
  effective_target_ = CORBA::Object::_duplicate(obj);
}

// The exception as an Any of its own TypeCode, from its encoding.
CORBA::Any *Client_Request::received_exception() {
  if (stage_ != Stage::receiving || !exception_)
    throw CORBA::BAD_INV_ORDER(invalid_point, CORBA::COMPLETED_NO);
  std::unique_ptr<CORBA::Any> any(new CORBA::Any);
  CORBA::TypeCode_ptr tc = exception_->_tao_type();
  // Tested before encoding: ForwardRequest and DuplicateName, for instance, have no TypeCode and
  // throw MARSHAL from _tao_encode.
  if (!tc) return any.release();  // an exception without a TypeCode: an empty Any
  TAO_OutputCDR out;
  exception_->_tao_encode(out);
  TAO_InputCDR in(out);
  if (TAO::Unknown_IDL_Type *value = TAO::Unknown_IDL_Type::read(in, tc)) any->replace(value);
  return any.release();
}

char *Client_Request::received_exception_id() {
  if (stage_ != Stage::receiving || !exception_)
    throw CORBA::BAD_INV_ORDER(invalid_point, CORBA::COMPLETED_NO);
  return CORBA::string_dup(exception_->_rep_id());
}

void Client_Request::add_request_service_context(const IOP::ServiceContext &sc,
                                                 CORBA::Boolean replace) {
  if (stage_ != Stage::sending) throw CORBA::BAD_INV_ORDER(invalid_point, CORBA::COMPLETED_NO);
  // Keeps ids unique in the list. With id 7 present, a second add of 7 throws minor 11 if replace
  // is false, else overwrites the entry in place, so the order stays.
  for (IOP::ServiceContext &existing : request_contexts_)
    if (existing.context_id == sc.context_id) {
      if (!replace) throw CORBA::BAD_INV_ORDER(context_exists, CORBA::COMPLETED_NO);
      existing = sc;
      return;
    }
  request_contexts_.push_back(sc);
}

void Client_Request::exception(const CORBA::Exception &e) {
  // The copy is needed because e is often a caught exception that ends with its handler. It is
  // made before reset deletes the previous one.
  exception_.reset(e._tao_duplicate());
}

void Client_Request::forward(CORBA::Object_ptr obj) { forward_ = CORBA::Object::_duplicate(obj); }

// ---- Client_Interceptor_List

void Client_Interceptor_List::add(PortableInterceptor::ClientRequestInterceptor_ptr i) {
  if (!i) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  CORBA::String_var name = i->name();
  const std::shared_ptr<const Interceptors> old = std::atomic_load(&list_);
  // A null or empty name skips the search, so several anonymous interceptors can be added.
  if (name.in() && *name.in() && old)
    for (const auto &existing : *old) {
      CORBA::String_var other = existing->name();
      if (other.in() && std::strcmp(other.in(), name.in()) == 0)
        throw PortableInterceptor::DuplicateName(name.in());
    }
  // Copies the vector instead of growing it in place, since running requests may be iterating over
  // the old one. Load, copy and store are separate steps, which relies on one add() at a time.
  auto grown = std::make_shared<Interceptors>(old ? *old : Interceptors());
  grown->push_back(PortableInterceptor::ClientRequestInterceptor::_duplicate(i));
  const std::size_t n = grown->size();
  std::atomic_store(&list_, std::shared_ptr<const Interceptors>(std::move(grown)));
  count_.store(n, std::memory_order_release);
}

std::size_t Client_Interceptor_List::size() const { return count_.load(std::memory_order_acquire); }

Interception Client_Interceptor_List::send_request(Client_Request &r) {
  r.stage(Client_Request::Stage::sending);
  r.started = 0;
  // The endings use this snapshot too, so an add() or destroy() during the call cannot shift the
  // indexes that started refers to.
  r.interceptors = std::atomic_load(&list_);
  if (!r.interceptors) return {};
  const Interceptors &list = *r.interceptors;
  for (std::size_t i = 0; i < list.size(); ++i) {
    try {
      list[i]->send_request(&r);
    } catch (const ForwardRequest &f) {
      // Switched before unwind, whose reply_status() call throws BAD_INV_ORDER while the stage is
      // still sending.
      r.stage(Client_Request::Stage::receiving);
      r.ending(PortableInterceptor::LOCATION_FORWARD);
      r.forward(f.forward.in());
      return unwind(r, r.started);
    } catch (const CORBA::SystemException &e) {
      r.stage(Client_Request::Stage::receiving);
      r.ending(PortableInterceptor::SYSTEM_EXCEPTION);
      r.exception(e);
      return unwind(r, r.started);
    }
    // Reached only on a normal return, so an interceptor that threw gets no ending. Of three, if
    // index 1 throws, started is 1 and unwind visits index 0 alone.
    ++r.started;
  }
  return {};
}

Interception Client_Interceptor_List::receive_reply(Client_Request &r) {
  r.stage(Client_Request::Stage::receiving);
  r.ending(PortableInterceptor::SUCCESSFUL);
  // Testing before the decrement keeps the unsigned index from wrapping inside the loop. With
  // three started, a throw at index 2 leaves 1 and 0 to unwind(r, 2); with none started,
  // r.interceptors, which may be null, is not touched.
  for (std::size_t i = r.started; i-- > 0;) {
    try {
      (*r.interceptors)[i]->receive_reply(&r);
    } catch (const ForwardRequest &f) {
      r.ending(PortableInterceptor::LOCATION_FORWARD);
      r.forward(f.forward.in());
      return unwind(r, i);
    } catch (const CORBA::SystemException &e) {
      r.ending(PortableInterceptor::SYSTEM_EXCEPTION);
      r.exception(e);
      return unwind(r, i);
    }
  }
  r.started = 0;
  return {};
}

Interception Client_Interceptor_List::receive_exception(Client_Request &r,
                                                        const CORBA::Exception &e) {
  r.stage(Client_Request::Stage::receiving);
  r.ending(dynamic_cast<const CORBA::SystemException *>(&e) ? PortableInterceptor::SYSTEM_EXCEPTION
                                                            : PortableInterceptor::USER_EXCEPTION);
  r.exception(e);
  Interception result = unwind(r, r.started);
  // The call raises what the last interceptor left, which may be another.
  if (result.kind == Interception::proceed && r.exception() != nullptr &&
      std::strcmp(r.exception()->_rep_id(), e._rep_id()) != 0)
    result.kind = Interception::raise;
  return result;
}

Interception Client_Interceptor_List::receive_other(Client_Request &r,
                                                    PortableInterceptor::ReplyStatus status) {
  r.stage(Client_Request::Stage::receiving);
  // Records the status alone: the forward target has to be set through forward(). LOCATION_FORWARD
  // gives the result forward even when no interceptor started.
  r.ending(status);
  return unwind(r, r.started);
}

Interception Client_Interceptor_List::unwind(Client_Request &r, std::size_t from) {
  Interception result;
  if (r.exception() && r.reply_status() == PortableInterceptor::SYSTEM_EXCEPTION)
    result.kind = Interception::raise;
  else if (r.reply_status() == PortableInterceptor::LOCATION_FORWARD)
    result.kind = Interception::forward;
  for (std::size_t i = from; i-- > 0;) {
    // Worked out anew each turn, because an interceptor can change the ending for those below it.
    // Say three started and a system exception arrived: a ForwardRequest from index 2 makes index
    // 1 see receive_other, and if 1 then throws a system exception, 0 sees receive_exception and
    // the result is raise.
    const bool has_exception = r.reply_status() == PortableInterceptor::SYSTEM_EXCEPTION ||
                               r.reply_status() == PortableInterceptor::USER_EXCEPTION;
    try {
      if (has_exception)
        (*r.interceptors)[i]->receive_exception(&r);
      else
        (*r.interceptors)[i]->receive_other(&r);
    } catch (const ForwardRequest &f) {
      r.ending(PortableInterceptor::LOCATION_FORWARD);
      r.forward(f.forward.in());
      result.kind = Interception::forward;
    } catch (const CORBA::SystemException &e) {
      r.ending(PortableInterceptor::SYSTEM_EXCEPTION);
      r.exception(e);
      result.kind = Interception::raise;
    }
  }
  r.started = 0;  // each has had its ending point
  return result;
}

void Client_Interceptor_List::destroy() {
  // The exchange hands the list to one caller, so a repeated destroy() finds null and returns. l
  // keeps the interceptors alive through the loop.
  const std::shared_ptr<const Interceptors> l = std::atomic_exchange(&list_, std::shared_ptr<const Interceptors>());
  count_.store(0, std::memory_order_release);
  if (!l) return;
  for (auto &i : *l) {
    try {
      i->destroy();
    } catch (...) {
      // An interceptor's failure to clean up does not stop the ORB's.
    }
  }
}

}  // namespace TAO
