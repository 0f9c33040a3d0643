// Process set-up shared by the project's omniORB servers (the reference
// server and the emulator): what they do depends on their arguments alone,
// and they shut down from ordinary code on a signal.
#ifndef SM_REFERENCE_SERVER_SERVER_PROCESS_H
#define SM_REFERENCE_SERVER_SERVER_PROCESS_H

#include <csignal>

namespace sm_reference {

// omniORB adds endpoints from its environment variables and configuration
// file to those on the command line; pass this as -ORBconfigFile and call
// forget_omniorb_environment() before ORB_init.
extern const char no_config_file[];
void forget_omniorb_environment();

// Blocks SIGTERM, SIGINT and SIGHUP in every thread (omniORB's threads
// inherit the mask from ORB_init on), to be taken by sigwait in main, and
// ignores SIGPIPE (a client vanishing mid-reply is not fatal).
void block_shutdown_signals(sigset_t &set);

}  // namespace sm_reference

#endif
