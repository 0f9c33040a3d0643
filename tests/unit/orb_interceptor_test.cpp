// Client request interceptors without a network: the order of starting and
// ending points, each started interceptor ending exactly once whatever an
// interceptor raises, service contexts, and initializers run by ORB_init.
#include "orb/core/SystemException.h"
#include "orb/core/Trace.h"
#include "orb/interceptor/Client_Interceptors.h"
#include "orb/interceptor/Trace_Context.h"
#include "orb/orb/ORB.h"
#include "orb/orb/ORB_Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PortableInterceptor::ClientRequestInfo_ptr;
using TAO::Client_Interceptor_List;
using TAO::Client_Request;
using TAO::Interception;

enum class Act { none, raise_transient, raise_no_permission, forward };

// Writes "<name>.<point>" for each point it sees, and acts as told at one.
class Recorder : public virtual PortableInterceptor::ClientRequestInterceptor,
                 public virtual CORBA::LocalObject {
 public:
  Recorder(std::vector<std::string> &log, std::string name, std::string point = "", Act act = Act::none)
      : log_(log), name_(std::move(name)), point_(std::move(point)), act_(act) {}
  char *name() override { return CORBA::string_dup(name_.c_str()); }
  void destroy() override { log_.push_back(name_ + ".destroy"); }
  void send_request(ClientRequestInfo_ptr ri) override { at("send_request", ri); }
  void send_poll(ClientRequestInfo_ptr ri) override { at("send_poll", ri); }
  void receive_reply(ClientRequestInfo_ptr ri) override { at("receive_reply", ri); }
  void receive_exception(ClientRequestInfo_ptr ri) override {
    CORBA::String_var id = ri->received_exception_id();
    at(std::string("receive_exception(") + id.in() + ")", ri);
  }
  void receive_other(ClientRequestInfo_ptr ri) override {
    at("receive_other(" + std::to_string(ri->reply_status()) + ")", ri);
  }

 private:
  void at(const std::string &point, ClientRequestInfo_ptr) {
    log_.push_back(name_ + "." + point);
    if (point.compare(0, point_.size(), point_) != 0 || point_.empty()) return;
    switch (act_) {
      case Act::none: return;
      case Act::raise_transient: throw CORBA::TRANSIENT(7, CORBA::COMPLETED_NO);
      case Act::raise_no_permission: throw CORBA::NO_PERMISSION(8, CORBA::COMPLETED_NO);
      case Act::forward: throw PortableInterceptor::ForwardRequest(this);  // any object will do
    }
  }
  std::vector<std::string> &log_;
  std::string name_, point_;
  Act act_;
};

struct Scenario {
  const char *what;
  // B's behaviour (A and C only record)
  const char *b_point;
  Act b_act;
  // How the call ends: "reply", "user", "system", "retry"
  const char *ending;
  Interception::Kind expected_kind;
  std::vector<std::string> expected;
};

TEST(OrbInterceptorList, EveryStartedInterceptorEndsOnceInReverseOrder) {
  const std::string user = "receive_exception(IDL:omg.org/CORBA/UNKNOWN:1.0)";
  const Scenario scenarios[] = {
      {"a normal reply", "", Act::none, "reply", Interception::proceed,
       {"A.send_request", "B.send_request", "C.send_request", "C.receive_reply", "B.receive_reply",
        "A.receive_reply"}},
      {"B raises at its start", "send_request", Act::raise_transient, "reply", Interception::raise,
       {"A.send_request", "B.send_request", "A.receive_exception(IDL:omg.org/CORBA/TRANSIENT:1.0)"}},
      {"B forwards at its start", "send_request", Act::forward, "reply", Interception::forward,
       {"A.send_request", "B.send_request", "A.receive_other(3)"}},
      {"B raises at the reply", "receive_reply", Act::raise_transient, "reply",
       Interception::raise,
       {"A.send_request", "B.send_request", "C.send_request", "C.receive_reply", "B.receive_reply",
        "A.receive_exception(IDL:omg.org/CORBA/TRANSIENT:1.0)"}},
      {"B forwards at the reply", "receive_reply", Act::forward, "reply", Interception::forward,
       {"A.send_request", "B.send_request", "C.send_request", "C.receive_reply", "B.receive_reply",
        "A.receive_other(3)"}},
      {"a system exception", "", Act::none, "system", Interception::raise,
       {"A.send_request", "B.send_request", "C.send_request",
        "C.receive_exception(IDL:omg.org/CORBA/COMM_FAILURE:1.0)",
        "B.receive_exception(IDL:omg.org/CORBA/COMM_FAILURE:1.0)",
        "A.receive_exception(IDL:omg.org/CORBA/COMM_FAILURE:1.0)"}},
      {"B replaces the exception", "receive_exception", Act::raise_no_permission, "system",
       Interception::raise,
       {"A.send_request", "B.send_request", "C.send_request",
        "C.receive_exception(IDL:omg.org/CORBA/COMM_FAILURE:1.0)",
        "B.receive_exception(IDL:omg.org/CORBA/COMM_FAILURE:1.0)",
        "A.receive_exception(IDL:omg.org/CORBA/NO_PERMISSION:1.0)"}},
      {"a retry", "", Act::none, "retry", Interception::proceed,
       {"A.send_request", "B.send_request", "C.send_request", "C.receive_other(4)",
        "B.receive_other(4)", "A.receive_other(4)"}},
      {"B forwards at a retry", "receive_other", Act::forward, "retry", Interception::forward,
       {"A.send_request", "B.send_request", "C.send_request", "C.receive_other(4)",
        "B.receive_other(4)", "A.receive_other(3)"}},
  };
  for (const Scenario &s : scenarios) {
    SCOPED_TRACE(s.what);
    std::vector<std::string> log;
    Client_Interceptor_List list;
    list.add(PortableInterceptor::ClientRequestInterceptor_var(new Recorder(log, "A")).in());
    list.add(PortableInterceptor::ClientRequestInterceptor_var(
                 new Recorder(log, "B", s.b_point, s.b_act))
                 .in());
    list.add(PortableInterceptor::ClientRequestInterceptor_var(new Recorder(log, "C")).in());
    Client_Request r(nullptr, "op", true);
    Interception i = list.send_request(r);
    if (i.kind == Interception::proceed) {
      const std::string ending = s.ending;
      if (ending == "reply")
        i = list.receive_reply(r);
      else if (ending == "system")
        i = list.receive_exception(r, CORBA::COMM_FAILURE(1, CORBA::COMPLETED_MAYBE));
      else
        i = list.receive_other(r, PortableInterceptor::TRANSPORT_RETRY);
    }
    EXPECT_EQ(log, s.expected);
    EXPECT_EQ(i.kind, s.expected_kind);
  }
}

