// The automation protocol against a real host: every kind of bad input as one table (an error
// reply with the right code, or a refused connection; the host keeps serving), then the peer
// check, disconnects in the middle of things, and the release of a client's objects.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "cad/cad.h"
#include "korvex/modeller/shapes.h"
#include "platform/com/class_table.h"
#include "platform/com/proxy/wire.h"
#include "tests/automation/raw_client.h"
#include "tests/automation/server_thread.h"

namespace korvex::test {
namespace {

using Json = nlohmann::json;

// On every fresh connection these make objects 1 to 5, in this order.
const char* const kSetup[] = {
    R"({"jsonrpc":"2.0","id":"s1","method":"Korvex.Create","params":{"class":"Korvex.CadVector"}})",
    R"({"jsonrpc":"2.0","id":"s2","method":"Korvex.Create","params":{"class":"Korvex.CadPoint"}})",
    R"({"jsonrpc":"2.0","id":"s3","method":"Korvex.Create","params":{"class":"Korvex.CadList"}})",
    R"({"jsonrpc":"2.0","id":"s4","method":"Korvex.Create","params":{"class":"Korvex.SolidModeller"}})",
    R"({"jsonrpc":"2.0","id":"s5","method":"Korvex.Create","params":{"class":"Korvex.CadSystem"}})",
};

// Builds a request with the fixed id 7, the id that BadInputTest looks for in replies. Both
// arguments are pasted in unescaped, and params is raw JSON, so a case can pass a wrong type on
// purpose: Call("Korvex.Hello", "[1]") gives a request whose params is an array.
std::string Call(const std::string& method, const std::string& params) {
  return R"({"jsonrpc":"2.0","id":7,"method":")" + method + R"(","params":)" + params + "}";
}

// One row of the table below. The name becomes the suffix of the test's name, so it must be unique
// and made of letters and digits.
struct BadInput {
  const char* name;
  std::string message;  // sent as one line
  int code;
  // False goes with the parse errors and with the message that is not an object. InvalidUtf8 and
  // NestedTooDeep do contain a 7, but the text never parses, so the reply cannot name it.
  bool answersId7 = true;  // the reply names the request's id (7); false: id null
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

// Each row gets its own host and connection. The setup objects are made first so that a row can
// refer to them by number, then the bad line is sent, and last a valid request goes over the same
// connection to show that neither it nor its objects were lost.
TEST_P(BadInputTest, IsAnErrorReplyAndTheHostGoesOn) {
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  RawClient client(host.Socket());
  // Reading each reply before going on keeps the stream in step: the next line read after this
  // loop is the answer to the bad input and not a late setup reply.
  for (const char* line : kSetup) {
    ASSERT_TRUE(client.Send(std::string(line) + "\n"));
    auto reply = client.ReadLine();
    ASSERT_TRUE(reply);
    ASSERT_TRUE(Json::parse(*reply).contains("result")) << *reply;
  }

  const BadInput& c = GetParam();
  ASSERT_TRUE(client.Send(c.message + "\n"));
  auto reply = client.ReadLine();
  ASSERT_TRUE(reply) << "no reply";
  Json r = Json::parse(*reply);
  ASSERT_TRUE(r.contains("error")) << *reply;
  EXPECT_EQ(r["error"]["code"], c.code) << r["error"]["message"];
  EXPECT_FALSE(r["error"]["message"].get<std::string>().empty());
  // JSON-RPC asks for a null id when the request's own id could not be read, so null is compared
  // explicitly; a reply without an id would also read as null here.
  EXPECT_EQ(r["id"], c.answersId7 ? Json(7) : Json(nullptr));

  // The same connection still works, and so does the drawing.
  ASSERT_TRUE(client.Send(Call("SolidModeller.LoadAllSolids", R"({"this":{"$ref":4}})") + "\n"));
  // Object 4 is the SolidModeller from the setup, so a result here also shows that the bad input
  // did not disturb the connection's numbering.
  auto after = client.ReadLine();
  ASSERT_TRUE(after);
  EXPECT_TRUE(Json::parse(*after).contains("result")) << *after;
}

namespace wire = com::wire;

// References 1 to 5 are the setup objects, while 998 and 999 were never handed out. Rows with
// kInvalidParams have arguments of the wrong shape, type or range: 40000, for instance, is above
// 32767, the largest signed 16-bit value. Rows with kHostError are well formed and fail in the
// work itself, such as asking for item 5 of a list that was given no items.
INSTANTIATE_TEST_SUITE_P(
    Protocol, BadInputTest,
    ::testing::Values(
        BadInput{"MalformedJson", R"({"jsonrpc":"2.0","id":7,"method":)", wire::kParseError, false},
        BadInput{"InvalidUtf8", "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"\xff\xfe\"}",
                 wire::kParseError, false},
        BadInput{"NestedTooDeep",
                 R"({"jsonrpc":"2.0","id":7,"method":"Korvex.Hello","params":{"a":)" +
                     std::string(100, '[') + std::string(100, ']') + "}}",
                 wire::kParseError, false},
        BadInput{"NotAnObject", "[1,2,3]", wire::kInvalidRequest, false},
        BadInput{"NoVersion", R"({"id":7,"method":"Korvex.Hello"})", wire::kInvalidRequest},
        BadInput{"MethodNotAString", R"({"jsonrpc":"2.0","id":7,"method":12})",
                 wire::kInvalidRequest},
        BadInput{"ParamsNotAnObject", Call("Korvex.Hello", "[1]"), wire::kInvalidParams},
        BadInput{"UnknownHostMethod", Call("Korvex.Format", "{}"), wire::kMethodNotFound},
        BadInput{"UnknownObjectMethod", Call("Solid.Explode", R"({"this":{"$ref":1}})"),
                 wire::kMethodNotFound},
        BadInput{"UnknownObject", Call("CadList.Count", R"({"this":{"$ref":999}})"),
                 wire::kUnknownObject},
        BadInput{"UnknownObjectAsArgument",
                 Call("SolidModeller.Unite", R"({"this":{"$ref":4},"args":[{"$ref":998}]})"),
                 wire::kUnknownObject},
        BadInput{"MalformedReference", Call("CadList.Count", R"({"this":{"$ref":"x"}})"),
                 wire::kInvalidParams},
        BadInput{"NoThis", Call("CadList.Count", "{}"), wire::kInvalidParams},
        BadInput{"ArgsNotAnArray", Call("CadVector.Set", R"({"this":{"$ref":1},"args":3})"),
                 wire::kInvalidParams},
        BadInput{"StringForANumber",
                 Call("CadVector.Set", R"({"this":{"$ref":1},"args":["a",0,0]})"),
                 wire::kInvalidParams},
        BadInput{"TooFewArguments", Call("CadVector.Set", R"({"this":{"$ref":1},"args":[1,2]})"),
                 wire::kInvalidParams},
        BadInput{"FractionForAnInteger",
                 Call("CadList.Init", R"({"this":{"$ref":3},"args":[1.5,7]})"),
                 wire::kInvalidParams},
        BadInput{"OutOfSixteenBits",
                 Call("CadSystem.LayerState", R"({"this":{"$ref":5},"args":[40000]})"),
                 wire::kInvalidParams},
        BadInput{"MethodOfAnotherInterface",
                 Call("SolidModeller.LoadAllSolids", R"({"this":{"$ref":1}})"),
                 wire::kInvalidParams},
        BadInput{"ArgumentOfAnotherInterface",
                 Call("SolidModeller.Translate",
                      R"({"this":{"$ref":4},"args":[{"$ref":2},{"$ref":1},0.2]})"),
                 wire::kInvalidParams},
        BadInput{"ListInsideAList",
                 Call("CadList.Add", R"({"this":{"$ref":3},"args":[{"$ref":3}]})"),
                 wire::kInvalidParams},
        BadInput{"ListInsideAListByName",
                 Call("Object.Invoke", R"({"this":{"$ref":3},"args":["Add",[{"$ref":3}]]})"),
                 wire::kInvalidParams},
        BadInput{"ListItemOutOfRange", Call("CadList.Item", R"({"this":{"$ref":3},"args":[5]})"),
                 wire::kHostError},
        BadInput{"UnknownClass", Call("Korvex.Create", R"({"class":"Fendrel.Class1"})"),
                 wire::kHostError},
        BadInput{"SaveToARelativePath", Call("Korvex.Save", R"({"path":"drawing.kxd"})"),
                 wire::kInvalidParams},
        BadInput{"SaveToAPathWithANul",
                 Call("Korvex.Save", R"({"path":"/no-such-folder/drawing\u0000.kxd"})"),
                 wire::kInvalidParams}),
    [](const auto& info) { return std::string(info.param.name); });

// Sent with and without the closing newline, because the host must refuse once the limit is
// passed; if it waited for the end of the line, the second round would get no reply.
TEST(Protocol, OversizedMessageGetsAnErrorAndTheConnectionCloses) {
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  for (bool withNewline : {true, false}) {
    RawClient client(host.Socket());
    const std::string huge = R"({"jsonrpc":"2.0","id":1,"method":"Korvex.Hello","params":{"x":")" +
                             std::string(wire::kMaxMessageBytes + 10, 'x') + "\"}}";
    // The result of Send is ignored on purpose: the host may close while bytes are still being
    // written, and Send then returns false although the refusal is what the test wants.
    client.Send(withNewline ? huge + "\n" : huge);
    auto reply = client.ReadLine();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Json::parse(*reply)["error"]["code"], wire::kMessageTooLarge);
    // ReadLine also returns nothing on a timeout, so ClosedByPeer is needed to tell a closed
    // connection from a silent one.
    EXPECT_FALSE(client.ReadLine());
    EXPECT_TRUE(client.ClosedByPeer());
  }
  RawClient next(host.Socket());
  next.Send(R"({"jsonrpc":"2.0","id":1,"method":"Korvex.Hello"})"
            "\n");
  EXPECT_TRUE(next.ReadLine());
}

// The first two messages carry no id and both fail, one on an unknown method and one on an object
// that was never made. All three go out in one write, so an error reply to either would arrive
// ahead of the answer with id 2.
TEST(Protocol, NotificationsGetNoReplyEvenWhenTheyFail) {
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  RawClient client(host.Socket());
  client.Send(R"({"jsonrpc":"2.0","method":"Korvex.Nothing"})"
              "\n"
              R"({"jsonrpc":"2.0","method":"Korvex.Release","params":{"this":{"$ref":3}}})"
              "\n"
              R"({"jsonrpc":"2.0","id":2,"method":"Korvex.Hello"})"
              "\n");
  auto reply = client.ReadLine();
  ASSERT_TRUE(reply);
  EXPECT_EQ(Json::parse(*reply)["id"], 2);
}

// Live objects of a probe class the test registers in the host's class table.
std::atomic<int> liveProbes{0};
// Counts its living instances, which lets a test see when the host drops an object. The counter is
// atomic because the host creates and destroys probes on its own thread while the test reads it.
class Probe : public cad::Object {
 public:
  Probe() { ++liveProbes; }
  ~Probe() override { --liveProbes; }
  std::string_view ClassName() const override { return "Test.Probe"; }
};

// Covers both ways an object ends. A new connection numbers its objects from 1, so the three
// probes are 1, 2 and 3; releasing 2 leaves two alive, and closing the connection must bring the
// count to 0.
TEST(Protocol, ObjectsAreReleasedOnDisconnectAndOnRelease) {
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  com::RegisterClass("Test.Probe", [] { return std::make_shared<Probe>(); });
  const std::string create =
      R"({"jsonrpc":"2.0","id":1,"method":"Korvex.Create","params":{"class":"Test.Probe"}})"
      "\n";
  {
    RawClient client(host.Socket());
    // Waiting for each reply ensures that the probe exists before the count is read.
    for (int i = 0; i < 3; ++i) {
      client.Send(create);
      ASSERT_TRUE(client.ReadLine());
    }
    EXPECT_EQ(liveProbes.load(), 3);
    client.Send(R"({"jsonrpc":"2.0","id":2,"method":"Korvex.Release","params":{"this":{"$ref":2}}})"
                "\n");
    ASSERT_TRUE(client.ReadLine());
    EXPECT_EQ(liveProbes.load(), 2);
    // A released number must not lead to an object any more, so a call on 2 is answered with the
    // unknown-object error.
    client.Send(
        R"({"jsonrpc":"2.0","id":3,"method":"Object.ClassName","params":{"this":{"$ref":2}}})"
        "\n");
    auto gone = client.ReadLine();
    ASSERT_TRUE(gone);
    EXPECT_EQ(Json::parse(*gone)["error"]["code"], wire::kUnknownObject);
  }
  // The client's close returns before the host has noticed it, so the count is read only after
  // this wait.
  ASSERT_TRUE(host.WaitForClosed(1));
  EXPECT_EQ(liveProbes.load(), 0);
  com::UnregisterClass("Test.Probe");
}

// Two clients leave early, one within a request and one without reading its replies. Both start
// with the setup lines, so on each connection the vector created next is object 6. Vectors 1 and 6
// become the X and Z directions of the box and object 2 is its origin.
TEST(Protocol, ADisconnectMidMessageOrMidCallLeavesTheDrawingWhole) {
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  std::string setup;
  for (const char* line : kSetup) setup += std::string(line) + "\n";
  const std::string box =
      Call("Korvex.Create", R"({"class":"Korvex.CadVector"})") + "\n" +
      Call("CadVector.Set", R"({"this":{"$ref":1},"args":[1,0,0]})") + "\n" +
      Call("CadVector.Set", R"({"this":{"$ref":6},"args":[0,0,1]})") + "\n" +
      Call("SolidModeller.CreateBox",
           R"({"this":{"$ref":4},"args":[0.1,0.1,0.1,{"$ref":2},{"$ref":1},{"$ref":6}]})") +
      "\n";
  {
    // Half a message, then gone.
    RawClient client(host.Socket());
    // CreateBox is the last request and shorter than half of the text, so the cut falls before it
    // and this client can add no solid.
    client.Send(setup + box.substr(0, box.size() / 2));
  }
  {
    // Requests sent in full, replies never read.
    RawClient client(host.Socket());
    client.Send(setup + box);
  }
  // Waits for both connections to end, since the drawing is read directly from the test's thread
  // and the second client's requests may still be running.
  ASSERT_TRUE(host.WaitForClosed(2));
  // The first client's half request never ran; the second's requests all ran, though nobody read
  // their replies: one whole box.
  auto solids = host.Doc().Solids();
  ASSERT_EQ(solids.size(), 1u);
  // Three sides of 0.1 give 0.1 * 0.1 * 0.1 = 0.001 in model units.
  EXPECT_NEAR(shapes::Volume(solids[0]->shape), 0.001, 1e-12);
}

// A host object whose call runs the event loop again (as a redraw that lets the window repaint).
class Reentrant : public cad::Object {
 public:
  explicit Reentrant(server::AutomationServer& server) : server_(server) {}
  std::string_view ClassName() const override { return "Test.Reentrant"; }
  // Ignores the member name and arguments. It announces that it is running, sleeps so that the
  // other client's request can reach the socket, then runs the event loop from inside the call and
  // records how many probes appeared meanwhile.
  cad::Variant Invoke(std::string_view, std::vector<cad::Variant>&) override {
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the other client's request
    const int before = liveProbes;
    server_.ProcessEvents();
    madeDuringNestedLoop = liveProbes - before;
    return cad::Variant{};
  }
  static inline std::atomic<bool> started{false};
  // Static because the host makes the instance through the class table and the test has no handle
  // on it. The initial -1 differs from the expected 0, so the test fails if the nested loop never
  // ran.
  static inline std::atomic<int> madeDuringNestedLoop{-1};

