// Asynchronous calls (library sm_stub::ami): one login through a future,
// then a burst of access checks, one per security object, all sent before
// the first answer is read; they share one connection.
// Usage: async_checks <ProductSessionManager URL> <AccessManager URL> <user> <password file>
//                     <this client's address> <object OID>...
#include <sm_stub/ami/sm_stub_ami.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {
// The four access kinds (view, modify, delete, configure) on one object.
Norvsm::AccessInfoSeq every_access_on(const char *oid) {
  Norvsm::AccessInfoSeq asked(4);
  asked.length(4);
  for (CORBA::ULong i = 0; i < 4; ++i) {
    asked[i].so.soOID = oid;
    asked[i].accessID = static_cast<CORBA::Long>(i + 1);
  }
  return asked;
}
}  // namespace

int main(int argc, char *argv[]) {
  std::setlocale(LC_CTYPE, "");
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  if (argc < 7) {
    std::cerr << "usage: async_checks <ProductSessionManager URL> <AccessManager URL> <user>"
                 " <password file> <this client's address> <object OID>...\n";
    return 2;
  }
  int status = 1;
  try {
    CORBA::Object_var obj = orb->string_to_object(argv[1]);
    Norvsm::ProductSessionManager_var sessions = Norvsm::ProductSessionManager::_narrow(obj.in());
    obj = orb->string_to_object(argv[2]);
    Norvsm::AccessManager_var access = Norvsm::AccessManager::_narrow(obj.in());
    if (CORBA::is_nil(sessions.in()) || CORBA::is_nil(access.in())) {
      std::cerr << "not a ProductSessionManager and an AccessManager\n";
    } else {
      std::wstring name(std::strlen(argv[3]) + 1, L'\0');  // the locale's text, as wide characters
      const std::size_t n = std::mbstowcs(&name[0], argv[3], name.size());
      if (n == static_cast<std::size_t>(-1)) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
      name.resize(n);
      Norvsm::UserName user;
      user.name = name.c_str();
      std::ifstream file(argv[4]);  // the password: the file's first line
      std::string line;
      std::getline(file, line);
      Norvsm::PasswordString password(static_cast<CORBA::ULong>(line.size()));
      password.length(password.maximum());
      std::copy(line.begin(), line.end(), password.get_buffer());

      // The login goes out at once; get() drives the ORB until its answer
      // (or its exception) is in.
      TAO::Future<Norvsm::SecurityToken> login = sessions->login_async(user, password, argv[5]);
      const Norvsm::SecurityToken token = login.get();

      std::vector<TAO::Future<Norvsm::CheckingResults>> checks;
      for (int i = 6; i < argc; ++i)
        checks.push_back(access->checkAccess_async(token, every_access_on(argv[i])));
      static const char *const kinds[] = {"view", "modify", "delete", "configure"};
      for (size_t i = 0; i < checks.size(); ++i) {
        const Norvsm::CheckingResults r = checks[i].get();
        std::cout << argv[6 + i] << ":";
        for (CORBA::ULong k = 0; k < r.length() && k < 4; ++k)
          std::cout << " " << kinds[k] << (r[k] ? " granted" : " denied");
        std::cout << "\n";
      }
      sessions->logout_async(token).get();
      status = 0;
    }
  } catch (const Norvsm::SM_LOGIN_FAILURE &e) {
    std::cerr << "login refused (reason " << e.reason << ")\n";
  } catch (const CORBA::Exception &e) {
    std::cerr << e << "\n";
  }
  orb->destroy();
  return status;
}
