#include "orb/object/Stub.h"

#include "orb/core/SystemException.h"
#include "orb/object/ORB_Core_Access.h"

#include <cctype>

namespace {
std::shared_ptr<const TAO_Stub::Profiles> parse_profiles(const IOP::IOR &ior) {
  auto profiles = std::make_shared<TAO_Stub::Profiles>();
  for (const IOP::TaggedProfile &tp : ior.profiles) {
    if (tp.tag != IOP::TAG_INTERNET_IOP) continue;
    auto p = std::make_shared<TAO_IIOP_Profile>();
    if (p->decode(tp) && p->usable()) profiles->push_back(std::move(p));
  }
  if (profiles->empty())
    throw CORBA::INV_OBJREF(TAO::Minor::NO_USABLE_PROFILE, CORBA::COMPLETED_NO);
  return profiles;
}

bool same_host(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

TAO_Stub::TAO_Stub(const IOP::IOR &ior, TAO_ORB_Core *orb_core)
    : orb_core_(nullptr), ior_(ior), base_(parse_profiles(ior_)), identity_(base_->front()) {
  if (orb_core) {
    TAO::orb_core_add_ref(orb_core);
    orb_core_ = orb_core;
  } else {
    orb_core_ = TAO::orb_core_default_dup();
    if (!orb_core_) throw CORBA::BAD_INV_ORDER(TAO::Minor::NO_ORB, CORBA::COMPLETED_NO);
  }
}

TAO_Stub::TAO_Stub(const TAO_Stub &base, const CORBA::PolicyList &policies,
                   CORBA::SetOverrideType set_add)
    : orb_core_(base.orb_core_), ior_(base.ior_), identity_(base.identity_) {
  {
    std::lock_guard<std::mutex> g(base.lock_);
    base_ = base.base_;
    perm_ior_ = base.perm_ior_;
    forward_ = base.forward_;
  }
  overrides_.reset(set_add == CORBA::ADD_OVERRIDE && base.overrides_
                       ? new TAO_Policy_Set(*base.overrides_)
                       : new TAO_Policy_Set);
  overrides_->set_overrides(policies, set_add);
  TAO::orb_core_add_ref(orb_core_);
}

TAO_Stub::~TAO_Stub() { TAO::orb_core_remove_ref(orb_core_); }

void TAO_Stub::_incr_refcnt() { refcount_.fetch_add(1, std::memory_order_relaxed); }

void TAO_Stub::_decr_refcnt() {
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

const char *TAO_Stub::type_id() const { return ior_.type_id.c_str(); }

const IOP::IOR &TAO_Stub::ior() const { return ior_; }

IOP::IOR TAO_Stub::current_ior() const {
  std::lock_guard<std::mutex> g(lock_);
  return perm_ior_ ? *perm_ior_ : ior_;
}

TAO_ORB_Core *TAO_Stub::orb_core() const { return orb_core_; }

CORBA::ORB_ptr TAO_Stub::servant_orb_var() const { return nullptr; }

CORBA::Boolean TAO_Stub::optimize_collocation_objects() const { return false; }

TAO_Stub::Profiles TAO_Stub::profiles_in_use() const {
  std::lock_guard<std::mutex> g(lock_);
  return forward_ ? *forward_ : *base_;
}

std::shared_ptr<const TAO_Stub::Profiles> TAO_Stub::shared_profiles_in_use() const {
  std::lock_guard<std::mutex> g(lock_);
  return forward_ ? forward_ : base_;
}

std::shared_ptr<const TAO_IIOP_Profile> TAO_Stub::profile_in_use() const {
  std::lock_guard<std::mutex> g(lock_);
  return forward_ ? forward_->front() : base_->front();
}

void TAO_Stub::set_forward(const IOP::IOR &target, bool permanent) {
  std::shared_ptr<const Profiles> profiles = parse_profiles(target);
  std::shared_ptr<const IOP::IOR> perm;
  if (permanent) perm = std::make_shared<const IOP::IOR>(target);
  std::lock_guard<std::mutex> g(lock_);
  if (permanent) {
    base_ = std::move(profiles);
    perm_ior_ = std::move(perm);
    forward_.reset();
  } else {
    forward_ = std::move(profiles);
  }
}

void TAO_Stub::reset_forward() {
  std::lock_guard<std::mutex> g(lock_);
  forward_.reset();
}

bool TAO_Stub::is_forwarded() const {
  std::lock_guard<std::mutex> g(lock_);
  return forward_ != nullptr;
}

bool TAO_Stub::is_equivalent(const TAO_Stub &other) const {
  if (this == &other) return true;
  const TAO_IIOP_Profile &a = *identity_, &b = *other.identity_;
  if (a.object_key != b.object_key) return false;
  const TAO_IIOP_Endpoint ea = a.primary_address(), eb = b.primary_address();
  return ea.port == eb.port && same_host(ea.host, eb.host);
}

CORBA::ULong TAO_Stub::hash(CORBA::ULong maximum) const {
  // FNV-1a over what is_equivalent compares exactly (key and port).
  CORBA::ULong h = 2166136261u;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 16777619u; };
  for (char c : identity_->object_key) mix(static_cast<unsigned char>(c));
  const CORBA::UShort port = identity_->primary_address().port;
  mix(static_cast<unsigned char>(port >> 8));
  mix(static_cast<unsigned char>(port & 0xFF));
  return maximum == 0xFFFFFFFFu ? h : h % (maximum + 1);
}
