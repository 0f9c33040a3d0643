// ProductDomainManager: the fixed domain of Domain.h, paged through
// per-session iterators, the grants on it, and the password policy.
#include "Access.h"
#include "Account.h"
#include "Convert.h"
#include "Domain.h"
#include "Servants.h"

#include <algorithm>

namespace sm_emulator {
namespace {

// A new iterator of the session over `oids`; the oldest goes when a
// session holds too many.
CORBA::LongLong open_iterator(Session &s, std::vector<std::string> oids) {
  while (s.iterators.size() >= max_iterators_per_session) s.iterators.erase(s.iterators.begin());
  const CORBA::LongLong id = s.next_iterator++;
  s.iterators[id].oids = std::move(oids);
  return id;
}

Norvsm::SecurityObject object_record(const Security_Object &o) {
  Norvsm::SecurityObject out;
  out.soOID = CORBA::string_dup(o.oid);
  out.soType = o.type;
  out.soName = wide_dup(o.name);
  return out;
}

void append(Norvsm::AuthInfoSeq &seq, const Norvsm::AuthInfo &a) {
  for (CORBA::ULong i = 0; i < seq.length(); ++i)
    if (std::string(seq[i].so.soOID.in()) == a.so.soOID.in() && seq[i].accessID == a.accessID) return;
  const CORBA::ULong n = seq.length();
  seq.length(n + 1);
  seq[n] = a;
}

Norvsm::AuthInfo grant_record(const Access_Grant &g) {
  Norvsm::AuthInfo a;
  if (const Security_Object *o = find_object(g.so_oid)) a.so = object_record(*o);
  a.accessID = g.access_id;
  a.granted = true;
  return a;
}

void check_object(const Norvsm::SecurityObject &so) {
  if (!find_object(so.soOID.in())) {
    Norvsm::SOSeq unknown;
    unknown.length(1);
    unknown[0] = so;
    throw Norvsm::SM_UNKNOWN_SECURITY_OBJECT(unknown);
  }
}

}  // namespace
}  // namespace sm_emulator