TEST(OrbInterceptorList, NamesAreUniqueButAnonymousOnesMayRepeat) {
  std::vector<std::string> log;
  Client_Interceptor_List list;
  list.add(PortableInterceptor::ClientRequestInterceptor_var(new Recorder(log, "A")).in());
  EXPECT_THROW(
      list.add(PortableInterceptor::ClientRequestInterceptor_var(new Recorder(log, "A")).in()),
      PortableInterceptor::DuplicateName);
  list.add(PortableInterceptor::ClientRequestInterceptor_var(new Recorder(log, "")).in());
  list.add(PortableInterceptor::ClientRequestInterceptor_var(new Recorder(log, "")).in());
  EXPECT_EQ(list.size(), 3u);
}

IOP::ServiceContext context(IOP::ServiceId id, std::initializer_list<CORBA::Octet> bytes) {
  IOP::ServiceContext sc;
  sc.context_id = id;
  sc.context_data.length(static_cast<CORBA::ULong>(bytes.size()));
  CORBA::ULong i = 0;
  for (CORBA::Octet b : bytes) sc.context_data[i++] = b;
  return sc;
}

TEST(OrbInterceptorRequestInfo, ServiceContextsAndWhenAttributesMayBeRead) {
  Client_Request r(nullptr, "login", true);
  r.stage(Client_Request::Stage::sending);
  EXPECT_THROW(r.reply_status(), CORBA::BAD_INV_ORDER);
  EXPECT_THROW(r.received_exception_id(), CORBA::BAD_INV_ORDER);
  EXPECT_THROW(r.forward_reference(), CORBA::BAD_INV_ORDER);
  r.add_request_service_context(context(0x4e560001, {1, 2}), false);
  EXPECT_THROW(r.add_request_service_context(context(0x4e560001, {3}), false),
               CORBA::BAD_INV_ORDER);
  r.add_request_service_context(context(0x4e560001, {3}), true);
  IOP::ServiceContext_var got = r.get_request_service_context(0x4e560001);
  ASSERT_EQ(got->context_data.length(), 1u);
  EXPECT_EQ(got->context_data[0], 3);
  EXPECT_THROW(IOP::ServiceContext_var none = r.get_request_service_context(9), CORBA::BAD_PARAM);
  EXPECT_EQ(r.request_service_contexts().size(), 1u);

  r.stage(Client_Request::Stage::receiving);
  r.ending(PortableInterceptor::SUCCESSFUL);
  EXPECT_EQ(r.reply_status(), PortableInterceptor::SUCCESSFUL);
  EXPECT_THROW(r.add_request_service_context(context(7, {}), false), CORBA::BAD_INV_ORDER);
  r.reply_service_contexts({context(5, {9})});
  IOP::ServiceContext_var reply = r.get_reply_service_context(5);
  EXPECT_EQ(reply->context_data[0], 9);
  CORBA::String_var op = r.operation();
  EXPECT_STREQ(op.in(), "login");
  EXPECT_TRUE(r.response_expected());
}

