// The runtime's side of client request interceptors: the ORB's list of
// them, and the request information of one attempt of one call.
//
// Theory of operation
// -------------------
// Every attempt of a call (a first try, a retry after a reconnect, the try
// after a forward) is one request for the interceptors. It starts with
// send_request on each interceptor in order; each interceptor whose start
// completed gets exactly one ending point, in reverse order:
//   receive_reply      a normal reply;
//   receive_exception  a user or system exception (from the server, from
//                      the runtime, or raised by an interceptor);
//   receive_other      a forward (the server's LOCATION_FORWARD, or an
//                      interceptor's ForwardRequest) or a retry.
// An interceptor that raises a system exception at any point makes the
// rest see receive_exception with it, and the call raises it; one that
// raises ForwardRequest makes the rest see receive_other, and the call goes
// to the forward target as a new request. The invocation asks each step
// what to do next through an Interception.
#ifndef SM_ORB_INTERCEPTOR_CLIENT_INTERCEPTORS_H
#define SM_ORB_INTERCEPTOR_CLIENT_INTERCEPTORS_H

#include "orb/interceptor/PortableInterceptor.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TAO {

// The ClientRequestInfo of one attempt, on the invoking thread's stack.
class SM_ORB_EXPORT Client_Request : public virtual PortableInterceptor::ClientRequestInfo {
 public:
  Client_Request(CORBA::Object_ptr target, const char *operation, bool response_expected);
  ~Client_Request() override;

  // ---- PortableInterceptor::ClientRequestInfo
  CORBA::ULong request_id() override { return request_id_; }
  char *operation() override;
  CORBA::Boolean response_expected() override { return response_expected_; }
  PortableInterceptor::ReplyStatus reply_status() override;
  CORBA::Object_ptr forward_reference() override;
  IOP::ServiceContext *get_request_service_context(IOP::ServiceId id) override;
  IOP::ServiceContext *get_reply_service_context(IOP::ServiceId id) override;
  CORBA::Object_ptr target() override;
  CORBA::Object_ptr effective_target() override;
  CORBA::Any *received_exception() override;
  char *received_exception_id() override;
  void add_request_service_context(const IOP::ServiceContext &sc, CORBA::Boolean replace) override;

  // ---- what the invocation tells it
  void request_id(CORBA::ULong id) { request_id_ = id; }
  // The object the attempt goes to, when it is not the target (a forward).
  void effective_target(CORBA::Object_ptr obj);
  void reply_service_contexts(std::vector<IOP::ServiceContext> contexts) {
    reply_contexts_ = std::move(contexts);
  }
  const std::vector<IOP::ServiceContext> &request_service_contexts() const {
    return request_contexts_;
  }

  // ---- the interceptor list's bookkeeping
  enum class Stage { sending, receiving };
  void stage(Stage s) { stage_ = s; }
  void ending(PortableInterceptor::ReplyStatus status) { status_ = status; }
  void exception(const CORBA::Exception &e);
  const CORBA::Exception *exception() const { return exception_.get(); }
  void forward(CORBA::Object_ptr obj);
  CORBA::Object_ptr forward_target() const { return forward_.in(); }
  std::size_t started = 0;  // interceptors whose start completed
  // The interceptors this request started with.
  std::shared_ptr<const std::vector<PortableInterceptor::ClientRequestInterceptor_var>> interceptors;

  // The call's span, for the runtime's trace-context interceptor.
  struct Span {
    std::string trace_id, span_id, parent_id;
    std::chrono::steady_clock::time_point started;
  };
  Span &span() { return span_; }

 private:
  CORBA::Object_ptr target_;          // not owned: the caller's
  CORBA::Object_var effective_target_;  // null: the target
  const char *operation_;
  bool response_expected_;
  CORBA::ULong request_id_ = 0;
  Stage stage_ = Stage::sending;
  PortableInterceptor::ReplyStatus status_ = -1;
  std::unique_ptr<CORBA::Exception> exception_;
  CORBA::Object_var forward_;
  std::vector<IOP::ServiceContext> request_contexts_;
  std::vector<IOP::ServiceContext> reply_contexts_;
  Span span_;
};

// What the invocation does after an interception point.
struct Interception {
  enum Kind { proceed, raise, forward } kind = proceed;
};

class SM_ORB_EXPORT Client_Interceptor_List {
 public:
  using Interceptors = std::vector<PortableInterceptor::ClientRequestInterceptor_var>;
  // DuplicateName when one of the same non-empty name is there.
  void add(PortableInterceptor::ClientRequestInterceptor_ptr interceptor);
  bool empty() const { return size() == 0; }
  std::size_t size() const;

  // The starting point. raise: r.exception() is to be raised (the
  // interceptors already started have seen it); forward: the attempt goes
  // to r.forward_target().
  Interception send_request(Client_Request &r);
  // The ending points, for the interceptors started.
  Interception receive_reply(Client_Request &r);
  Interception receive_exception(Client_Request &r, const CORBA::Exception &e);
  Interception receive_other(Client_Request &r, PortableInterceptor::ReplyStatus status);

  // At ORB::destroy: destroy() on each, then the list is dropped; calls
  // still ending keep theirs until they end.
  void destroy();

 private:
  // Runs ending points from interceptor `from` (exclusive) down to 0, as r
  // says: receive_exception when it holds an exception, else receive_other.
  Interception unwind(Client_Request &r, std::size_t from);
  // Each request keeps the list it started with, so that destroy() can
  // let the interceptors go (and with them any reference they hold to this
  // ORB) while calls still end; only ORB_init changes it, only destroy()
  // drops it.
  std::shared_ptr<const Interceptors> list_;
  // list_'s length, for size() on every call: atomic_load of a shared_ptr
  // takes a lock and counts a reference.
  std::atomic<std::size_t> count_{0};
};

// The initializers registered so far, for ORB_init to run.
SM_ORB_EXPORT std::vector<PortableInterceptor::ORBInitializer_var> registered_orb_initializers();

}  // namespace TAO

#endif
