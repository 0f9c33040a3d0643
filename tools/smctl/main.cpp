// smctl: a command-line client of the security-management service on the
// sm_stub binding. smctl help lists the commands, the options and the
// exit codes; Service.h says how the service is found and Session_File.h
// where the session is kept.
#include "Commands.h"
#include "Errors.h"
#include "Failure.h"
#include "Options.h"
#include "Secrets.h"
#include "Service.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#ifndef SMCTL_VERSION
#define SMCTL_VERSION "unknown"
#endif

namespace {

using namespace smctl;

// Writes the text as it is: nothing smctl prints is made from a secret.
bool emit(std::FILE *to, const std::string &text) {
  const bool ok = std::fwrite(text.data(), 1, text.size(), to) == text.size();
  return std::fflush(to) == 0 && ok;
}

// JSON or YAML of a value, as the command line asked for it.
std::string structured(const Json &value, Output format) {
  return format == Output::Yaml ? value.yaml() : value.text() + "\n";
}

int report(const Failure &f, Output format) {
  const std::string sentence = for_terminal(f.message);
  emit(stderr, "smctl: " + sentence + "\n");
  if (format == Output::Json || format == Output::Yaml) {
    Json detail = f.detail;
    if (detail.kind() != Json::Kind::Object)
      detail = Json::object()
                   .set("kind", Json::string(f.code == exit_usage ? "usage" : "local"))
                   .set("message", Json::string(f.message));
    emit(stdout, structured(Json::object().set("error", std::move(detail)).set("exitCode", Json::number(f.code)), format));
  }
  return f.code;
}

}  // namespace

int main(int argc, char **argv) {
  // Passwords and the token are in memory for a while: no core file of it.
  const struct rlimit no_core = {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  const Output format = requested_output(argc, argv);
  try {
    Options options = parse_command_line(argc, argv);
    if (options.man) return emit(stdout, manual_page(SMCTL_VERSION)) ? exit_ok : exit_local;
    if (options.version) return emit(stdout, "smctl " SMCTL_VERSION "\n") ? exit_ok : exit_local;
    if (options.help) return emit(stdout, help_for(options)) ? exit_ok : exit_local;
    const std::string command = check_command(options);
    Table_Style style;
    style.no_headers = options.no_headers;
    style.wide = options.output == Output::Wide;
    set_table_style(style);
    options.progress = !options.quiet && ::isatty(2);
    report_figures(options.stats, options.output == Output::Json || options.output == Output::Yaml);
    const Result result = run_command(command, options);
    const bool data_format = options.output == Output::Json || options.output == Output::Yaml;
    const std::string out = data_format ? structured(result.json, options.output)
                            : options.quiet && result.confirmation ? std::string()
                                                                   : result.text;
    return emit(stdout, out) ? result.exit_code : exit_local;
  } catch (const Failure &f) {
    return report(f, format);
  } catch (const CORBA::UserException &e) {
    return report(refusal(e), format);
  } catch (const CORBA::SystemException &e) {
    return report(system_failure(e, service_description(), latest_interface(), latest_timeout_text()), format);
  } catch (const CORBA::Exception &e) {
    return report(Failure{exit_service, std::string("the request failed: ") + e._name(), Json()}, format);
  } catch (const std::bad_alloc &) {
    return report(Failure{exit_local, "out of memory", Json()}, format);
  } catch (const std::exception &e) {
    return report(Failure{exit_local, std::string("internal error: ") + e.what(), Json()}, format);
  }
}
