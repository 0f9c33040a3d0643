// AccessManager: access decisions by token, by account name or id, for
// sub-resources, and the static filter switch.
#include "Access.h"

#include "Convert.h"
#include "Domain.h"
#include "Servants.h"

#include <algorithm>

namespace sm_emulator {

bool allowed(Core &core, std::int32_t user_id, const std::string &oid, std::int32_t so_type,
             std::int32_t access_id) {
  // Nothing is granted on what does not exist, also not to administrators.
  const Security_Object *o = find_object(oid);
  if (!o || !known_id(access_kinds, access_id)) return false;
  if (core.is_admin(user_id)) return true;
  (void)so_type;  // the object's own type counts, not the caller's claim
  const std::int32_t type = o->type;
  const State &st = core.state();
  if (st.static_filter_enabled)
    for (const Static_Type &t : st.static_filter)
      if (t.type_id == type && t.access_id == access_id) return true;
  for (const Group *g : core.groups_of(user_id))
    for (const Access_Grant &a : g->grants)
      if (a.access_id == access_id && within(oid, a.so_oid)) return true;
  return false;
}

bool holds_sub_res(Core &core, std::int32_t user_id, const std::string &so_oid,
                   const std::string &sub_res_oid, const std::string &access_name) {
  auto held = [&](const std::vector<Sub_Res_Grant> &grants) {
    for (const Sub_Res_Grant &g : grants)
      if (g.so_oid == so_oid && g.sub_res_oid == sub_res_oid && g.access_name == access_name)
        return true;
    return false;
  };
  if (const User *u = core.find_user_id(user_id); u && held(u->sub_res)) return true;
  for (const Group *g : core.groups_of(user_id))
    if (held(g->sub_res)) return true;
  return false;
}

void apply_sub_res_grants(std::vector<Sub_Res_Grant> &grants, const std::string &so_oid,
                          const Norvsm::SubResAccInfoSeq &granted,
                          const Norvsm::SubResAccInfoSeq &revoked) {
  auto same = [&](const Sub_Res_Grant &g, const Norvsm::SubResAccInfo &r) {
    return g.so_oid == so_oid && g.sub_res_oid == r.subResOID.in() &&
           g.access_name == utf8(r.accessName.in());
  };
  for (CORBA::ULong i = 0; i < granted.length(); ++i) {
    const Norvsm::SubResAccInfo &r = granted[i];
    auto it = std::find_if(grants.begin(), grants.end(),
                           [&](const Sub_Res_Grant &g) { return same(g, r); });
    if (it == grants.end())
      grants.push_back({so_oid, r.subResOID.in(), r.subResType, utf8(r.accessName.in())});
    else
      it->sub_res_type = r.subResType;
  }
  for (CORBA::ULong i = 0; i < revoked.length(); ++i) {
    const Norvsm::SubResAccInfo &r = revoked[i];
    grants.erase(std::remove_if(grants.begin(), grants.end(),
                                [&](const Sub_Res_Grant &g) { return same(g, r); }),
                 grants.end());
  }
}

Norvcommon::StringSeq *sub_res_of(const std::vector<Sub_Res_Grant> &grants,
                                  const std::string &so_oid, CORBA::Long sub_res_type) {
  std::vector<std::string> oids;
  for (const Sub_Res_Grant &g : grants)
    if (g.so_oid == so_oid && (sub_res_type < 0 || g.sub_res_type == sub_res_type) &&
        std::find(oids.begin(), oids.end(), g.sub_res_oid) == oids.end())
      oids.push_back(g.sub_res_oid);
  return string_seq(oids);
}

Norvcommon::StringSeq *string_seq(const std::vector<std::string> &items) {
  Norvcommon::StringSeq *seq = new Norvcommon::StringSeq;
  seq->length(static_cast<CORBA::ULong>(items.size()));
  for (CORBA::ULong i = 0; i < seq->length(); ++i) (*seq)[i] = CORBA::string_dup(items[i].c_str());
  return seq;
}

void raise_unknown_object(const std::string &oid) {
  Norvsm::SOSeq objects;
  objects.length(1);
  objects[0].soOID = CORBA::string_dup(oid.c_str());
  objects[0].soType = 0;
  objects[0].soName = wide_dup("");
  throw Norvsm::SM_UNKNOWN_SECURITY_OBJECT(objects);
}

namespace {

Norvsm::CheckingResults *results_for(Core &core, std::int32_t user_id,
                                     const Norvsm::AccessInfoSeq &accesses) {
  Norvsm::CheckingResults_var out = new Norvsm::CheckingResults;
  out->length(accesses.length());
  for (CORBA::ULong i = 0; i < accesses.length(); ++i) {
    const Norvsm::AuthInfo &a = accesses[i];
    out[i] = allowed(core, user_id, a.so.soOID.in(), a.so.soType, a.accessID) ? 1 : 0;
  }
  return out._retn();
}

// enableStaticFilter and disableStaticFilter.
CORBA::Short switch_filter(Core &core, const Norvsm::SecurityToken &token, bool on) {
  const auto guard = core.lock();
  core.require_admin(core.session(token));
  Change change(core);
  core.state().static_filter_enabled = on;
  change.commit();
  core.audit(core.session(token), "static filter", "", on ? "enabled" : "disabled");
  return 0;
}

}  // namespace
}  // namespace sm_emulator