namespace sm_servants {

using namespace sm_emulator;

// Opens an iterator over the objects the caller manages (all of them for
// an administrator, else those at or below an object that one of its
// groups holds a grant on), starting at position `cursor`. The result is
// the number the iterator gives, `cursor` becomes the iterator's handle for
// getIterNextSOIDs, and `total` is the number of managed objects.
CORBA::Long ProductDomainManager_impl::getManagedSONew(const Norvsm::SecurityToken &token,
                                                       CORBA::Long &cursor, CORBA::LongLong &total) {
  const auto guard = core_.lock();
  Session &s = core_.session(token);
  const bool admin = core_.is_admin(s.user_id);
  std::vector<std::string> oids;
  for (const Security_Object &o : domain_objects) {
    bool managed = admin;
    for (const Group *g : core_.groups_of(s.user_id))
      for (const Access_Grant &a : g->grants) managed = managed || within(o.oid, a.so_oid);
    if (managed) oids.push_back(o.oid);
  }
  total = static_cast<CORBA::LongLong>(oids.size());
  const std::size_t start = std::min(static_cast<std::size_t>(std::max<CORBA::Long>(cursor, 0)), oids.size());
  oids.erase(oids.begin(), oids.begin() + static_cast<std::ptrdiff_t>(start));
  const CORBA::Long count = static_cast<CORBA::Long>(oids.size());
  cursor = static_cast<CORBA::Long>(open_iterator(s, std::move(oids)));
  return count;
}

void ProductDomainManager_impl::getIterNextSOIDs(const Norvsm::SecurityToken &token,
                                                 CORBA::LongLong iterator, CORBA::Long count,
                                                 Norvsm::SOIDSeq_out soOIDs) {
  const auto guard = core_.lock();
  Session &s = core_.session(token);
  Norvsm::SOIDSeq_var out = new Norvsm::SOIDSeq;
  const auto it = s.iterators.find(iterator);
  if (it != s.iterators.end() && count > 0) {
    Session::Iterator &i = it->second;
    const std::size_t n = std::min(static_cast<std::size_t>(count), i.oids.size() - i.next);
    out->length(static_cast<CORBA::ULong>(n));
    for (std::size_t k = 0; k < n; ++k)
      out[static_cast<CORBA::ULong>(k)] = CORBA::string_dup(i.oids[i.next + k].c_str());
    i.next += n;
    if (i.next >= i.oids.size()) s.iterators.erase(it);  // its last page is out
  }
  soOIDs = out._retn();
}

// An iterator over `objects`, or if that is empty over the children of
// `parent` (the top of the tree for an empty parent OID); the result is
// how many it gives.
CORBA::Long ProductDomainManager_impl::getSecurityObjectsNew(const Norvsm::SecurityToken &token,
                                                             const Norvsm::SOSeq &objects,
                                                             const Norvsm::SecurityObject &parent,
                                                             CORBA::LongLong &iterator) {
  const auto guard = core_.lock();
  Session &s = core_.session(token);
  std::vector<std::string> oids;
  if (objects.length() != 0) {
    Norvsm::SOSeq unknown;
    for (CORBA::ULong i = 0; i < objects.length(); ++i) {
      if (find_object(objects[i].soOID.in())) {
        oids.push_back(objects[i].soOID.in());
      } else {
        const CORBA::ULong n = unknown.length();
        unknown.length(n + 1);
        unknown[n] = objects[i];
      }
    }
    if (unknown.length() != 0) throw Norvsm::SM_UNKNOWN_SECURITY_OBJECT(unknown);
  } else {
    const std::string top = parent.soOID.in();
    if (!top.empty()) check_object(parent);
    for (const Security_Object &o : domain_objects)
      if (top == o.parent) oids.push_back(o.oid);
  }
  const CORBA::Long count = static_cast<CORBA::Long>(oids.size());
  iterator = open_iterator(s, std::move(oids));
  return count;
}

void ProductDomainManager_impl::getAllMOs(const Norvsm::SecurityToken &token,
                                          Norvsm::SecurityOjbectRelSeq_out relations) {
  const auto guard = core_.lock();
  core_.session(token);
  Norvsm::SecurityOjbectRelSeq_var out = new Norvsm::SecurityOjbectRelSeq;
  for (const Security_Object &o : domain_objects) {
    if (!*o.parent) continue;
    const CORBA::ULong n = out->length();
    out->length(n + 1);
    out[n].parentOID = CORBA::string_dup(o.parent);
    out[n].childOID = CORBA::string_dup(o.oid);
    out[n].relType = 1;  // contains
  }
  relations = out._retn();
}

Norvsm::NEUserTypeInfoSeq *ProductDomainManager_impl::queryNEUserType(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.session(token);
  Norvsm::NEUserTypeInfoSeq_var out = new Norvsm::NEUserTypeInfoSeq;
  out->length(static_cast<CORBA::ULong>(std::size(ne_user_types)));
  for (CORBA::ULong i = 0; i < out->length(); ++i) {
    out[i].neUserTypeID = ne_user_types[i].id;
    out[i].typeName = wide_dup(ne_user_types[i].name);
  }
  return out._retn();
}

// NE users are named like the accounts they belong to, and an account may
// have several of them.
void ProductDomainManager_impl::queryNEUserPolicy(const Norvsm::SecurityToken &token,
                                                  CORBA::Boolean &sameAsUser, CORBA::Boolean &oneToOne) {
  const auto guard = core_.lock();
  core_.session(token);
  sameAsUser = true;
  oneToOne = false;
}

Norvsm::AuthInfoSeq *ProductDomainManager_impl::getAccessBySO(const Norvsm::SecurityToken &token,
                                                              const Norvsm::SOSeq &objects) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  Norvsm::SOSeq unknown;
  for (CORBA::ULong i = 0; i < objects.length(); ++i)
    if (!find_object(objects[i].soOID.in())) {
      const CORBA::ULong n = unknown.length();
      unknown.length(n + 1);
      unknown[n] = objects[i];
    }
  if (unknown.length() != 0) throw Norvsm::SM_UNKNOWN_SECURITY_OBJECT(unknown);
  Norvsm::AuthInfoSeq_var out = new Norvsm::AuthInfoSeq;
  for (CORBA::ULong i = 0; i < objects.length(); ++i)
    for (const Group &g : core_.state().groups)
      for (const Access_Grant &a : g.grants)
        if (a.so_oid == objects[i].soOID.in()) append(out.inout(), grant_record(a));
  return out._retn();
}

void ProductDomainManager_impl::getAccessAndGroupRel(const Norvsm::SecurityToken &token,
                                                     Norvsm::AuthInfoSeq_out relations) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  Norvsm::AuthInfoSeq_var out = new Norvsm::AuthInfoSeq;
  for (const Group &g : core_.state().groups)
    for (const Access_Grant &a : g.grants) append(out.inout(), grant_record(a));
  relations = out._retn();
}