// Adds one recorder to the ORB with the test's id, and notes its calls.
class Initializer : public virtual PortableInterceptor::ORBInitializer,
                    public virtual CORBA::LocalObject {
 public:
  explicit Initializer(std::vector<std::string> &log) : log_(log) {}
  void pre_init(PortableInterceptor::ORBInitInfo_ptr info) override {
    CORBA::String_var id = info->orb_id();
    log_.push_back(std::string("pre_init ") + id.in());
  }
  void post_init(PortableInterceptor::ORBInitInfo_ptr info) override {
    CORBA::String_var id = info->orb_id();
    log_.push_back(std::string("post_init ") + id.in());
    if (std::string(id.in()) != "orb_interceptor_test") return;
    PortableInterceptor::ClientRequestInterceptor_var r = new Recorder(log_, "R");
    info->add_client_request_interceptor(r.in());
  }

 private:
  std::vector<std::string> &log_;
};

TEST(OrbInterceptorInit, InitializersRunAtOrbInitAndInterceptorsAreDestroyedWithTheOrb) {
  static std::vector<std::string> log;  // the registration outlives the test
  PortableInterceptor::ORBInitializer_var init = new Initializer(log);
  PortableInterceptor::register_orb_initializer(init.in());
  int argc = 0;
  CORBA::ORB_var orb = CORBA::ORB_init(argc, nullptr, "orb_interceptor_test");
  EXPECT_EQ(orb->orb_core()->client_interceptors().size(), 1u);
  orb->destroy();
  const std::vector<std::string> expected = {"pre_init orb_interceptor_test",
                                             "post_init orb_interceptor_test", "R.destroy"};
  EXPECT_EQ(log, expected);
}

}  // namespace

namespace {

TEST(OrbTraceContext, TraceparentForm) {
  const struct {
    const char *text;
    bool valid;
  } cases[] = {
      {"00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01", true},
      {"00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-00", true},
      {"00-00000000000000000000000000000000-00f067aa0ba902b7-01", false},  // zero trace id
      {"00-4bf92f3577b34da6a3ce929d0e0e4736-0000000000000000-01", false},  // zero span id
      {"00-4BF92F3577B34DA6A3CE929D0E0E4736-00f067aa0ba902b7-01", false},  // upper case
      {"01-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01", false},  // unknown version
      {"00-4bf92f3577b34da6a3ce929d0e0e473-00f067aa0ba902b7-01", false},   // short
      {"", false},
  };
  for (const auto &c : cases) EXPECT_EQ(TAO::Trace_Context::valid_traceparent(c.text), c.valid) << c.text;
}

TEST(OrbTraceContext, RequestCarriesTheCallsSpanAsChildOfTheThreadsParentAndReportsIt) {
  const std::string parent = "00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01";
  ASSERT_TRUE(TAO::Trace_Context::set_parent(parent, "vendor=1"));
  std::vector<std::string> lines;
  TAO::Trace::set_categories(TAO::Trace::span);
  TAO::Trace::set_format(TAO::Trace::Format::json);
  TAO::Trace::set_sink([&](const TAO::Trace::Event &e) { lines.push_back(e.line); });

  Client_Interceptor_List list;
  PortableInterceptor::ClientRequestInterceptor_var i = TAO::Trace_Context::interceptor();
  list.add(i.in());
  Client_Request r(nullptr, "checkToken", true);
  r.request_id(42);
  list.send_request(r);
  list.receive_reply(r);

  ASSERT_EQ(r.request_service_contexts().size(), 1u);
  const IOP::ServiceContext &sc = r.request_service_contexts()[0];
  EXPECT_EQ(sc.context_id, TAO::Trace_Context::context_id);
  std::string sent, state;
  ASSERT_TRUE(TAO::Trace_Context::decode(sc.context_data, sent, state));
  EXPECT_EQ(sent.substr(0, 36), parent.substr(0, 36)) << "same trace id";
  EXPECT_NE(sent.substr(36, 16), parent.substr(36, 16)) << "a span of its own";
  EXPECT_EQ(state, "vendor=1");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"trace_id\":\"" + parent.substr(3, 32) + "\",\"span_id\":\"" +
                          sent.substr(36, 16) + "\",\"parent_id\":\"" + parent.substr(36, 16) +
                          "\",\"operation\":\"checkToken\",\"request_id\":42"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("\"outcome\":\"reply\""), std::string::npos);

  TAO::Trace_Context::set_parent("");
  TAO::Trace::set_sink({});
  TAO::Trace::set_categories(0);
  TAO::Trace::set_format(TAO::Trace::Format::text);
}

TEST(OrbTraceContext, WithoutAParentEachCallStartsATrace) {
  Client_Interceptor_List list;
  PortableInterceptor::ClientRequestInterceptor_var i = TAO::Trace_Context::interceptor();
  list.add(i.in());
  std::string first, second, state;
  for (std::string *sent : {&first, &second}) {
    Client_Request r(nullptr, "op", true);
    list.send_request(r);
    list.receive_reply(r);
    ASSERT_TRUE(TAO::Trace_Context::decode(r.request_service_contexts().at(0).context_data, *sent,
                                           state));
  }
  EXPECT_NE(first.substr(3, 32), second.substr(3, 32));
  EXPECT_FALSE(TAO::Trace_Context::set_parent("garbage"));
  EXPECT_EQ(TAO::Trace_Context::parent(), "");
}

}  // namespace
