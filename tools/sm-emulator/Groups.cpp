// ProductUserGroupManager: the fixed set of groups, their access grants,
// policies and sub-resource access.
#include "Access.h"
#include "Convert.h"
#include "Domain.h"
#include "Servants.h"

#include <algorithm>

namespace sm_emulator {
namespace {

Group &group_for(Core &core, const Norvsm::UserGroupName &name) {
  const std::string n = name_of(name);
  Group *g = core.find_group(n);
  if (!g) throw Norvsm::SM_UNKNOWN_GROUP(group_names({n}));
  return *g;
}

// Whether the group's grants cover access `a` (on its object or above).
bool grants_cover(const Group &g, const Norvsm::AuthInfo &a) {
  for (const Access_Grant &grant : g.grants)
    if (grant.access_id == a.accessID && within(a.so.soOID.in(), grant.so_oid)) return true;
  return false;
}

}  // namespace
}  // namespace sm_emulator

namespace sm_servants {

using namespace sm_emulator;

Norvsm::UserGroupNameSeq *ProductUserGroupManager_impl::getUserGroupsBy(
    const Norvsm::SecurityToken &token, const Norvsm::CommonNameSeq &names,
    const Norvsm::AccessInfoSeq &accesses, const Norvsm::UserGroupNameSeq &groups) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  // Each non-empty list narrows the answer: groups among `groups`, with one
  // of the accounts `names` as a member, granted every one of `accesses`.
  std::vector<const Group *> candidates;
  std::vector<std::string> unknown;
  if (groups.length() == 0) {
    for (const Group &g : core_.state().groups) candidates.push_back(&g);
  } else {
    for (CORBA::ULong i = 0; i < groups.length(); ++i) {
      const std::string n = name_of(groups[i]);
      const Group *g = core_.find_group(n);
      if (!g)
        unknown.push_back(n);
      else if (std::find(candidates.begin(), candidates.end(), g) == candidates.end())
        candidates.push_back(g);
    }
    if (!unknown.empty()) throw Norvsm::SM_UNKNOWN_GROUP(group_names(unknown));
  }
  std::set<std::int32_t> members;
  for (CORBA::ULong i = 0; i < names.length(); ++i) {
    const User *u = core_.find_user(names[i].in());
    if (!u)
      unknown.push_back(names[i].in());
    else
      members.insert(u->id);
  }
  if (!unknown.empty()) throw Norvsm::SM_UNKNOWN_USER(user_names(unknown));
  std::vector<std::string> out;
  for (const Group *g : candidates) {
    if (names.length() != 0 &&
        std::none_of(members.begin(), members.end(), [&](std::int32_t id) { return g->members.count(id); }))
      continue;
    bool all = true;
    for (CORBA::ULong i = 0; all && i < accesses.length(); ++i) all = grants_cover(*g, accesses[i]);
    if (all) out.push_back(g->name);
  }
  return new Norvsm::UserGroupNameSeq(group_names(out));
}

