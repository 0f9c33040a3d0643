#include "orb/transport/Transport.h"

TAO_Transport::~TAO_Transport() = default;

TAO_Transport::IO_Status TAO_Transport::recv_exact(char *buf, size_t n,
                                                   const Clock::time_point *deadline) {
  size_t done = 0;
  while (done < n) {
    size_t got = 0;
    const IO_Status s = recv_some(buf + done, n - done, deadline, got);
    if (s != IO_Status::OK) return s;
    done += got;
  }
  return IO_Status::OK;
}

TAO_Connector::~TAO_Connector() = default;
