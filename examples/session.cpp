// The client of the README: logs a user in, asks for the system mode and
// logs out. The password comes from a file only its owner should read,
// never from the command line.
// Usage: session <ProductSessionManager URL> <user> <password file> <this client's address>
#include <sm_stub/sm_stub.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// The first line of the file.
Norvsm::PasswordString read_password(const char *path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  Norvsm::PasswordString password;
  password.length(static_cast<CORBA::ULong>(line.size()));
  for (CORBA::ULong i = 0; i < password.length(); ++i) password[i] = static_cast<CORBA::Octet>(line[i]);
  return password;
}

// A wide string from the command line's multibyte text (the locale's, UTF-8).
std::wstring wide(const char *text) {
  std::vector<wchar_t> w(std::char_traits<char>::length(text) + 1);
  if (std::mbstowcs(w.data(), text, w.size()) == static_cast<std::size_t>(-1))
    throw std::invalid_argument(std::string("not text of this locale: ") + text);
  return w.data();
}
}  // namespace

int main(int argc, char *argv[]) {
  std::setlocale(LC_CTYPE, "");
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);  // takes the -ORB... options out of argv
  if (argc != 5) {
    std::cerr << "usage: session <ProductSessionManager URL> <user> <password file> <this client's address>\n";
    return 2;
  }
  int status = 1;
  try {
    // _narrow may ask the server, so it belongs inside the try too.
    CORBA::Object_var obj = orb->string_to_object(argv[1]);
    Norvsm::ProductSessionManager_var sessions = Norvsm::ProductSessionManager::_narrow(obj.in());
    if (CORBA::is_nil(sessions.in())) {
      std::cerr << argv[1] << " is not a ProductSessionManager\n";
    } else {
      Norvsm::UserName user;
      user.name = wide(argv[2]).c_str();
      const Norvsm::PasswordString password = read_password(argv[3]);
      // The third argument (remoteIP) is the address of this client, which
      // the service records with the session.
      Norvsm::SecurityToken_var token = sessions->login(user, password, argv[4]);
      const Norvsm::SystemMode mode = sessions->getSystemMode(token.in());
      std::cout << (mode == Norvsm::RUNTIME_MODE ? "runtime" : "maintenance") << " mode\n";
      sessions->logout(token.in());
      status = 0;
    }
  } catch (const Norvsm::SM_LOGIN_FAILURE &e) {
    std::cerr << "login refused (reason " << e.reason << ")\n";
  } catch (const CORBA::SystemException &e) {
    std::cerr << e << "\n";  // TRANSIENT, NO_PERMISSION, TIMEOUT, MARSHAL ...
  } catch (const CORBA::Exception &e) {
    std::cerr << e << "\n";  // another exception of the service
  } catch (const std::invalid_argument &e) {
    std::cerr << e.what() << "\n";
  }
  orb->destroy();
  return status;
}
