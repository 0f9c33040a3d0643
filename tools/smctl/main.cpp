// smctl: a command-line client of the security-management service on the
// sm_stub binding. smctl --help lists the commands, the options and the
// exit codes; Service.h says how the service is found and Session_File.h
// where the session is kept.
#include "Commands.h"
#include "Errors.h"
#include "Failure.h"
#include "Options.h"
#include "Secrets.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <sys/resource.h>

#ifndef SMCTL_VERSION
#define SMCTL_VERSION "unknown"
#endif

namespace {

using namespace smctl;

// Everything smctl prints passes here: no registered secret gets through.
bool emit(std::FILE *to, const std::string &text) {
  const std::string safe = redact(text);
  const bool ok = std::fwrite(safe.data(), 1, safe.size(), to) == safe.size();
  return std::fflush(to) == 0 && ok;
}

int report(const Failure &f, bool json) {
  const std::string sentence = for_terminal(f.message);
  emit(stderr, "smctl: " + sentence + "\n");
  if (json) {
    Json detail = f.detail;
    if (detail.kind() != Json::Kind::Object)
      detail = Json::object()
                   .set("kind", Json::string(f.code == exit_usage ? "usage" : "local"))
                   .set("message", Json::string(f.message));
    emit(stdout, Json::object().set("error", std::move(detail)).set("exit_code", Json::number(f.code)).text() + "\n");
  }
  return f.code;
}

// --json is known before the rest of the command line is checked, so that
// a usage error is reported in the form the caller asked for.
bool wants_json(int argc, char **argv) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--json") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  // Passwords and the token are in memory for a while: no core file of it.
  const struct rlimit no_core = {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  const bool json = wants_json(argc, argv);
  try {
    const Options options = parse_command_line(argc, argv);
    if (options.help) return emit(stdout, help_text) ? exit_ok : exit_local;
    if (options.version) return emit(stdout, "smctl " SMCTL_VERSION "\n") ? exit_ok : exit_local;
    const std::string command = check_command(options);
    const Result result = run_command(command, options);
    return emit(stdout, options.json ? result.json.text() + "\n" : result.text) ? exit_ok : exit_local;
  } catch (const Failure &f) {
    return report(f, json);
  } catch (const CORBA::UserException &e) {
    return report(refusal(e), json);
  } catch (const CORBA::SystemException &e) {
    return report(system_failure(e, service_description()), json);
  } catch (const CORBA::Exception &e) {
    return report(Failure{exit_service, std::string("the request failed: ") + e._name(), Json()}, json);
  } catch (const std::bad_alloc &) {
    return report(Failure{exit_local, "out of memory", Json()}, json);
  } catch (const std::exception &e) {
    return report(Failure{exit_local, std::string("internal error: ") + e.what(), Json()}, json);
  }
}
