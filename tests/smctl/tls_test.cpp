// smctl and TLS: the TLS options (command line, environment, context) as
// the ORB gets them, the refusal to send a password in clear to another
// machine, and a login over TLS to the emulator. The certificates are made
// at run time by the TLS suite's make_certs.sh.
#include "smctl_test.h"

#include "support/Giop_Builder.h"

#include "orb/object/IIOP_Profile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace smctl_test {
namespace {

// <certs>/<name>: make_certs.sh's output, made once per run.
std::string cert(const std::string &name) {
  static Temp_Dir *dir = [] {
    auto *d = new Temp_Dir;
    const std::string here = __FILE__;
    const std::string script = here.substr(0, here.rfind("/smctl/")) + "/tls/make_certs.sh";
    const std::string cmd = "bash '" + script + "' '" + d->path() + "/certs' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_certs.sh failed: " + cmd);
    return d;
  }();
  return dir->path() + "/certs/" + name;
}

// An IOR directory whose references name `host`: a plain address, and with
// `tls` also the TLS component omniORB writes (TLS required, port + 1).
std::string far_ior_dir(const Temp_Dir &into, const std::string &host, unsigned short port, bool tls) {
  const std::string dir = into.file("far-ior");
  ::mkdir(dir.c_str(), 0700);
  for (const char *iface : {"ProductSessionManager", "ProductUserManager"}) {
    sm_test::Iiop_Profile p;
    p.host = host;
    p.port = port;
    p.object_key.assign(iface, iface + std::strlen(iface));
    if (tls) {
      TAO_SSL_Component c;
      c.target_supports = c.target_requires = 0x66;
      c.port = static_cast<CORBA::UShort>(port + 1);
      const std::vector<CORBA::Octet> body = c.encode();
      p.extra_components.push_back({20, sm_test::Bytes(body.begin(), body.end())});
    }
    write_file(dir + "/" + iface + ".ior",
               sm_test::Giop_Builder::ior_string(std::string("IDL:Norvsm/") + iface + ":1.0",
                                                 {sm_test::Giop_Builder::iiop_profile(p)}) +
                   "\n");
  }
  return dir;
}

// A host that cannot be resolved (.invalid never is): a password for it
// goes nowhere even when smctl lets it go.
const char far_host[] = "far.invalid";

TEST(Tls, PasswordInClearToAnotherHostIsRefused) {
  Temp_Dir runtime, conf;
  const std::string pw = secret("far");
  write_file(runtime.file("pw"), pw + "\n");
  const std::string plain_url = std::string("corbaloc:iiop:1.2@") + far_host + ":2809";
  const std::string plain_dir = far_ior_dir(runtime, far_host, 2809, false);
  Temp_Dir tls_place;
  const std::string tls_dir = far_ior_dir(tls_place, far_host, 2809, true);
  write_file(conf.file("config"), "[sec]\nca = " + cert("ca.pem") + "\n[on]\ntls = on\n");
  const std::string refused = "smctl: refused to send the password to far.invalid:2809 unencrypted";
  const std::string warned = "smctl: warning: the password goes to far.invalid:2809 unencrypted (plain IIOP, not this machine)";
  struct Case {
    const char *what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exit_code;
    std::string in_err;  // empty: neither the refusal nor the warning
    std::string hint;
  };
  const Case cases[] = {
      {"plain URL", {"--url", plain_url}, {}, 1, refused, "give --insecure to send it in clear all the same"},
      {"before the password is read", {"--url", plain_url, "--password-file", runtime.file("none")}, {}, 1, refused,
       "corbaloc:ssliop:HOST:PORT"},
      {"plain URL, --insecure", {"--url", plain_url, "--insecure"}, {}, 4, warned, ""},
      {"plain URL, --insecure --quiet", {"--url", plain_url, "--insecure", "-q"}, {}, 4, "", ""},
      {"plain URL, TLS configured", {"--url", plain_url, "--ca", cert("ca.pem")}, {}, 1, refused, ""},
      {"plain IOR", {"--ior", plain_dir}, {}, 1, refused, ""},
      {"TLS offered, none configured", {"--ior", tls_dir}, {}, 1, refused, "the service offers TLS, give --ca"},
      {"TLS offered, --ca", {"--ior", tls_dir, "--ca", cert("ca.pem")}, {}, 4, "", ""},
      {"TLS offered, --tls", {"--ior", tls_dir, "--tls"}, {}, 4, "", ""},
      {"TLS offered, --cert --key",
       {"--ior", tls_dir, "--cert", cert("client.pem"), "--key", cert("client.key")}, {}, 4, "", ""},
      {"TLS offered, SMCTL_CA", {"--ior", tls_dir}, {"SMCTL_CA=" + cert("ca.pem")}, 4, "", ""},
      {"TLS offered, context ca", {"--ior", tls_dir, "--context", "sec"}, {"SMCTL_CONFIG=" + conf.file("config")}, 4,
       "", ""},
      {"TLS offered, context tls = on", {"--ior", tls_dir, "--context", "on"},
       {"SMCTL_CONFIG=" + conf.file("config")}, 4, "", ""},
      {"TLS offered, -ORBSSLEnable 1", {"--ior", tls_dir, "-ORBSSLEnable", "1"}, {}, 4, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Run_Setup setup;
    setup.runtime_dir = runtime.path();
    setup.user = "admin";
    setup.extra_env = c.env;
    std::vector<std::string> args = {"--timeout", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"login", "--user", "admin"});
    if (std::find(c.args.begin(), c.args.end(), "--password-file") == c.args.end())
      args.insert(args.end(), {"--password-file", runtime.file("pw")});
    const Outcome r = smctl(args, setup);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.in_err.empty()) {
      EXPECT_EQ(r.err.find("unencrypted"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.rfind(c.in_err, 0), 0u) << r.err;
    }
    if (!c.hint.empty()) {
      EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
    }
    if (c.exit_code == 1) {
      EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    }
  }
}

