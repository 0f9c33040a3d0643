// Links every layer through the umbrella header: ORB, sibling types,
// exceptions and proxies. Without arguments it only proves that it loads;
// given an emulator's IOR directory and the administrator's password file it
// logs in, asks for the system mode and logs out.
#include <sm_stub/sm_stub.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool loads() {
  Norvsm::SecurityToken token;
  token.length(1);
  TAO_OutputCDR cdr;
  return (cdr << token) && std::string(Norvsm::_tc_StaticTypeViewManager->id()) ==
                               "IDL:Norvsm/StaticTypeViewManager:1.0";
}

bool session(CORBA::ORB_ptr orb, const std::string &ior_dir, const std::string &password_file) {
  std::ifstream in(password_file);
  std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  Norvsm::PasswordString password;
  password.length(static_cast<CORBA::ULong>(secret.size()));
  for (CORBA::ULong i = 0; i < password.length(); ++i)
    password[i] = static_cast<CORBA::Octet>(secret[i]);
  const std::string url = "file://" + ior_dir + "/ProductSessionManager.ior";
  CORBA::Object_var obj = orb->string_to_object(url.c_str());
  Norvsm::ProductSessionManager_var sessions = Norvsm::ProductSessionManager::_narrow(obj.in());
  if (CORBA::is_nil(sessions.in())) return false;
  Norvsm::UserName admin;
  admin.name = L"admin";
  Norvsm::SecurityToken_var token = sessions->login(admin, password, "package-consumer");
  const Norvsm::SystemMode mode = sessions->getSystemMode(token.in());
  sessions->logout(token.in());
  return mode == Norvsm::RUNTIME_MODE || mode == Norvsm::MAINTENANCE_MODE;
}

}  // namespace

int main(int argc, char *argv[]) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  bool ok = loads();
  try {
    if (ok && argc == 3) ok = session(orb.in(), argv[1], argv[2]);
  } catch (const CORBA::Exception &e) {
    std::cerr << "consumer: " << e << "\n";
    ok = false;
  }
  orb->destroy();
  std::cout << (ok ? "consumer: ok" : "consumer: broken") << (argc == 3 ? " (emulator session)" : "")
            << "\n";
  return ok ? 0 : 1;
}
