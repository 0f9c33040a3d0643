// Runs during this unit's static initialisation, before main and in an
// order the C++ runtime does not promise relative to the stub libraries: the
// TypeCodes it walks must already be complete.
#include "load_order/probe.h"

#include <sm_stub/sm_stub.h>

namespace {

std::string walk() {
  try {
    std::string path;
    CORBA::TypeCode_var seq = Norvsm::_tc_LoginSessionsSeq->content_type();
    CORBA::TypeCode_var session = seq->content_type();
    path += session->id();
    CORBA::TypeCode_var user = session->member_type(1);
    path += std::string(" ") + session->member_name(1) + ":" + user->id();
    CORBA::TypeCode_var name = user->member_type(0);
    path += std::string(" ") + user->member_name(0) + ":" + std::to_string(name->kind());
    return path;
  } catch (const CORBA::Exception &e) {
    return std::string("exception ") + e._name();
  }
}

const std::string result = walk();

}  // namespace

const std::string &load_order::walked_at_load() { return result; }