// A listening socket on this machine's first address that is not loopback,
// recording what reaches it; it never answers.
class Recording_Listener {
public:
  Recording_Listener() {
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0) return;
    for (ifaddrs *i = list; i && host_.empty(); i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK) ||
          !(i->ifa_flags & IFF_UP))
        continue;
      sockaddr_in a = *reinterpret_cast<const sockaddr_in *>(i->ifa_addr);
      a.sin_port = 0;
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      socklen_t len = sizeof a;
      if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0 &&
          ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        host_ = text;
        port_ = ntohs(a.sin_port);
        fd_ = fd;
      } else if (fd >= 0) {
        ::close(fd);
      }
    }
    ::freeifaddrs(list);
    if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~Recording_Listener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool usable() const { return fd_ >= 0; }
  const std::string &host() const { return host_; }
  unsigned short port() const { return port_; }
  bool connected() const { return connections_ > 0; }
  // What arrived so far (read once the client has ended).
  std::string received() const {
    const std::lock_guard<std::mutex> g(lock_);
    return received_;
  }

private:
  void serve() {
    std::vector<int> peers;
    while (!stop_) {
      std::vector<pollfd> fds = {{fd_, POLLIN, 0}};
      for (int p : peers) fds.push_back({p, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          peers.push_back(c);
          ++connections_;
        }
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          const std::lock_guard<std::mutex> g(lock_);
          received_.append(buf, static_cast<std::size_t>(n));
        }
      }
    }
    for (int p : peers) ::close(p);
  }

  int fd_ = -1;
  std::string host_;
  unsigned short port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  std::string received_;
};

// The refusal comes before any connection: a listener of this machine on
// an address that is not loopback sees nothing. With --insecure the same
// login reaches it, password and all, so the check can fail.
TEST(Tls, RefusedPasswordNeverLeaves) {
  Temp_Dir runtime;
  const std::string pw = secret("listener");
  write_file(runtime.file("pw"), pw + "\n");
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  {
    Recording_Listener listener;
    if (!listener.usable()) GTEST_SKIP() << "this machine has no address but loopback to listen on";
    const std::string url = "corbaloc:iiop:1.2@" + listener.host() + ":" + std::to_string(listener.port());
    const Outcome r = smctl({"--timeout", "2", "--url", url, "login", "--password-file", runtime.file("pw")}, setup);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("refused to send the password to " + listener.host()), std::string::npos) << r.err;
    EXPECT_FALSE(listener.connected());
    EXPECT_EQ(listener.received(), "");
  }
  Recording_Listener listener;
  const std::string url = "corbaloc:iiop:1.2@" + listener.host() + ":" + std::to_string(listener.port());
  const Outcome r =
      smctl({"--timeout", "2", "--insecure", "--url", url, "login", "--password-file", runtime.file("pw")}, setup);
  EXPECT_EQ(r.exit_code, 4) << r.err;  // the listener never answers
  EXPECT_NE(r.err.find("warning: the password goes to " + listener.host()), std::string::npos) << r.err;
  EXPECT_TRUE(listener.connected());
  EXPECT_NE(listener.received().find(pw), std::string::npos) << "the login did not carry the password in clear";
}

