// Narrows a StaticTypeViewManager reference and asks it to refresh its view
// cache twice: once with a token the server accepts, once with one it does
// not. Usage: refresh_cache <object URL> <good token> <bad token>
#include <sm_stub/sm_stub.h>

#include <cstring>
#include <iostream>

namespace {
Norvsm::SecurityToken token_of(const char *text) {
  Norvsm::SecurityToken t;
  const CORBA::ULong n = static_cast<CORBA::ULong>(std::strlen(text));
  t.length(n);
  for (CORBA::ULong i = 0; i < n; ++i) t[i] = static_cast<CORBA::Octet>(text[i]);
  return t;
}

void refresh(Norvsm::StaticTypeViewManager_ptr manager, const char *label, const char *token) {
  std::cout << "refreshStaticTypeViewCache with the " << label << " token: ";
  try {
    manager->refreshStaticTypeViewCache(token_of(token));
    std::cout << "done, the server refreshed its cache.\n";
  } catch (const Norvsm::SM_INVALID_TOKEN &) {
    std::cout << "refused, the server does not know this token (SM_INVALID_TOKEN).\n";
  } catch (const Norvsm::SM_EXCEED_RIGHT &) {
    std::cout << "refused, the token's user lacks the right (SM_EXCEED_RIGHT).\n";
  }
}
}  // namespace

int main(int argc, char *argv[]) {
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    if (argc != 4) {
      std::cerr << "usage: refresh_cache <object URL> <good token> <bad token>\n";
      return 2;
    }
    CORBA::Object_var obj = orb->string_to_object(argv[1]);
    Norvsm::StaticTypeViewManager_var manager = Norvsm::StaticTypeViewManager::_narrow(obj.in());
    if (CORBA::is_nil(manager.in())) {
      std::cout << "The reference is not a StaticTypeViewManager.\n";
      return 1;
    }
    std::cout << "Narrowed the reference to StaticTypeViewManager.\n";
    refresh(manager.in(), "good", argv[2]);
    refresh(manager.in(), "bad", argv[3]);
    orb->destroy();
    return 0;
  } catch (const CORBA::Exception &e) {
    std::cerr << "CORBA exception: " << e << "\n";
    return 1;
  }
}