void ProductDomainManager_impl::getDefUserandGroup(const Norvsm::SecurityToken &token,
                                                   Norvsm::defUserandGroup_out defaults) {
  const auto guard = core_.lock();
  core_.session(token);
  Norvsm::defUserandGroup_var out = new Norvsm::defUserandGroup;
  const std::set<std::int32_t> &admins = core_.admin_group().members;
  const User *first = admins.empty() ? nullptr : core_.find_user_id(*admins.begin());
  out->defUser = user_name(first ? first->name : "");
  out->defGroup = group_name(administrators_group);
  defaults = out._retn();
}

// The emulator keeps no NE users: the object is checked and nothing else
// happens.
void ProductDomainManager_impl::deleteAllNEUserUnderNEEx(const Norvsm::SecurityToken &token,
                                                         const Norvsm::SecurityObject &ne) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  check_object(ne);
}

void ProductDomainManager_impl::deleteAllNEUserOfNE(const Norvsm::SecurityToken &token,
                                                    const Norvsm::SecurityObject &ne) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  check_object(ne);
}

// Days until the caller's password expires (0 once it has), -1 if it never does.
CORBA::Short ProductDomainManager_impl::getTipOfPwdWillExpire(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  const User &u = core_.user_of(core_.session(token));
  if (u.pwd_max_days <= 0) return -1;
  const std::int64_t left = u.pwd_changed + u.pwd_max_days * day_seconds - Core::now();
  if (left <= 0) return 0;
  return static_cast<CORBA::Short>(std::min<std::int64_t>((left + day_seconds - 1) / day_seconds, INT16_MAX));
}

void ProductDomainManager_impl::getPwdPolicy(const Norvsm::SecurityToken &token,
                                             Norvsm::PolicyPairSeq_out policies) {
  const auto guard = core_.lock();
  core_.session(token);
  const Settings &set = core_.settings();
  const std::pair<const char *, std::string> pairs[] = {
      {"minLength", std::to_string(set.min_password_length)},
      {"maxLength", std::to_string(max_password_length)},
      {"notUserName", "true"},
      {"historyCount", std::to_string(set.password_history)},
      {"maxLoginFailures", std::to_string(set.max_login_failures)},
      {"lockSeconds", std::to_string(set.lock_seconds)},
  };
  Norvsm::PolicyPairSeq_var out = new Norvsm::PolicyPairSeq;
  out->length(static_cast<CORBA::ULong>(std::size(pairs)));
  for (CORBA::ULong i = 0; i < out->length(); ++i) {
    out[i].policyName = CORBA::string_dup(pairs[i].first);
    out[i].policyValue = CORBA::string_dup(pairs[i].second.c_str());
  }
  policies = out._retn();
}

// Answers with a NEVERSIONUPGRADE value: the object must be an NE of the
// domain and the new version must have a name. Versions are not kept.
CORBA::Short ProductDomainManager_impl::updateNEVersion(const Norvsm::SecurityToken &token,
                                                        const char *soOID,
                                                        const Norvsm::SecurityStaticType &neType) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  const Security_Object *o = find_object(soOID ? soOID : "");
  if (!o || o->type != 2) return Norvsm::NEVERSIONUPGRADE_UNKNOW;
  const CORBA::WChar *name = neType.typeName.in();
  if (!name || !*name) return Norvsm::NEVERSIONUPGRADE_NEWVERSIONERR;
  return Norvsm::NEVERSIONUPGRADE_SUCCESS;
}

// Takes the sub-resources out of every account's and group's grants.
void ProductDomainManager_impl::deleteSubRes(const Norvsm::SecurityToken &token, const char *soOID,
                                             const Norvcommon::StringSeq &subResOIDs) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  const std::string so = soOID ? soOID : "";
  if (!find_object(so)) raise_unknown_object(so);
  std::set<std::string> gone;
  for (CORBA::ULong i = 0; i < subResOIDs.length(); ++i) gone.insert(subResOIDs[i].in());
  auto prune = [&](std::vector<Sub_Res_Grant> &grants) {
    grants.erase(std::remove_if(grants.begin(), grants.end(),
                                [&](const Sub_Res_Grant &g) {
                                  return g.so_oid == so && gone.count(g.sub_res_oid) != 0;
                                }),
                 grants.end());
  };
  Change change(core_);
  for (User &u : core_.state().users) prune(u.sub_res);
  for (Group &g : core_.state().groups) prune(g.sub_res);
  change.commit<Norvsm::SM_DB_ERROR>();
  core_.audit(core_.session(token), "sub-resources", so, std::to_string(gone.size()) + " removed from every grant");
}

}  // namespace sm_servants
