// TAO::Future<T>: the end of one asynchronous call as a value, for code
// that has no reply handler class and no POA.
//
//   TAO::Future<Norvsm::CheckingResults> f = access->checkAccess_async(token, infos);
//   ...                                   // more calls go out meanwhile
//   Norvsm::CheckingResults r = f.get();  // the result, or the call's exception
//
// Why not std::future: the library starts no thread, so a reply is read
// only by a thread that drives the ORB. std::future::wait would block on a
// value nobody reads. This future's wait() and get() drive the ORB
// themselves (they read replies for every call, as ORB::perform_work does,
// or wait while another thread does), so waiting on one future never
// deadlocks. Its other members follow std::future (valid, get, wait,
// wait_for, wait_until with std::future_status); ready() polls without
// waiting; then(f) chains a continuation, as the promises of Cap'n Proto
// and the futures of the concurrency TS do.
//
// The same call as sendc_: the same result and out values (T is the
// result, or std::tuple of the result and the out values in order, or void),
// the same exceptions from get() (the operation's user exceptions, system
// exceptions), the same policies (time-outs) and exactly one end. get()
// may be called once; a future is movable, not copyable. A continuation
// runs on the thread that ends the call (a thread driving the ORB), or at
// once in then() when the call has ended already; what it returns or
// throws becomes the value or exception of the future then() returns.
#ifndef SM_ORB_MESSAGING_FUTURE_H
#define SM_ORB_MESSAGING_FUTURE_H

#include "orb/invocation/Async_Invocation.h"
#include "orb/object/Object.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace TAO {

template <class T>
class Future;

namespace future_detail {

template <class T>
struct Box {
  std::optional<T> value;
  void set(T &&v) { value.emplace(std::move(v)); }
  T take() { return std::move(*value); }
};
template <>
struct Box<void> {
  void take() {}
};

template <class T>
class State {
 public:
  explicit State(CORBA::Object_ptr target) : target_(CORBA::Object::_duplicate(target)) {}
  ~State() { CORBA::release(target_); }
  State(const State &) = delete;
  State &operator=(const State &) = delete;

  TAO_ORB_Core *core() const { return target_ ? target_->orb_core() : nullptr; }
  CORBA::Object_ptr target() const { return target_; }
  bool ready() const { return ready_.load(std::memory_order_acquire); }

  template <class... V>
  void set_value(V &&...v) {
    {
      std::lock_guard<std::mutex> g(lock_);
      if constexpr (!std::is_void_v<T>) box_.set(T(std::forward<V>(v)...));
    }
    finish();
  }
  void set_exception(std::exception_ptr e) {
    {
      std::lock_guard<std::mutex> g(lock_);
      error_ = std::move(e);
    }
    finish();
  }
  // Runs `k` once the state is ready: now, if it is.
  void on_ready(std::function<void()> k) {
    {
      std::lock_guard<std::mutex> g(lock_);
      if (!ready()) {
        continuation_ = std::move(k);
        return;
      }
    }
    k();
  }
  // Blocks (without driving the ORB) until ready: after the ORB was shut
  // down, the thread shutting it down ends every call.
  void wait_ready() {
    std::unique_lock<std::mutex> g(lock_);
    done_.wait(g, [this] { return ready(); });
  }
  T take() {
    std::lock_guard<std::mutex> g(lock_);
    if (error_) std::rethrow_exception(error_);
    return box_.take();
  }

 private:
  void finish() {
    std::function<void()> k;
    {
      std::lock_guard<std::mutex> g(lock_);
      ready_.store(true, std::memory_order_release);
      k.swap(continuation_);
      done_.notify_all();
    }
    if (k) k();
    async_wake(core());
  }

  CORBA::Object_ptr target_;  // counted: keeps the ORB core alive
  std::mutex lock_;
  std::atomic<bool> ready_{false};
  std::condition_variable done_;
  Box<T> box_;
  std::exception_ptr error_;
  std::function<void()> continuation_;
};

}  // namespace future_detail

template <class T>
class Future {
 public:
  typedef T value_type;

  Future() = default;
  explicit Future(std::shared_ptr<future_detail::State<T>> s) : state_(std::move(s)) {}
  Future(Future &&) noexcept = default;
  Future &operator=(Future &&) noexcept = default;
  Future(const Future &) = delete;
  Future &operator=(const Future &) = delete;

  bool valid() const { return state_ != nullptr; }
  // True once the call has ended; never waits, never reads a reply.
  bool ready() const { return state_ && state_->ready(); }

  // Drives the ORB until the call has ended (or the ORB is shut down, which
  // ends it too).
  void wait() const { wait_deadline(nullptr); }
  template <class Rep, class Period>
  std::future_status wait_for(const std::chrono::duration<Rep, Period> &d) const {
    if (!state_) throw std::future_error(std::future_errc::no_state);
    const Async_Clock::time_point until =
        async_now(state_->core()) + std::chrono::duration_cast<Async_Clock::duration>(d);
    return wait_deadline(&until) ? std::future_status::ready : std::future_status::timeout;
  }
  template <class Clock, class Duration>
  std::future_status wait_until(const std::chrono::time_point<Clock, Duration> &t) const {
    if (!state_) throw std::future_error(std::future_errc::no_state);
    const Async_Clock::time_point d =
        async_now(state_->core()) + std::chrono::duration_cast<Async_Clock::duration>(t - Clock::now());
    return wait_deadline(&d) ? std::future_status::ready : std::future_status::timeout;
  }

  // The value, or the call's exception raised; the future is then no
  // longer valid.
  T get() {
    if (!state_) throw std::future_error(std::future_errc::no_state);
    wait();
    std::shared_ptr<future_detail::State<T>> s = std::move(state_);
    return s->take();
  }

  // f(Future<T>&&) runs once this call has ended; its result (or its
  // exception) is the value of the future returned. This future is then
  // no longer valid.
  template <class F>
  auto then(F &&f) -> Future<std::invoke_result_t<F, Future<T> &&>> {
    typedef std::invoke_result_t<F, Future<T> &&> U;
    if (!state_) throw std::future_error(std::future_errc::no_state);
    auto next = std::make_shared<future_detail::State<U>>(state_->target());
    std::shared_ptr<future_detail::State<T>> mine = std::move(state_);
    future_detail::State<T> *const raw = mine.get();
    raw->on_ready([mine, next, fn = std::forward<F>(f)]() mutable {
      try {
        if constexpr (std::is_void_v<U>) {
          fn(Future<T>(mine));
          next->set_value();
        } else {
          next->set_value(fn(Future<T>(mine)));
        }
      } catch (...) {
        next->set_exception(std::current_exception());
      }
    });
    return Future<U>(next);
  }

 private:
  bool wait_deadline(const Async_Clock::time_point *deadline) const {
    if (!state_) throw std::future_error(std::future_errc::no_state);
    if (state_->ready()) return true;
    future_detail::State<T> *const s = state_.get();
    if (async_wait(s->core(), [s] { return s->ready(); }, deadline)) return true;
    if (deadline != nullptr && async_now(s->core()) >= *deadline) return s->ready();
    s->wait_ready();  // the ORB is shut down: its calls are ending
    return true;
  }

  std::shared_ptr<future_detail::State<T>> state_;
};

}  // namespace TAO

#endif
