// The server's bench mode (--bench), which bench/run drives: a few
// operations take a token "bench" or "bench:N" and then answer at once,
// whatever the other arguments, so that a benchmark measures the clients
// and not the server's checks. Off unless the server was started with
// --bench; then every other token behaves as without it.
#ifndef SM_REFERENCE_SERVER_BENCH_MODE_H
#define SM_REFERENCE_SERVER_BENCH_MODE_H

#include "SMCommon.hh"
#include "Norvsm.hh"

#include <cstdint>
#include <optional>

namespace sm_reference {

void enable_bench_mode();

// With bench mode on, N of a token "bench:N" (0 for "bench"); otherwise,
// or for any other token, nothing.
std::optional<CORBA::ULong> bench_request(const Norvsm::SecurityToken &token);

// Refuses a call whose count (`what`: a length or number of elements)
// differs from the token's N: CORBA::BAD_PARAM with the mismatch minor of
// `slot` and one line on stderr. The check proves the argument arrived.
void bench_expect(std::uint32_t slot, const char *operation, const char *what,
                  CORBA::ULong expected, CORBA::ULong actual);

// Returns after n milliseconds (0: at once), so that a client can see a
// call outlive its time-out; the late reply is still sent. At most
// bench_max_delay_ms; beyond, CORBA::BAD_PARAM with the mismatch minor of
// `slot` (the token's).
inline constexpr CORBA::ULong bench_max_delay_ms = 10000;
void bench_delay(std::uint32_t slot, CORBA::ULong n);

// n accounts (the same n always gives the same ones), built on first use
// and kept. The result only views the kept buffer, so that replying copies
// nothing but into the message. At most bench_account_sizes distinct n and
// bench_max_accounts accounts per call; beyond, CORBA::NO_RESOURCES.
inline constexpr int bench_account_sizes = 8;
inline constexpr CORBA::ULong bench_max_accounts = 1000000;
Norvsm::UserAccountSeq *bench_accounts(CORBA::ULong n);

}  // namespace sm_reference

#endif
