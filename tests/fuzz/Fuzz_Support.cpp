#include "Fuzz_Support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_set>
#include <vector>

namespace fuzz {

namespace {
const char *aligned_copy(std::vector<uint64_t> &storage, const uint8_t *data, size_t size) {
  storage.assign(size / 8 + 1, 0);
  if (size) std::memcpy(storage.data(), data, size);
  return reinterpret_cast<const char *>(storage.data());
}
}  // namespace

Input::Input(const uint8_t *data, size_t size, int byte_order)
    : cdr_(aligned_copy(storage_, data, size), size, byte_order) {}

std::string bytes_of(const TAO_OutputCDR &cdr) {
  std::string out;
  for (const ACE_Message_Block *mb = cdr.begin(); mb != nullptr; mb = mb->cont())
    out.append(mb->rd_ptr(), mb->length());
  return out;
}

void dump(const char *what, const std::string &bytes) {
  std::fprintf(stderr, "%s:", what);
  for (unsigned char c : bytes) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
}

namespace {

// What each kind answers, written here again rather than taken from the
// runtime, so that the walk does not share a mistake with equal().
enum Asks : unsigned {
  ID = 1, MEMBERS = 2, TYPES = 4, UNION = 8, LENGTH = 16, CONTENT = 32, FIXED = 64, VALUE = 128
};

unsigned asks(CORBA::TCKind k) {
  switch (k) {
    case CORBA::tk_objref: case CORBA::tk_native: case CORBA::tk_abstract_interface:
    case CORBA::tk_local_interface: case CORBA::tk_component: case CORBA::tk_home:
      return ID;
    case CORBA::tk_struct: case CORBA::tk_except: return ID | MEMBERS | TYPES;
    case CORBA::tk_union: return ID | MEMBERS | TYPES | UNION;
    case CORBA::tk_enum: return ID | MEMBERS;
    case CORBA::tk_string: case CORBA::tk_wstring: return LENGTH;
    case CORBA::tk_sequence: case CORBA::tk_array: return LENGTH | CONTENT;
    case CORBA::tk_alias: case CORBA::tk_value_box: return ID | CONTENT;
    case CORBA::tk_fixed: return FIXED;
    case CORBA::tk_value: case CORBA::tk_event: return ID | MEMBERS | TYPES | VALUE;
    default: return 0;
  }
}

std::string label_bytes(CORBA::Any *label) {
  CORBA::Any_var hold(label);
  TAO_OutputCDR out;
  if (!label || !(out << *label)) return "?";
  return bytes_of(out);
}

class Shape_Walk {
 public:
  // False on a difference.
  bool same(CORBA::TypeCode_ptr a, CORBA::TypeCode_ptr b, unsigned depth) {
    if (!a || !b) return a == b;
    if (depth > 12 || ++steps_ > 20000) {
      unsure_ = true;
      return true;
    }
    if (a->kind() != b->kind()) return false;
    const unsigned p = asks(a->kind());
    if ((p & ID) && (std::strcmp(a->id(), b->id()) != 0 || std::strcmp(a->name(), b->name()) != 0))
      return false;
    if (p & UNION) {
      CORBA::TypeCode_var da = a->discriminator_type(), db = b->discriminator_type();
      if (a->default_index() != b->default_index() || !same(da.in(), db.in(), depth + 1)) return false;
    }
    if (p & VALUE) {
      CORBA::TypeCode_var ba = a->concrete_base_type(), bb = b->concrete_base_type();
      if (a->type_modifier() != b->type_modifier() || !same(ba.in(), bb.in(), depth + 1)) return false;
    }
    if (p & MEMBERS) {
      const CORBA::ULong n = a->member_count();
      if (n != b->member_count()) return false;
      for (CORBA::ULong i = 0; i < n; ++i) {
        if (std::strcmp(a->member_name(i), b->member_name(i)) != 0) return false;
        if ((p & UNION) && label_bytes(a->member_label(i)) != label_bytes(b->member_label(i)))
          return false;
        if ((p & VALUE) && a->member_visibility(i) != b->member_visibility(i)) return false;
        if (p & TYPES) {
          CORBA::TypeCode_var ma = a->member_type(i), mb = b->member_type(i);
          if (!same(ma.in(), mb.in(), depth + 1)) return false;
        }
      }
    }
    if ((p & LENGTH) && a->length() != b->length()) return false;
    if (p & CONTENT) {
      CORBA::TypeCode_var ca = a->content_type(), cb = b->content_type();
      if (!same(ca.in(), cb.in(), depth + 1)) return false;
    }
    if ((p & FIXED) && (a->fixed_digits() != b->fixed_digits() || a->fixed_scale() != b->fixed_scale()))
      return false;
    return true;
  }
  bool unsure() const { return unsure_; }

