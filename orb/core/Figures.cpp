#include "orb/core/Figures.h"

#include <algorithm>
#include <cstdio>

namespace TAO {
namespace Figures {

std::size_t latency_bucket(unsigned long long us) {
  return static_cast<std::size_t>(
      std::lower_bound(latency_bounds_us.begin(), latency_bounds_us.end(), us) -
      latency_bounds_us.begin());
}

namespace {

// A JSON string; names and hosts are plain, but a host may come from a
// reference of anyone's making.
void quoted(std::string &out, const std::string &s) {
  out += '"';
  for (const unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// Text lines show names as they are, but no control character.
std::string printable(const std::string &s) {
  std::string out;
  for (const unsigned char c : s) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  return out;
}

void number(std::string &out, const char *key, unsigned long long v, bool comma = true) {
  if (comma) out += ',';
  out += '"';
  out += key;
  out += "\":";
  out += std::to_string(v);
}

std::string bound_name(std::size_t i) {
  if (i >= latency_bounds) return ">" + std::to_string(latency_bounds_us[latency_bounds - 1]) + "us";
  return "<=" + std::to_string(latency_bounds_us[i]) + "us";
}

}  // namespace

std::string to_text(const Snapshot &s) {
  std::string out;
  if (!s.enabled && s.operations.empty()) out += "operations: figures off (-ORBStats 1)\n";
  for (const Operation &o : s.operations) {
    out += "operation " + printable(o.interface_id) + " " + printable(o.operation) +
           ": calls " + std::to_string(o.calls) + ", user exceptions " +
           std::to_string(o.user_exceptions) + ", system exceptions " +
           std::to_string(o.system_exceptions);
    if (o.calls != 0) {
      out += ", mean " + std::to_string(o.total_us / o.calls) + "us, max " +
             std::to_string(o.max_us) + "us, latency";
      for (std::size_t i = 0; i < latency_buckets; ++i)
        if (o.latency[i] != 0) out += " " + bound_name(i) + ":" + std::to_string(o.latency[i]);
    }
    out += '\n';
  }
  for (const Connection &c : s.connections) {
    out += "connection " + printable(c.host) + ":" + std::to_string(c.port) +
           (c.tls ? " tls" : " plain") + (c.in_use ? " in use" : " idle") + ": sent " +
           std::to_string(c.bytes_sent) + " bytes in " + std::to_string(c.messages_sent) +
           " messages, received " + std::to_string(c.bytes_received) + " bytes in " +
           std::to_string(c.messages_received) + " messages\n";
  }
  return out;
}

std::string to_json(const Snapshot &s) {
  std::string out = "{\"enabled\":";
  out += s.enabled ? "true" : "false";
  out += ",\"latency_bounds_us\":[";
  for (std::size_t i = 0; i < latency_bounds; ++i) {
    if (i) out += ',';
    out += std::to_string(latency_bounds_us[i]);
  }
  out += "],\"operations\":[";
  for (std::size_t k = 0; k < s.operations.size(); ++k) {
    const Operation &o = s.operations[k];
    if (k) out += ',';
    out += "{\"interface\":";
    quoted(out, o.interface_id);
    out += ",\"operation\":";
    quoted(out, o.operation);
    number(out, "calls", o.calls);
    number(out, "user_exceptions", o.user_exceptions);
    number(out, "system_exceptions", o.system_exceptions);
    number(out, "total_us", o.total_us);
    number(out, "max_us", o.max_us);
    out += ",\"latency\":[";
    for (std::size_t i = 0; i < latency_buckets; ++i) {
      if (i) out += ',';
      out += std::to_string(o.latency[i]);
    }
    out += "]}";
  }
  out += "],\"connections\":[";
  for (std::size_t k = 0; k < s.connections.size(); ++k) {
    const Connection &c = s.connections[k];
    if (k) out += ',';
    out += "{\"host\":";
    quoted(out, c.host);
    number(out, "port", c.port);
    out += ",\"tls\":";
    out += c.tls ? "true" : "false";
    out += ",\"in_use\":";
    out += c.in_use ? "true" : "false";
    number(out, "bytes_sent", c.bytes_sent);
    number(out, "bytes_received", c.bytes_received);
    number(out, "messages_sent", c.messages_sent);
    number(out, "messages_received", c.messages_received);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace Figures
}  // namespace TAO
