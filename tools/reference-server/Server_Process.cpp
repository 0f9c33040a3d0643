#include "Server_Process.h"

#include <pthread.h>
#include <stdlib.h>

#include <string>
#include <vector>

extern char **environ;

namespace sm_reference {

const char no_config_file[] = "/dev/null";

void forget_omniorb_environment() {
  std::vector<std::string> names;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name.compare(0, 3, "ORB") == 0 || name == "OMNIORB_CONFIG") names.push_back(name);
  }
  for (const std::string &name : names) ::unsetenv(name.c_str());
}

void block_shutdown_signals(sigset_t &set) {
  sigemptyset(&set);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) {
    // A launcher may have left a signal ignored; sigwait never sees those.
    std::signal(s, SIG_DFL);
    sigaddset(&set, s);
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace sm_reference
