// The per-operation figures of one ORB (orb/core/Figures.h): what the
// invocations count when the ORB's figures are on. Thread-safe.
#ifndef SM_ORB_INVOCATION_CALL_FIGURES_H
#define SM_ORB_INVOCATION_CALL_FIGURES_H

#include "orb/core/Figures.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace TAO {

class Call_Figures {
 public:
  enum class Outcome { reply, user_exception, system_exception };

  bool on() const { return on_.load(std::memory_order_relaxed); }
  void on(bool on) { on_.store(on, std::memory_order_relaxed); }

  // One call that ended.
  void record(const char *interface_id, const char *operation, Outcome outcome,
              unsigned long long us);
  // By interface id, then operation.
  std::vector<Figures::Operation> operations() const;
  void reset();

 private:
  std::atomic<bool> on_{false};
  mutable std::mutex lock_;
  // Keys view the strings of their own entry, so that a lookup makes no
  // string.
  std::map<std::pair<std::string_view, std::string_view>, std::unique_ptr<Figures::Operation>>
      operations_;
};

}  // namespace TAO

#endif
