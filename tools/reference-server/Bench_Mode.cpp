#include "Bench_Mode.h"

#include "bench_account.h"
#include "service_values.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace sm_reference {
namespace {

std::atomic<bool> bench_on{false};

constexpr std::string_view bench_prefix = "bench";

// "bench" is 0; "bench:" is followed by 1 to 10 decimal digits within 32 bits.
std::optional<CORBA::ULong> parse_bench_token(std::string_view text) {
  if (text.substr(0, bench_prefix.size()) != bench_prefix) return std::nullopt;
  text.remove_prefix(bench_prefix.size());
  if (text.empty()) return 0;
  if (text.front() != ':' || text.size() < 2 || text.size() > 11) return std::nullopt;
  text.remove_prefix(1);
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<CORBA::ULong>(n);
}

std::mutex accounts_mutex;
// Never freed while the server runs: replies in flight view these buffers.
std::map<CORBA::ULong, std::unique_ptr<Norvsm::UserAccountSeq>> kept_accounts;

}  // namespace

void enable_bench_mode() { bench_on = true; }

std::optional<CORBA::ULong> bench_request(const Norvsm::SecurityToken &token) {
  if (!bench_on) return std::nullopt;
  return parse_bench_token(
      std::string_view(reinterpret_cast<const char *>(token.get_buffer()), token.length()));
}

void bench_expect(std::uint32_t slot, const char *operation, const char *what,
                  CORBA::ULong expected, CORBA::ULong actual) {
  if (expected == actual) return;
  std::fprintf(stderr, "sm_reference_server: bench %s: %s is %lu, the token says %lu\n",
               operation, what, static_cast<unsigned long>(actual),
               static_cast<unsigned long>(expected));
  throw CORBA::BAD_PARAM(sm_service::mismatch_minor(slot), CORBA::COMPLETED_NO);
}

void bench_delay(std::uint32_t slot, CORBA::ULong n) {
  if (n > bench_max_delay_ms) {
    std::fprintf(stderr, "sm_reference_server: bench checkToken: a delay of %lu ms, at most %lu\n",
                 static_cast<unsigned long>(n), static_cast<unsigned long>(bench_max_delay_ms));
    throw CORBA::BAD_PARAM(sm_service::mismatch_minor(slot), CORBA::COMPLETED_NO);
  }
  if (n > 0) std::this_thread::sleep_for(std::chrono::milliseconds(n));
}

Norvsm::UserAccountSeq *bench_accounts(CORBA::ULong n) {
  if (n > bench_max_accounts) throw CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO);
  Norvsm::UserAccountSeq *kept = nullptr;
  {
    const std::lock_guard<std::mutex> lock(accounts_mutex);
    auto it = kept_accounts.find(n);
    if (it == kept_accounts.end()) {
      if (kept_accounts.size() >= static_cast<std::size_t>(bench_account_sizes))
        throw CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO);
      auto accounts = std::make_unique<Norvsm::UserAccountSeq>();
      accounts->length(n);
      for (CORBA::ULong i = 0; i < n; ++i) sm_bench_account::fill((*accounts)[i], i);
      it = kept_accounts.emplace(n, std::move(accounts)).first;
    }
    kept = it->second.get();
  }
  // A view of the kept elements, not owning them (release false).
  return new Norvsm::UserAccountSeq(n, n, kept->get_buffer(), false);
}

}  // namespace sm_reference
