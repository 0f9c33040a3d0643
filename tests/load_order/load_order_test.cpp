// A library of its own (the probe) that depends on the stub libraries walks
// their TypeCodes in its static initialisation, which the loader runs after
// theirs: it must find them complete. This binary links the shared libraries
// as a client does.
#include "load_order/probe.h"

#include <sm_stub/sm_stub.h>

#include <gtest/gtest.h>

namespace {
TEST(LoadOrder, AnotherLibrarysStaticInitialisationSeesCompleteTypeCodes) {
  EXPECT_EQ(load_order::walked_at_load(),
            "IDL:Norvsm/SecuritySession:1.0 user:IDL:Norvsm/UserName:1.0 name:" +
                std::to_string(CORBA::tk_wstring));
}
}  // namespace