 private:
  unsigned long steps_ = 0;
  bool unsure_ = false;
};

// Depth-first, each node once; true when a node is met inside itself.
bool meets_itself(CORBA::TypeCode_ptr tc, std::vector<CORBA::TypeCode_ptr> &open,
                  std::unordered_set<CORBA::TypeCode_ptr> &done, unsigned long &steps) {
  if (!tc || ++steps > 20000) return false;
  for (CORBA::TypeCode_ptr o : open)
    if (o == tc) return true;
  if (done.count(tc)) return false;
  const unsigned p = asks(tc->kind());
  std::vector<CORBA::TypeCode_var> inner;
  if (p & TYPES)
    for (CORBA::ULong i = 0, n = tc->member_count(); i < n; ++i) inner.emplace_back(tc->member_type(i));
  if (p & CONTENT) inner.emplace_back(tc->content_type());
  if (p & UNION) inner.emplace_back(tc->discriminator_type());
  if (p & VALUE) inner.emplace_back(tc->concrete_base_type());
  open.push_back(tc);
  bool found = false;
  for (const CORBA::TypeCode_var &t : inner)
    if (!found && meets_itself(t.in(), open, done, steps)) found = true;
  open.pop_back();
  done.insert(tc);
  return found;
}

}  // namespace

Shape compare_shapes(CORBA::TypeCode_ptr a, CORBA::TypeCode_ptr b) {
  Shape_Walk w;
  try {
    if (!w.same(a, b, 0)) return Shape::Differ;
  } catch (const CORBA::Exception &) {
    finding("a TypeCode read cannot answer the queries of its kind");
  }
  return w.unsure() ? Shape::Unsure : Shape::Same;
}

bool recursive(CORBA::TypeCode_ptr tc) {
  std::vector<CORBA::TypeCode_ptr> open;
  std::unordered_set<CORBA::TypeCode_ptr> done;
  unsigned long steps = 0;
  try {
    return meets_itself(tc, open, done, steps);
  } catch (const CORBA::Exception &) {
    finding("a TypeCode read cannot answer the queries of its kind");
  }
}

void finding(const char *what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what);
  std::abort();
}

void put_ulong(Bytes &b, uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i) {
    const int shift = little ? 8 * i : 8 * (3 - i);
    b.push_back(static_cast<char>((v >> shift) & 0xff));
  }
}

uint32_t get_ulong(const Bytes &b, size_t at, bool little) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t byte = static_cast<unsigned char>(b[at + i]);
    v |= little ? byte << (8 * i) : byte << (8 * (3 - i));
  }
  return v;
}

Bytes giop_header(unsigned minor, bool little, uint8_t type, uint32_t size, bool more) {
  Bytes h = "GIOP";
  h.push_back(1);
  h.push_back(static_cast<char>(minor));
  h.push_back(static_cast<char>((little ? 1 : 0) | (more && minor >= 1 ? 2 : 0)));
  h.push_back(static_cast<char>(type));
  put_ulong(h, size, little);
  return h;
}

Bytes reply_header_1_2(uint32_t id, uint32_t status, bool little) {
  Bytes body;
  put_ulong(body, id, little);
  put_ulong(body, status, little);
  put_ulong(body, 0, little);  // no service contexts
  while ((12 + body.size()) % 8) body.push_back('\0');
  return body;
}

Loopback_Server::Loopback_Server(std::function<void(int)> serve) : serve_(std::move(serve)) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
    finding("the loopback server cannot listen");
  port_ = ntohs(a.sin_port);
  std::thread([this] { this->run(); }).detach();  // lives as long as the process
}

void Loopback_Server::run() {
  for (;;) {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) continue;
    serve_(c);
    ::close(c);
  }
}

namespace {
bool wait_readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}
}  // namespace

bool read_exact(int fd, char *buf, size_t n) {
  while (n) {
    if (!wait_readable(fd, 5000)) return false;
    const ssize_t k = ::recv(fd, buf, n, 0);
    if (k <= 0) return false;
    buf += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

void send_all(int fd, const Bytes &b) {
  size_t off = 0;
  while (off < b.size()) {
    const ssize_t k = ::send(fd, b.data() + off, b.size() - off, MSG_NOSIGNAL);
    if (k <= 0) return;
    off += static_cast<size_t>(k);
  }
}

bool read_message(int fd, Bytes &msg) {
  msg.assign(12, '\0');
  if (!read_exact(fd, &msg[0], 12) || msg.compare(0, 4, "GIOP") != 0) return false;
  const uint32_t size = get_ulong(msg, 8, (msg[6] & 1) != 0);
  if (size > (1u << 20)) return false;
  msg.resize(12 + size);
  return size == 0 || read_exact(fd, &msg[12], size);
}

void close_and_drain(int fd) {
  ::shutdown(fd, SHUT_WR);
  char sink[4096];
  while (wait_readable(fd, 2000) && ::recv(fd, sink, sizeof sink, 0) > 0) {
  }
}

}  // namespace fuzz