 private:
  // Not owned: the server must outlive this object.
  server::AutomationServer& server_;
};

// While the spinner's call is inside its nested event loop, a second client asks for a probe. The
// request must wait until the outer call has finished, then run normally and be answered.
TEST(Protocol, ANestedEventLoopRunsNoOtherCall) {
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  com::RegisterClass("Test.Probe", [] { return std::make_shared<Probe>(); });
  // The factory holds a reference to the local host, so the class is unregistered before the test
  // ends.
  com::RegisterClass("Test.Reentrant",
                     [&host] { return std::make_shared<Reentrant>(host.Server()); });
  RawClient spinner(host.Socket()), other(host.Socket());
  spinner.Send(
      R"({"jsonrpc":"2.0","id":1,"method":"Korvex.Create","params":{"class":"Test.Reentrant"}})"
      "\n");
  ASSERT_TRUE(spinner.ReadLine());
  spinner.Send(
      R"({"jsonrpc":"2.0","id":2,"method":"Object.Invoke","params":{"this":{"$ref":1},"args":["Spin",[]]}})"
      "\n");
  // Waits up to about a second (500 * 2 ms) for Invoke to begin. Sending the other request earlier
  // could let it run before the call, and the test would prove nothing.
  for (int i = 0; i < 500 && !Reentrant::started; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  other.Send(R"({"jsonrpc":"2.0","id":3,"method":"Korvex.Create","params":{"class":"Test.Probe"}})"
             "\n");
  spinner.Close();  // gone while its call runs: the call still ends normally
  // A reply that was properly held back comes after Invoke has returned, so madeDuringNestedLoop
  // has its final value when it is checked.
  auto reply = other.ReadLine();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(Json::parse(*reply).contains("result")) << *reply;
  EXPECT_EQ(Reentrant::madeDuringNestedLoop, 0) << "the other call ran inside the first";
  // The delayed request was carried out once and not dropped.
  EXPECT_EQ(liveProbes, 1);
  other.Close();
  ASSERT_TRUE(host.WaitForClosed(2));
  com::UnregisterClass("Test.Reentrant");
  com::UnregisterClass("Test.Probe");
}

// Needs root because the child process has to switch to another user id; without it the test is
// skipped.
TEST(Protocol, AnotherUsersClientIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  // Open the way so that only the server's own check stands between the other user and it.
  ::chmod(folder.Path().c_str(), 0755);
  ::chmod(host.Socket().c_str(), 0666);
  // The child has only the forking thread, so the host goes on serving in the parent. The child
  // leaves through _exit on each path, which keeps it from running destructors or the rest of the
  // test run on its copy of the folder and host.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is changed first: once the user id has been given up, the process may no longer
    // change its group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    try {
      RawClient client(host.Socket());
      client.Send(R"({"jsonrpc":"2.0","id":1,"method":"Korvex.Hello"})"
                  "\n");
      ::_exit(client.ReadLine() ? 1 : (client.ClosedByPeer() ? 0 : 2));
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit status, so this is checked before the code is read. Code
  // 0 means the connection was closed without an answer.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: no answer and not closed, 3/4: setup";
  // The host's own user must still be served after the refusal.
  RawClient own(host.Socket());
  own.Send(R"({"jsonrpc":"2.0","id":1,"method":"Korvex.Hello"})"
           "\n");
  EXPECT_TRUE(own.ReadLine());
}

}  // namespace
}  // namespace korvex::test