namespace sm_servants {

using namespace sm_emulator;

Norvsm::CheckingResults *AccessManager_impl::checkAccess(const Norvsm::SecurityToken &token,
                                                         const Norvsm::AccessInfoSeq &accesses) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  return results_for(core_, s.user_id, accesses);
}

CORBA::Boolean AccessManager_impl::checkCombinedAccess(const Norvsm::SecurityToken &token,
                                                       const Norvsm::AccessInfoSeq &accesses) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  for (CORBA::ULong i = 0; i < accesses.length(); ++i) {
    const Norvsm::AuthInfo &a = accesses[i];
    if (!allowed(core_, s.user_id, a.so.soOID.in(), a.so.soType, a.accessID)) return false;
  }
  return true;
}

CORBA::Short AccessManager_impl::enableStaticFilter(const Norvsm::SecurityToken &token) {
  return switch_filter(core_, token, true);
}

CORBA::Short AccessManager_impl::disableStaticFilter(const Norvsm::SecurityToken &token) {
  return switch_filter(core_, token, false);
}

Norvsm::CheckingResults *AccessManager_impl::checkUserAccess(const CORBA::WChar *user,
                                                             const Norvsm::AccessInfoSeq &accesses) {
  const auto guard = core_.lock();
  const std::string name = utf8(user);
  const User *u = core_.find_user(name);
  if (!u) raise_unknown_user(name);
  return results_for(core_, u->id, accesses);
}

Norvsm::CheckingResults *AccessManager_impl::checkSubResAccess(
    const Norvsm::SecurityToken &token, const char *soOID, const CORBA::WChar *accessName,
    const Norvsm::SubResAccInfoSeq &subResources) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  const bool admin = core_.is_admin(s.user_id);
  const std::string so = soOID ? soOID : "";
  const std::string asked = utf8(accessName);
  Norvsm::CheckingResults_var out = new Norvsm::CheckingResults;
  out->length(subResources.length());
  for (CORBA::ULong i = 0; i < subResources.length(); ++i) {
    const Norvsm::SubResAccInfo &r = subResources[i];
    // The call's access name counts; an item names its own only if the call has none.
    const std::string access = asked.empty() ? utf8(r.accessName.in()) : asked;
    out[i] = admin || holds_sub_res(core_, s.user_id, so, r.subResOID.in(), access) ? 1 : 0;
  }
  return out._retn();
}

Norvsm::CheckingResults *AccessManager_impl::checkAccessByUserID(CORBA::ULong userID,
                                                                 const Norvsm::AccessInfoSeq &accesses) {
  const auto guard = core_.lock();
  const User *u = userID <= INT32_MAX ? core_.find_user_id(static_cast<std::int32_t>(userID)) : nullptr;
  if (!u) throw Norvsm::SM_UNKNOWN_USER(Norvsm::UserNameSeq());  // no name to report
  return results_for(core_, u->id, accesses);
}

}  // namespace sm_servants
