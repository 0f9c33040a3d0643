// An ORB over a network of the caller's choosing, for tests: ORB_init makes
// every plain connection with the TCP connector and reads the steady clock;
// an ORB made here makes them with `connector` and takes the deadlines of
// its calls from `clock`. Internal to the runtime, like the transports:
// neither installed nor exported, for the test suites that link the
// internal set (tests/support/Memory_Network.h gives them a network).
#ifndef SM_ORB_ORB_ORB_NETWORK_H
#define SM_ORB_ORB_ORB_NETWORK_H

#include "orb/core/Basic_Types.h"
#include "orb/orb/ORB.h"

class Byte_Connector;
class TAO_Clock;

struct TAO_ORB_Network {
  // Makes the ORB's plain (not TLS) connections. Must outlive the ORB's
  // core, which lives while references bound to it remain.
  Byte_Connector *connector = nullptr;
  // The deadlines' "now"; null: the steady clock. Must outlive the core.
  const TAO_Clock *clock = nullptr;

  // CORBA::ORB_init(argc, argv, orb_id) over this network. The ORB must be
  // new: an id (given or -ORBId) that names an ORB not yet destroyed raises
  // BAD_PARAM, since that ORB keeps its own network.
  CORBA::ORB_ptr init(int &argc, char *argv[], const char *orb_id = nullptr) const;

 private:
  friend CORBA::ORB_ptr CORBA::ORB_init(int &, char *[], const char *);
  // Gives a core that nobody uses yet a channel cache over this network.
  static void attach(const TAO_ORB_Network &network, TAO_ORB_Core &core);
};

#endif