void ProductUserGroupManager_impl::grantAccess(const Norvsm::SecurityToken &token,
                                               const Norvsm::UserGroupNameSeq &groups,
                                               const Norvsm::AuthInfoSeqSeq &accesses) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  // One list of grants per group; the contract declares no exception for
  // lists of different lengths.
  if (groups.length() != accesses.length()) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  std::vector<std::string> unknown;
  std::vector<std::int32_t> ids;
  for (CORBA::ULong i = 0; i < groups.length(); ++i) {
    const std::string n = name_of(groups[i]);
    const Group *g = core_.find_group(n);
    if (!g) unknown.push_back(n);
    ids.push_back(g ? g->id : 0);
  }
  if (!unknown.empty()) throw Norvsm::SM_UNKNOWN_GROUP(group_names(unknown));
  Norvsm::SOSeq unknown_objects;
  for (CORBA::ULong i = 0; i < accesses.length(); ++i)
    for (CORBA::ULong k = 0; k < accesses[i].length(); ++k)
      if (!find_object(accesses[i][k].so.soOID.in())) {
        const CORBA::ULong n = unknown_objects.length();
        unknown_objects.length(n + 1);
        unknown_objects[n] = accesses[i][k].so;
      }
  if (unknown_objects.length() != 0) throw Norvsm::SM_UNKNOWN_SECURITY_OBJECT(unknown_objects);

  Change change(core_);
  for (CORBA::ULong i = 0; i < groups.length(); ++i) {
    Group &g = *std::find_if(core_.state().groups.begin(), core_.state().groups.end(),
                             [&](const Group &x) { return x.id == ids[i]; });
    for (CORBA::ULong k = 0; k < accesses[i].length(); ++k) {
      const Norvsm::AuthInfo &a = accesses[i][k];
      const Access_Grant grant{a.so.soOID.in(), a.accessID};
      const auto it = std::find(g.grants.begin(), g.grants.end(), grant);
      if (a.granted && it == g.grants.end()) g.grants.push_back(grant);
      if (!a.granted && it != g.grants.end()) g.grants.erase(it);
    }
  }
  change.commit<Norvsm::SM_DB_ERROR>();
  const Session &s = core_.session(token);
  for (CORBA::ULong i = 0; i < groups.length(); ++i) {
    std::string what = "grants:";
    for (CORBA::ULong k = 0; k < accesses[i].length(); ++k)
      what += std::string(k ? "," : "") + " " + (accesses[i][k].granted ? "+" : "-") + accesses[i][k].so.soOID.in() +
              "/" + std::to_string(accesses[i][k].accessID);
    core_.audit(s, "group", name_of(groups[i]), accesses[i].length() ? what : "grants: no change");
  }
}

void ProductUserGroupManager_impl::registerPolicy(const Norvsm::SecurityToken &token,
                                                  const Norvsm::UserGroupName &group,
                                                  const Norvsm::AccessPolicySeq &policies) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  Group &g = group_for(core_, group);
  std::vector<Policy> kept;
  for (CORBA::ULong i = 0; i < policies.length(); ++i) {
    const std::string name = policies[i].policyName.in();
    std::string problem;
    if (name.empty())
      problem = "policy " + std::to_string(i + 1) + " has no name";
    else if (std::any_of(kept.begin(), kept.end(), [&](const Policy &p) { return p.name == name; }))
      problem = "policy " + name + " is given twice";
    if (!problem.empty()) {
      CORBA::WString_var text = wide_dup(problem);
      throw Norvsm::SM_ILLEGAL_ACCESSPOLICY(text.in());
    }
    kept.push_back({name, policies[i].policyValue.in()});
  }
  Change change(core_);
  g.policies = std::move(kept);
  change.commit<Norvsm::SM_MIT_ERROR>();
  core_.audit(core_.session(token), "group", g.name, "policies replaced (" + std::to_string(g.policies.size()) + ")");
}

Norvsm::UserGroupNameSeq *ProductUserGroupManager_impl::getAllUserGroups(
    const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.session(token);
  std::vector<std::string> names;
  for (const Group &g : core_.state().groups) names.push_back(g.name);
  return new Norvsm::UserGroupNameSeq(group_names(names));
}

void ProductUserGroupManager_impl::allocateGroupSubResAccess(const Norvsm::SecurityToken &token,
                                                             const Norvsm::UserGroupName &group,
                                                             const char *soOID,
                                                             const Norvsm::SubResAccInfoSeq &granted,
                                                             const Norvsm::SubResAccInfoSeq &revoked) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  Group &g = group_for(core_, group);
  const std::string so = soOID ? soOID : "";
  if (!find_object(so)) raise_unknown_object(so);
  Change change(core_);
  apply_sub_res_grants(g.sub_res, so, granted, revoked);
  change.commit<Norvsm::SM_DB_ERROR>();
  core_.audit(core_.session(token), "group", g.name,
              "sub-resources of " + so + ": " + std::to_string(granted.length()) + " granted, " +
                  std::to_string(revoked.length()) + " revoked");
}

void ProductUserGroupManager_impl::queryGroupSubRes(const Norvsm::SecurityToken &token,
                                                    const Norvsm::UserGroupName &group,
                                                    const char *soOID, CORBA::Long subResType,
                                                    Norvcommon::StringSeq_out subResOIDs) {
  const auto guard = core_.lock();
  core_.session(token);
  const Group &g = group_for(core_, group);
  const std::string so = soOID ? soOID : "";
  if (!find_object(so)) raise_unknown_object(so);
  subResOIDs = sub_res_of(g.sub_res, so, subResType);
}

}  // namespace sm_servants
