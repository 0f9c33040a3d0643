#include "orb/object/IIOP_Profile.h"

#include "orb/cdr/Encapsulation.h"

namespace {
namespace E = TAO::Encapsulation;

constexpr CORBA::ULong min_component_size = 8;  // tag and an empty body

bool read_components(TAO_InputCDR &in, std::vector<IOP::TaggedComponent> &out) {
  CORBA::ULong count = 0;
  if (!in.read_ulong(count) || count > in.length() / min_component_size) return false;
  out.reserve(count);
  for (CORBA::ULong i = 0; i < count; ++i) {
    IOP::TaggedComponent c;
    if (!in.read_ulong(c.tag) || !E::read_octets(in, c.component_data)) return false;
    out.push_back(std::move(c));
  }
  return true;
}

// TAG_ALTERNATE_IIOP_ADDRESS: an encapsulated host string and port.
bool decode_address(const std::vector<CORBA::Octet> &body, TAO_IIOP_Endpoint &ep) {
  E::Reader r(body);
  return r.ok() && E::read_string(r.cdr(), ep.host) && r.cdr().read_ushort(ep.port);
}

std::vector<CORBA::Octet> encode_address(const TAO_IIOP_Endpoint &ep) {
  E::Writer w;
  E::write_string(w.cdr(), ep.host);
  E::write_ushort(w.cdr(), ep.port);
  return w.bytes();
}

bool TAO_SSL_Component_decode(const std::vector<CORBA::Octet> &body, TAO_SSL_Component &c) {
  E::Reader r(body);
  return r.ok() && r.cdr().read_ushort(c.target_supports) &&
         r.cdr().read_ushort(c.target_requires) && r.cdr().read_ushort(c.port);
}

void add_endpoint(std::vector<TAO_IIOP_Endpoint> &eps, TAO_IIOP_Endpoint ep) {
  if (!ep.host.empty() && ep.port != 0) eps.push_back(std::move(ep));
}
}  // namespace

bool TAO_SSL_Component::decode(const std::vector<CORBA::Octet> &body) {
  return TAO_SSL_Component_decode(body, *this);
}

std::vector<CORBA::Octet> TAO_SSL_Component::encode() const {
  E::Writer w;
  E::write_ushort(w.cdr(), target_supports);
  E::write_ushort(w.cdr(), target_requires);
  E::write_ushort(w.cdr(), port);
  return w.bytes();
}

bool TAO_IIOP_Profile::decode(const IOP::TaggedProfile &profile) {
  has_ssl = false;
  ssl = TAO_SSL_Component();
  ssl_host.clear();
  endpoints.clear();
  object_key.clear();
  components.clear();
  has_codesets = false;
  codesets = TAO_Codeset_Component();
  if (profile.tag != IOP::TAG_INTERNET_IOP) return false;

  E::Reader r(profile.profile_data);
  if (!r.ok()) return false;
  TAO_InputCDR &in = r.cdr();
  TAO_IIOP_Endpoint primary;
  if (!in.read_octet(major) || !in.read_octet(minor) || major != 1) return false;
  if (!E::read_string(in, primary.host) || !in.read_ushort(primary.port) ||
      !E::read_octets(in, object_key))
    return false;
  const std::string primary_host = primary.host;
  add_endpoint(endpoints, std::move(primary));
  // Bytes after the known fields are left alone: later 1.x versions may
  // append to the body.
  if (minor == 0) return true;
  if (!read_components(in, components)) return false;

  for (const IOP::TaggedComponent &c : components) {
    if (c.tag == IOP::TAG_ALTERNATE_IIOP_ADDRESS) {
      TAO_IIOP_Endpoint ep;
      if (!decode_address(c.component_data, ep)) return false;
      add_endpoint(endpoints, std::move(ep));
    } else if (c.tag == IOP::TAG_CODE_SETS && !has_codesets) {
      if (!codesets.decode(c.component_data.data(), c.component_data.size())) return false;
      has_codesets = true;
    } else if (c.tag == IOP::TAG_SSL_SEC_TRANS && !has_ssl) {
      // The TLS port belongs to the primary host; a profile without one
      // offers no TLS address.
      if (!ssl.decode(c.component_data)) return false;
      has_ssl = !primary_host.empty() && ssl.port != 0;
      if (has_ssl) ssl_host = primary_host;
    }
  }
  return true;
}

void TAO_IIOP_Profile::encode(IOP::TaggedProfile &profile) const {
  E::Writer w;
  ACE_OutputCDR &out = w.cdr();
  out.write_octet(major);
  out.write_octet(minor);
  const TAO_IIOP_Endpoint none{has_ssl ? ssl_host : std::string(), 0};
  const TAO_IIOP_Endpoint &primary = endpoints.empty() ? none : endpoints.front();
  E::write_string(out, primary.host);
  E::write_ushort(out, primary.port);
  E::write_octets(out, object_key.data(), object_key.size());
  if (minor >= 1) {
    E::write_ulong(out, static_cast<CORBA::ULong>(components.size()));
    for (const IOP::TaggedComponent &c : components) {
      E::write_ulong(out, c.tag);
      E::write_octets(out, c.component_data.data(), c.component_data.size());
    }
  }
  profile.tag = IOP::TAG_INTERNET_IOP;
  profile.profile_data = w.bytes();
}

void TAO_IIOP_Profile::build_components() {
  std::vector<IOP::TaggedComponent> kept;
  for (IOP::TaggedComponent &c : components)
    if (c.tag != IOP::TAG_ALTERNATE_IIOP_ADDRESS && c.tag != IOP::TAG_CODE_SETS &&
        !(has_ssl && c.tag == IOP::TAG_SSL_SEC_TRANS))
      kept.push_back(std::move(c));
  if (has_codesets) {
    IOP::TaggedComponent c;
    c.tag = IOP::TAG_CODE_SETS;
    codesets.encode(c.component_data);
    kept.push_back(std::move(c));
  }
  if (has_ssl) {
    IOP::TaggedComponent c;
    c.tag = IOP::TAG_SSL_SEC_TRANS;
    c.component_data = ssl.encode();
    kept.push_back(std::move(c));
  }
  for (size_t i = 1; i < endpoints.size(); ++i) {
    IOP::TaggedComponent c;
    c.tag = IOP::TAG_ALTERNATE_IIOP_ADDRESS;
    c.component_data = encode_address(endpoints[i]);
    kept.push_back(std::move(c));
  }
  components = std::move(kept);
}

bool TAO_offers_tls(const IOP::IOR &ior) {
  for (const IOP::TaggedProfile &tp : ior.profiles) {
    if (tp.tag != IOP::TAG_INTERNET_IOP) continue;
    TAO_IIOP_Profile p;
    if (p.decode(tp) && p.usable() && p.has_ssl) return true;
  }
  return false;
}
