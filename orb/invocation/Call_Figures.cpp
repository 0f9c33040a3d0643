/*
 * Adds each ended call to the row of its interface and operation, which is made at the pair's
 * first call and kept until reset. One mutex covers counting, copying out and clearing, so a copy
 * holds no half-counted call.
 */
#include "orb/invocation/Call_Figures.h"

namespace TAO {

void Call_Figures::record(const char *interface_id, const char *operation, Outcome outcome,
                          unsigned long long us) {
  const std::string_view i(interface_id ? interface_id : ""), o(operation ? operation : "");
  const std::lock_guard<std::mutex> g(lock_);
  auto it = operations_.find({i, o});
  if (it == operations_.end()) {
    std::unique_ptr<Figures::Operation> e(new Figures::Operation);
    e->interface_id.assign(i.data(), i.size());
    e->operation.assign(o.data(), o.size());
    // The key must view the entry's own strings: i and o view the caller's characters. The entry
    // is on the heap, so its strings stay put when the pointer moves into the map.
    const std::pair<std::string_view, std::string_view> key(e->interface_id, e->operation);
    it = operations_.emplace(key, std::move(e)).first;
  }
  Figures::Operation &f = *it->second;
  ++f.calls;
  if (outcome == Outcome::user_exception) ++f.user_exceptions;
  if (outcome == Outcome::system_exception) ++f.system_exceptions;
  f.total_us += us;
  if (us > f.max_us) f.max_us = us;
  ++f.latency[Figures::latency_bucket(us)];
}

std::vector<Figures::Operation> Call_Figures::operations() const {
  const std::lock_guard<std::mutex> g(lock_);
  std::vector<Figures::Operation> out;
  out.reserve(operations_.size());
  for (const auto &e : operations_) out.push_back(*e.second);
  return out;
}

void Call_Figures::reset() {
  const std::lock_guard<std::mutex> g(lock_);
  operations_.clear();
}

}  // namespace TAO
