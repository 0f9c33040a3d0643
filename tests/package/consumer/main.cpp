// Links every layer through the umbrella header: ORB, sibling types,
// exceptions and a proxy. Without arguments it only proves that it loads.
#include <sm_stub/sm_stub.h>

#include <iostream>

int main(int argc, char *argv[]) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  Norvsm::SecurityToken token;
  token.length(1);
  TAO_OutputCDR cdr;
  const bool ok = (cdr << token) && std::string(Norvsm::_tc_StaticTypeViewManager->id()) ==
                                        "IDL:Norvsm/StaticTypeViewManager:1.0";
  orb->destroy();
  std::cout << (ok ? "consumer: ok" : "consumer: broken") << "\n";
  return ok ? 0 : 1;
}
