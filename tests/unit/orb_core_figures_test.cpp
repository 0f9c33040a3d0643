// The figures' own rules: which latency bucket a time falls in at each
// bound, the JSON and text forms (a host from someone's reference cannot
// break either), and -ORBStats.
#include "orb/core/Figures.h"
#include "orb/core/SystemException.h"
#include "orb/orb/ORB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TAO::Figures;

// A bound belongs to the bucket it closes: 50 falls in bucket 0 and 51 in bucket 1, 1000 in bucket
// 4 and 1001 in bucket 5. The last of the sixteen bounds, 5000000, closes bucket 15, and whatever
// is longer goes to bucket 16.
TEST(Figures, LatencyBucketsEndAtTheirBoundsInclusive) {
  struct Row {
    unsigned long long us;
    std::size_t bucket;
  } rows[] = {{0, 0},        {50, 0},        {51, 1},           {100, 1},
              {101, 2},      {999, 4},       {1000, 4},         {1001, 5},
              {5000000, 15}, {5000001, 16},  {~0ull, 16}};
  for (const Row &r : rows) EXPECT_EQ(latency_bucket(r.us), r.bucket) << r.us << " us";
}

// Fields not set here, such as system_exceptions and in_use, are expected as zero or false in both
// output forms.
Snapshot sample(const std::string &host) {
  Snapshot s;
  s.enabled = true;
  Operation o;
  o.interface_id = "IDL:Norvsm/ProductSessionManager:1.0";
  o.operation = "login";
  o.calls = 3;
  o.user_exceptions = 1;
  o.total_us = 300;
  o.max_us = 200;
  // One call of at most 50us and two above 100us and up to 200us, which add up to the three calls.
  o.latency[0] = 1;
  o.latency[2] = 2;
  s.operations.push_back(o);
  Connection c;
  c.host = host;
  c.port = 2809;
  c.tls = true;
  c.bytes_sent = 10;
  c.messages_sent = 1;
  s.connections.push_back(c);
  return s;
}

TEST(Figures, JsonAndTextForms) {
  const std::string json = to_json(sample("db\"1\n"));
  EXPECT_EQ(json,
            "{\"enabled\":true,\"latency_bounds_us\":[50,100,200,500,1000,2000,5000,10000,20000,"
            "50000,100000,200000,500000,1000000,2000000,5000000],\"operations\":[{\"interface\":"
            "\"IDL:Norvsm/ProductSessionManager:1.0\",\"operation\":\"login\",\"calls\":3,"
            "\"user_exceptions\":1,\"system_exceptions\":0,\"total_us\":300,\"max_us\":200,"
            "\"latency\":[1,0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}],\"connections\":[{\"host\":"
            "\"db\\\"1\\u000a\",\"port\":2809,\"tls\":true,\"in_use\":false,\"bytes_sent\":10,"
            "\"bytes_received\":0,\"messages_sent\":1,\"messages_received\":0}]}");
  // In the text form the newline becomes a question mark, which keeps the connection on one line.
  // The mean is 300 / 3 = 100us, and empty buckets are left out.
  const std::string text = to_text(sample("db\n1"));
  EXPECT_EQ(text,
            "operation IDL:Norvsm/ProductSessionManager:1.0 login: calls 3, user exceptions 1, "
            "system exceptions 0, mean 100us, max 200us, latency <=50us:1 <=200us:2\n"
            "connection db?1:2809 tls idle: sent 10 bytes in 1 messages, received 0 bytes in 0 "
            "messages\n");
}

// The strings are taken by value because argv needs writable characters; they live until ORB_init
// has returned.
CORBA::ORB_ptr orb_with(std::vector<std::string> args) {
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  return CORBA::ORB_init(argc, argv.data());
}

TEST(Figures, TheOrbOptionSwitchesThemOnAndRefusesOtherValues) {
  struct Row {
    const char *value;
    bool ok, on;
  } rows[] = {{"1", true, true}, {"0", true, false}, {"yes", false, false}, {"", false, false}};
  int n = 0;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.value);
    // A fresh id for each row, because ORB_init with an id already in use can hand back that ORB
    // without applying the new option.
    const std::string id = "figures" + std::to_string(n++);
    if (!r.ok) {
      EXPECT_THROW(orb_with({"p", "-ORBId", id, "-ORBStats", r.value}), CORBA::BAD_PARAM);
      continue;
    }
    CORBA::ORB_var orb = orb_with({"p", "-ORBId", id, "-ORBStats", r.value});
    EXPECT_EQ(enabled(orb.in()), r.on);
    EXPECT_EQ(snapshot(orb.in()).enabled, r.on);
    orb->destroy();
  }
}

}  // namespace
