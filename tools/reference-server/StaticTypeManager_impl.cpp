#include "Servants.h"

#include "Service_Call.h"

namespace sm_reference {
namespace {

using namespace Norvsm;

template <std::uint32_t Operation>
using Call = Service_Call<sm_service::static_type_manager, Operation>;

}  // namespace
}  // namespace sm_reference

namespace sm_servants {

using namespace sm_reference;

void StaticTypeManager_impl::updateFilter(const SecurityToken &token,
                                          const StaticTypeSeq &staticTypes) {
  const Call<1> c("updateFilter");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS,
                 SM_UNKNOWN_SO_CLASS_ACCESSID, SM_DB_ERROR>(token);
  c.check<2>("staticTypes", staticTypes);
}

void StaticTypeManager_impl::updateFilterEx(const SecurityToken &token, CORBA::Long mode,
                                            const StaticTypeSeq &staticTypes) {
  const Call<2> c("updateFilterEx");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS,
                 SM_UNKNOWN_SO_CLASS_ACCESSID, SM_DB_ERROR>(token);
  c.check<2>("mode", mode);
  c.check<3>("staticTypes", staticTypes);
}

}  // namespace sm_servants
