// Figures a program can read about its ORB's calls: per operation (the
// interface's repository id and the operation's name) how many calls ended
// and how (a reply, a user exception, a system exception) with a latency
// histogram; per connection open now, its peer, whether TLS, and the bytes
// and GIOP messages each way.
//
// Off by default. -ORBStats 1 switches it on for an ORB from ORB_init on,
// enable() at any time. Off, a call pays one test of a flag; on, one lock
// and a few additions per call. A call is counted once, when it ends,
// whatever its attempts (reconnects, forwards); its latency runs from its
// start to its end on the ORB's clock. Connections count every byte and
// message from their first, whether figures are on or not.
//
//   TAO::Figures::enable(orb.in());
//   ... calls ...
//   std::cout << TAO::Figures::to_text(TAO::Figures::snapshot(orb.in()));
//
// Nothing here holds an argument or a reply: names, counts and addresses.
#ifndef SM_ORB_CORE_FIGURES_H
#define SM_ORB_CORE_FIGURES_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace TAO {
namespace Figures {

// The latency histogram's buckets, by upper bound in microseconds: bucket
// i counts the calls that took at most latency_bounds_us[i] and more than
// the bound before; the last bucket (latency_buckets - 1) counts those
// above every bound.
constexpr std::size_t latency_bounds = 16;
constexpr std::size_t latency_buckets = latency_bounds + 1;
constexpr std::array<unsigned long long, latency_bounds> latency_bounds_us = {
    50,    100,   200,    500,    1000,   2000,    5000,    10000,
    20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000};

// The bucket a latency falls in.
SM_ORB_EXPORT std::size_t latency_bucket(unsigned long long us);

struct Operation {
  std::string interface_id;  // "IDL:Norvsm/ProductSessionManager:1.0"
  std::string operation;     // "login"
  unsigned long long calls = 0;  // every call that ended, however
  unsigned long long user_exceptions = 0;
  unsigned long long system_exceptions = 0;
  unsigned long long total_us = 0;  // the latencies' sum
  unsigned long long max_us = 0;
  std::array<unsigned long long, latency_buckets> latency{};
};

struct Connection {
  std::string host;
  CORBA::UShort port = 0;
  bool tls = false;
  bool in_use = false;  // carrying a call now (else idle in the cache)
  unsigned long long bytes_sent = 0;
  unsigned long long bytes_received = 0;
  unsigned long long messages_sent = 0;  // GIOP messages, fragments included
  unsigned long long messages_received = 0;
};

struct Snapshot {
  bool enabled = false;
  std::vector<Operation> operations;    // by interface id, then operation
  std::vector<Connection> connections;  // the ORB's open connections
};

// On or off for the ORB (nil: BAD_PARAM); turning it off keeps what was
// counted. reset() forgets the operations' figures.
SM_ORB_EXPORT void enable(CORBA::ORB_ptr orb, bool on = true);
SM_ORB_EXPORT bool enabled(CORBA::ORB_ptr orb);
SM_ORB_EXPORT void reset(CORBA::ORB_ptr orb);
// The figures now; a destroyed ORB has no connections left.
SM_ORB_EXPORT Snapshot snapshot(CORBA::ORB_ptr orb);

// For people: one line per operation (calls, exceptions, mean, max and the
// histogram's non-empty buckets), one per connection.
SM_ORB_EXPORT std::string to_text(const Snapshot &s);
// For programs: one JSON object, {"enabled":..,"latency_bounds_us":[..],
// "operations":[{"interface":..,"operation":..,"calls":..,
// "user_exceptions":..,"system_exceptions":..,"total_us":..,"max_us":..,
// "latency":[one count per bucket]}],"connections":[{"host":..,"port":..,
// "tls":..,"in_use":..,"bytes_sent":..,"bytes_received":..,
// "messages_sent":..,"messages_received":..}]}
SM_ORB_EXPORT std::string to_json(const Snapshot &s);

}  // namespace Figures
}  // namespace TAO

#endif
