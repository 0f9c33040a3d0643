// Keeps every connection of a fuzz target on this host: connect() refuses
// any address but loopback, and host names other than numeric addresses and
// "localhost" do not resolve (no DNS query leaves the machine). Linked into
// the fuzz executables, these definitions take the place of the C library's
// for the whole process; the C library's own are called for what passes.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace {

bool loopback(const struct sockaddr *addr, socklen_t len) {
  if (!addr) return false;
  if (addr->sa_family == AF_INET && len >= sizeof(sockaddr_in)) {
    const auto *in = reinterpret_cast<const sockaddr_in *>(addr);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (addr->sa_family == AF_INET6 && len >= sizeof(sockaddr_in6)) {
    const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(addr);
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
    return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
  }
  return addr->sa_family == AF_UNIX;
}

// A name that needs no resolver: a numeric address or localhost.
bool local_name(const char *name) {
  if (!name) return true;
  if (std::strcmp(name, "localhost") == 0) return true;
  unsigned char buf[sizeof(struct in6_addr)];
  return inet_pton(AF_INET, name, buf) == 1 || inet_pton(AF_INET6, name, buf) == 1;
}

template <typename F>
F next(const char *name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int connect(int fd, const struct sockaddr *addr, socklen_t len) {
  if (!loopback(addr, len)) {
    errno = ENETUNREACH;
    return -1;
  }
  static auto real = next<int (*)(int, const struct sockaddr *, socklen_t)>("connect");
  return real(fd, addr, len);
}

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **res) {
  if (!local_name(node)) return EAI_NONAME;
  static auto real = next<int (*)(const char *, const char *, const struct addrinfo *,
                                  struct addrinfo **)>("getaddrinfo");
  return real(node, service, hints, res);
}

extern "C" struct hostent *gethostbyname(const char *name) {
  if (!local_name(name)) {
    h_errno = HOST_NOT_FOUND;
    return nullptr;
  }
  static auto real = next<struct hostent *(*)(const char *)>("gethostbyname");
  return real(name);
}

extern "C" int gethostbyname_r(const char *name, struct hostent *ret, char *buf, size_t buflen,
                               struct hostent **result, int *h_errnop) {
  if (!local_name(name)) {
    *result = nullptr;
    if (h_errnop) *h_errnop = HOST_NOT_FOUND;
    return ENOENT;
  }
  static auto real = next<int (*)(const char *, struct hostent *, char *, size_t,
                                  struct hostent **, int *)>("gethostbyname_r");
  return real(name, ret, buf, buflen, result, h_errnop);
}
