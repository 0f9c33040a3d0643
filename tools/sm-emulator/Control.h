// The control socket: <ior-dir>/control, a Unix socket through which the
// emulator's own user (or root) asks a running emulator for a backup and
// hears how it went, without a restart or a signal that cannot answer.
// One request per connection: a line ("backup"), answered by the result's
// lines and a last line "ok" or "failed".
#ifndef SM_EMULATOR_CONTROL_H
#define SM_EMULATOR_CONTROL_H

#include <functional>
#include <string>
#include <thread>

namespace sm_emulator {

struct Control_Answer {
  bool ok = false;
  std::string text;  // lines, each ending in '\n'
};

class Control_Socket {
public:
  using Handler = std::function<Control_Answer(const std::string &request)>;

  Control_Socket() = default;
  ~Control_Socket() { stop(); }
  Control_Socket(const Control_Socket &) = delete;
  Control_Socket &operator=(const Control_Socket &) = delete;

  // Listens on dir/control (replacing a socket an earlier emulator left:
  // the caller holds the run directory's lock) and answers requests with
  // `handler` on a thread of its own. "" or why not.
  std::string start(const std::string &dir, Handler handler);
  // Stops answering and removes the socket.
  void stop();

private:
  void run();
  void answer(int client);

  std::string path_;
  Handler handler_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

// The client side (sm_emulator --backup-now): sends `request` to the
// emulator on `dir`, prints its answer on stdout; returns the exit code:
// 0 ok, 1 failed or no emulator there.
int ask_emulator(const std::string &dir, const std::string &request);

}  // namespace sm_emulator

#endif
