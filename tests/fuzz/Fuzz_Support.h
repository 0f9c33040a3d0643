// Shared pieces of the fuzz targets: an aligned stream over the input, the
// bytes of an output stream, and the checks that stop the run on a finding.
#ifndef SM_TESTS_FUZZ_FUZZ_SUPPORT_H
#define SM_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <sm_stub/sm_stub.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fuzz {

// A copy of the input at an 8-aligned address (CDR alignment is relative to
// the buffer) and a CDR stream over it in the chosen byte order.
class Input {
 public:
  Input(const uint8_t *data, size_t size, int byte_order);
  TAO_InputCDR &cdr() { return cdr_; }

 private:
  std::vector<uint64_t> storage_;
  TAO_InputCDR cdr_;
};

std::string bytes_of(const TAO_OutputCDR &cdr);
// Prints bytes in hex to stderr (for the report of a finding).
void dump(const char *what, const std::string &bytes);

// Two TypeCodes walked side by side through their public queries, apart
// from equal(): Differ when some query answers otherwise within the walk's
// reach, Same when the walk saw both whole, Unsure when it stopped short (a
// recursive type, or one too large).
enum class Shape { Same, Differ, Unsure };
Shape compare_shapes(CORBA::TypeCode_ptr a, CORBA::TypeCode_ptr b);
// Whether tc contains itself (TypeCodes read from a stream are one object
// per node, so a walk meets the same pointer again).
bool recursive(CORBA::TypeCode_ptr tc);

// A finding that is not a crash: prints what and aborts, so libFuzzer keeps
// the input.
[[noreturn]] void finding(const char *what);
inline void check(bool ok, const char *what) {
  if (!ok) finding(what);
}

// ---- GIOP bytes and a loopback server, for the targets that play a server

typedef std::string Bytes;

void put_ulong(Bytes &b, uint32_t v, bool little);
uint32_t get_ulong(const Bytes &b, size_t at, bool little);
// A GIOP 1.minor message header; `more` sets the fragment flag (1.1 and up).
Bytes giop_header(unsigned minor, bool little, uint8_t type, uint32_t size, bool more = false);
// A GIOP 1.2 reply header (no service contexts), padded so that the body
// that follows starts 8-aligned from the message start.
Bytes reply_header_1_2(uint32_t id, uint32_t status, bool little);

// A server on an ephemeral port of 127.0.0.1, on a thread of its own that
// lives as long as the process (make it with new and never destroy it):
// each connection in turn goes to `serve`, then is closed.
class Loopback_Server {
 public:
  explicit Loopback_Server(std::function<void(int connection)> serve);
  uint16_t port() const { return port_; }

 private:
  void run();

  int fd_ = -1;
  uint16_t port_ = 0;
  std::function<void(int)> serve_;
};

// A Loopback_Server that serves each connection with `serve(connection,
// plan)`, the plan being a copy of the last one set as the connection came.
template <typename Plan>
class Planned_Server {
 public:
  explicit Planned_Server(void (*serve)(int connection, const Plan &plan))
      : serve_(serve), loop_([this](int c) { serve_(c, current()); }) {}
  uint16_t port() const { return loop_.port(); }
  void plan(Plan p) {
    std::lock_guard<std::mutex> g(lock_);
    plan_ = std::move(p);
  }

 private:
  Plan current() {
    std::lock_guard<std::mutex> g(lock_);
    return plan_;
  }

  void (*serve_)(int, const Plan &);
  std::mutex lock_;
  Plan plan_;
  Loopback_Server loop_;  // last: it starts serving
};

// What a serve function uses. Reads wait at most 5 s for each piece.
bool read_exact(int fd, char *buf, size_t n);
void send_all(int fd, const Bytes &b);
// One whole message (header and body, at most 1 MiB of body); false for
// anything else or a stream that ends first.
bool read_message(int fd, Bytes &msg);
// Closes the sending side, then reads until the client closes (bounded):
// it may still send a CloseConnection, a CancelRequest or another request,
// which get no answer.
void close_and_drain(int fd);

}  // namespace fuzz

#endif
