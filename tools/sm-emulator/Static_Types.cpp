// StaticTypeManager and StaticTypeViewManager: the static-type filter that
// AccessManager's switch turns on and off.
#include "Convert.h"
#include "Domain.h"
#include "Servants.h"

#include <algorithm>

namespace sm_emulator {
namespace {

enum Filter_Mode : CORBA::Long { replace_all = 0, add_some = 1, remove_some = 2 };

void update(Core &core, const Norvsm::SecurityToken &token, CORBA::Long mode,
            const Norvsm::StaticTypeSeq &types) {
  core.require_admin(core.session(token));
  // updateFilterEx declares no exception for a mode it does not know.
  if (mode != replace_all && mode != add_some && mode != remove_some)
    throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  Norvsm::StaticTypeSeq unknown_type, unknown_access;
  auto add_to = [](Norvsm::StaticTypeSeq &seq, const Norvsm::SecurityStaticType &t) {
    const CORBA::ULong n = seq.length();
    seq.length(n + 1);
    seq[n] = t;
  };
  for (CORBA::ULong i = 0; i < types.length(); ++i) {
    if (!known_id(object_types, types[i].staticTypeID))
      add_to(unknown_type, types[i]);
    else if (!known_id(access_kinds, types[i].accessID))
      add_to(unknown_access, types[i]);
  }
  if (unknown_type.length() != 0) throw Norvsm::SM_UNKNOWN_SO_CLASS(unknown_type);
  if (unknown_access.length() != 0) throw Norvsm::SM_UNKNOWN_SO_CLASS_ACCESSID(unknown_access);

  Change change(core);
  std::vector<Static_Type> &filter = core.state().static_filter;
  if (mode == replace_all) filter.clear();
  for (CORBA::ULong i = 0; i < types.length(); ++i) {
    const Norvsm::SecurityStaticType &t = types[i];
    const auto same = [&](const Static_Type &x) {
      return x.type_id == t.staticTypeID && x.access_id == t.accessID;
    };
    const auto it = std::find_if(filter.begin(), filter.end(), same);
    if (mode == remove_some) {
      if (it != filter.end()) filter.erase(it);
    } else if (it == filter.end()) {
      filter.push_back({t.staticTypeID, t.accessID, utf8(t.typeName.in())});
    }
  }
  change.commit<Norvsm::SM_DB_ERROR>();
  core.audit(core.session(token), "static filter", "",
             "updated (mode " + std::to_string(mode) + "): " + std::to_string(filter.size()) + " entries");
}

}  // namespace
}  // namespace sm_emulator

namespace sm_servants {

using namespace sm_emulator;

void StaticTypeManager_impl::updateFilter(const Norvsm::SecurityToken &token,
                                          const Norvsm::StaticTypeSeq &staticTypes) {
  const auto guard = core_.lock();
  update(core_, token, replace_all, staticTypes);
}

void StaticTypeManager_impl::updateFilterEx(const Norvsm::SecurityToken &token, CORBA::Long mode,
                                            const Norvsm::StaticTypeSeq &staticTypes) {
  const auto guard = core_.lock();
  update(core_, token, mode, staticTypes);
}

// The emulator keeps no view cache: an administrator's refresh succeeds.
void StaticTypeViewManager_impl::refreshStaticTypeViewCache(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
}

}  // namespace sm_servants
