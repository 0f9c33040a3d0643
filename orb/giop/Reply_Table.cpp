/*
 * Makes each operation a single step under lock_, so when two threads ask for the same id, one
 * gets the dispatcher and the other gets null.
 */
#include "orb/giop/Reply_Table.h"

Reply_Dispatcher::~Reply_Dispatcher() = default;

bool Reply_Table::bind(CORBA::ULong id, Reply_Dispatcher *d) {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.emplace(id, d).second;
}

Reply_Dispatcher *Reply_Table::take(CORBA::ULong id) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  Reply_Dispatcher *const d = it->second;
  // Erasing drops the pointer alone; the dispatcher itself lives on for the caller.
  entries_.erase(it);
  return d;
}

std::vector<Reply_Dispatcher *> Reply_Table::take_all() {
  std::vector<Reply_Dispatcher *> all;
  std::lock_guard<std::mutex> guard(lock_);
  all.reserve(entries_.size());
  for (const auto &e : entries_) all.push_back(e.second);
  entries_.clear();
  return all;
}

size_t Reply_Table::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}