TEST(Tls, OptionsReachTheOrbAndBadFilesAreNamed) {
  Temp_Dir runtime, files;
  // A key others may read, a file that is no certificate.
  write_file(files.file("open.key"), read_file(cert("client.key")));
  ASSERT_EQ(::chmod(files.file("open.key").c_str(), 0644), 0);
  write_file(files.file("junk.pem"), "not a certificate\n");
  write_file(files.file("config"), "[open]\ncert = " + cert("client.pem") + "\nkey = " + files.file("open.key") +
                                       "\n[half]\ncert = " + cert("client.pem") + "\n");
  const std::string config = "SMCTL_CONFIG=" + files.file("config");
  const std::string exposed = "smctl: the key file " + files.file("open.key") +
                              " can be read by others (mode 0644): a private key must be yours alone";
  const std::string unusable = "smctl: the TLS settings (--ca, --cert, --key or -ORBSSL options) cannot be used";
  struct Case {
    const char *what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exit_code;
    std::string err;    // the start of stderr
    std::string names;  // a file stderr names besides, if any
  };
  const Case cases[] = {
      {"key readable by others", {"--cert", cert("client.pem"), "--key", files.file("open.key")}, {}, 1, exposed, ""},
      {"the same from the environment", {}, {"SMCTL_CERT=" + cert("client.pem"), "SMCTL_KEY=" + files.file("open.key")},
       1, exposed, ""},
      {"the same from a context", {"--context", "open"}, {config}, 1, exposed, ""},
      {"the command line first", {"--context", "open", "--key", cert("client.key")}, {config}, 4, "smctl: cannot reach", ""},
      {"a certificate without its key", {"--context", "half"}, {config}, 2, "smctl: --cert needs its --key", ""},
      {"a key without its certificate", {"--key", cert("client.key")}, {}, 2, "smctl: --key needs its --cert", ""},
      {"no such CA file", {"--ca", files.file("none.pem")}, {}, 1,
       "smctl: cannot read --ca " + files.file("none.pem") + ": No such file or directory", ""},
      // Read by the ORB, as what it was given for.
      {"a CA file that holds none", {"--ca", files.file("junk.pem")}, {}, 1, unusable, "CAs of " + files.file("junk.pem")},
      {"a key of another certificate", {"--cert", cert("client.pem"), "--key", cert("server.key")}, {}, 1, unusable,
       "key " + cert("server.key")},
      {"a certificate file that holds none", {"--cert", files.file("junk.pem"), "--key", cert("client.key")}, {}, 1,
       unusable, "certificate " + files.file("junk.pem")},
      {"a CA directory", {"--ca", cert("")}, {}, 4, "smctl: cannot reach", ""},
      {"a CA file", {"--ca", cert("ca.pem")}, {}, 4, "smctl: cannot reach", ""},
      {"an empty --ca", {"--ca="}, {}, 2, "smctl: --ca needs a file name", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Run_Setup setup;
    setup.runtime_dir = runtime.path();
    setup.extra_env = c.env;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--url", "corbaloc:iiop:1.2@127.0.0.1:1", "status"});
    const Outcome r = smctl(args, setup);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    if (!c.names.empty()) {
      EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    }
  }
}

TEST(Tls, LoginOverTlsToTheEmulator) {
  Emulator emu({"--tls-cert", cert("server.pem"), "--tls-key", cert("server.key")});
  const Client admin(emu);
  const Outcome login = admin.run({"--ior", emu.ior_dir(), "--ca", cert("ca.pem"), "login", "--password-file",
                                   admin.password_file(emu.admin_password() + "\n")});
  ASSERT_EQ(login.exit_code, 0) << login.err;
  EXPECT_EQ(login.err, "");
  const Outcome who = admin.run({"--json", "--ca", cert("ca.pem"), "whoami"});
  EXPECT_EQ(who.exit_code, 0) << who.err;
  EXPECT_EQ(parse_json(who.out)["user"].s, "admin");
  // Later commands keep the login's TLS settings.
  const Outcome kept = admin.run({"--json", "whoami"});
  EXPECT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_EQ(parse_json(kept.out)["user"].s, "admin");
  // An untrusted CA is a failed call, never one in clear; the hint names
  // smctl's option.
  const Outcome stranger = admin.run({"--ca", cert("other-ca.pem"), "whoami"});
  EXPECT_EQ(stranger.exit_code, 4) << stranger.err;
  EXPECT_NE(stranger.err.find("(check --ca FILE|DIR)"), std::string::npos) << stranger.err;
  EXPECT_EQ(stranger.err.find("-ORBSSL"), std::string::npos) << stranger.err;
  // Without any TLS settings the TLS-only service is said to be one.
  const Client bare(emu);
  const Outcome plain = bare.run({"--ior", emu.ior_dir(), "status"});
  EXPECT_EQ(plain.exit_code, 4) << plain.err;
  EXPECT_EQ(plain.err, "smctl: the service takes TLS only (ProductSessionManager at --ior " + emu.ior_dir() +
                           "), and no TLS is configured: give --ca FILE|DIR with the CA of its certificate (or --tls "
                           "for the system's CA store)\n");
  EXPECT_EQ(admin.run({"--ca", cert("ca.pem"), "logout"}).exit_code, 0);
  // omniORB's URL form, with the CA from the environment; later commands
  // take TLS from the URL the login kept.
  Run_Setup env;
  env.extra_env = {"SMCTL_CA=" + cert("ca.pem")};
  const std::string url = "corbaloc:ssliop:127.0.0.1:" + std::to_string(emu.port());
  const Outcome by_url = admin.run({"--url", url, "login", "--password-file",
                                    admin.password_file(emu.admin_password() + "\n")}, env);
  ASSERT_EQ(by_url.exit_code, 0) << by_url.err;
  EXPECT_EQ(admin.run({"whoami"}, env).exit_code, 0);
  EXPECT_EQ(admin.run({"logout"}, env).exit_code, 0);
}

}  // namespace
}  // namespace smctl_test
