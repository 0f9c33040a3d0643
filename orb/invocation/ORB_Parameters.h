// TAO_ORB_Parameters: an ORB's settings, made by ORB_init from its -ORB
// options (orb/orb/ORB.h) and read by the invocations. Part of
// orb/orb/ORB_Core.h.
#ifndef SM_ORB_INVOCATION_ORB_PARAMETERS_H
#define SM_ORB_INVOCATION_ORB_PARAMETERS_H

#include "orb/core/Export.h"
#include "orb/core/SSL_Config.h"

#include <ace/Time_Value.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

class TAO_SSL_Context;

struct SM_ORB_EXPORT TAO_ORB_Parameters {
  ACE_Time_Value connect_timeout = ACE_Time_Value::zero;  // zero: none
  ACE_Time_Value request_timeout = ACE_Time_Value::zero;  // reply wait; zero: none
  unsigned max_forwards = 10;
  size_t max_message_size = size_t(64) << 20;
  // -ORBSpinWait: how long a thread asks again for its reply before it
  // sleeps (orb/transport/Spin_Wait.h); zero, the default: never.
  std::chrono::microseconds spin_wait{0};
  bool stats = false;  // -ORBStats 1: per-operation figures from the start (orb/core/Figures.h)
  std::map<std::string, std::string> init_refs;  // -ORBInitRef Name=URL
  std::string default_init_ref;                  // -ORBDefaultInitRef
  // TLS (-ORBSSL...): configured when any of its options is given.
  bool ssl_enabled = false;
  TAO_SSL_Config ssl;
  bool ssl_only = false;         // -ORBSSLOnly 1: refuse references without TLS
  bool ssl_allow_plain = false;  // -ORBSSLAllowPlain 1: plain IIOP even to targets requiring TLS
  bool ssl_trace = false;        // -ORBSSLTrace 1: the trace's tls category on
  std::shared_ptr<const TAO_SSL_Context> ssl_context;  // made by ORB_init from `ssl`
};

#endif
