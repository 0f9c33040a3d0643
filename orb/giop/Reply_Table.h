// The requests of one multiplexed connection that still wait for their
// replies, by request id. Many requests share the connection; a reply is
// matched to its request here, whichever thread reads it.
//
// Exactly once: an entry leaves the table only through take() or
// take_all(), under the table's lock, and whoever takes it owns its
// completion. A reply whose id is not (or no longer) in the table - a
// request that timed out, an id the server made up or sent twice - finds
// nothing and is dropped.
#ifndef SM_ORB_GIOP_REPLY_TABLE_H
#define SM_ORB_GIOP_REPLY_TABLE_H

#include "orb/core/Basic_Types.h"

#include <mutex>
#include <unordered_map>
#include <vector>

// What waits for a reply; the layer that sends asynchronous requests
// derives from it.
class Reply_Dispatcher {
 public:
  virtual ~Reply_Dispatcher();
};

class Reply_Table {
 public:
  // False when the id is already bound (the entry is then left alone).
  bool bind(CORBA::ULong id, Reply_Dispatcher *d);
  // The entry of `id`, removed; null when there is none.
  Reply_Dispatcher *take(CORBA::ULong id);
  // Every entry, removed.
  std::vector<Reply_Dispatcher *> take_all();
  size_t size() const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<CORBA::ULong, Reply_Dispatcher *> entries_;
};

#endif
