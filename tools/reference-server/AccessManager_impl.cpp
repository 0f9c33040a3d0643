#include "Servants.h"

#include "Service_Call.h"

namespace sm_reference {
namespace {

using namespace Norvsm;

template <std::uint32_t Operation>
using Call = Service_Call<sm_service::access_manager, Operation>;

constexpr std::uint32_t R = sm_service::result_position;

}  // namespace
}  // namespace sm_reference

namespace sm_servants {

using namespace sm_reference;

CheckingResults *AccessManager_impl::checkAccess(const SecurityToken &token,
                                                 const AccessInfoSeq &accesses) {
  const Call<1> c("checkAccess");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED>(token);
  c.check<2>("accesses", accesses);
  return c.new_value<R, CheckingResults>();
}

CORBA::Boolean AccessManager_impl::checkCombinedAccess(const SecurityToken &token,
                                                       const AccessInfoSeq &accesses) {
  const Call<2> c("checkCombinedAccess");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED>(token);
  c.check<2>("accesses", accesses);
  return c.value<R, CORBA::Boolean>();
}

CORBA::Short AccessManager_impl::enableStaticFilter(const SecurityToken &token) {
  const Call<3> c("enableStaticFilter");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(token);
  return c.value<R, CORBA::Short>();
}

CORBA::Short AccessManager_impl::disableStaticFilter(const SecurityToken &token) {
  const Call<4> c("disableStaticFilter");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(token);
  return c.value<R, CORBA::Short>();
}

CheckingResults *AccessManager_impl::checkUserAccess(const CORBA::WChar *user,
                                                     const AccessInfoSeq &accesses) {
  const Call<5> c("checkUserAccess");
  c.select_wide<1, SM_UNKNOWN_USER>("user", user);
  c.check<2>("accesses", accesses);
  return c.new_value<R, CheckingResults>();
}

CheckingResults *AccessManager_impl::checkSubResAccess(const SecurityToken &token,
                                                       const char *soOID,
                                                       const CORBA::WChar *accessName,
                                                       const SubResAccInfoSeq &subResources) {
  const Call<6> c("checkSubResAccess");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED>(token);
  c.check_text<2>("soOID", soOID);
  c.check_wide<3>("accessName", accessName);
  c.check<4>("subResources", subResources);
  return c.new_value<R, CheckingResults>();
}

CheckingResults *AccessManager_impl::checkAccessByUserID(CORBA::ULong userID,
                                                         const AccessInfoSeq &accesses) {
  const Call<7> c("checkAccessByUserID");
  c.select_number<1, SM_UNKNOWN_USER>("userID", userID);
  c.check<2>("accesses", accesses);
  return c.new_value<R, CheckingResults>();
}

}  // namespace sm_servants
