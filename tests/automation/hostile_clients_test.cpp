// Clients that try to starve the host: half messages on every place, idle connections, and a
// flood of notifications nobody answers. Each table row plants its clients on a small server
// and checks that a newcomer is still served (or told why not) and what became of the planted.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/com/proxy/wire.h"
#include "tests/automation/raw_client.h"
#include "tests/automation/server_thread.h"

namespace korvex::test {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

const std::string kHello = R"({"jsonrpc":"2.0","id":1,"method":"Korvex.Hello"})"
                           "\n";
const std::string kCreate =
    R"({"jsonrpc":"2.0","id":2,"method":"Korvex.Create","params":{"class":"Korvex.CadPoint"}})"
    "\n";

int ErrorCode(const std::optional<std::string>& line) {
  if (!line) return 0;
  const Json reply = Json::parse(*line);
  return reply.contains("error") ? reply["error"]["code"].get<int>() : 0;
}

struct Crowd {
  const char* what;
  std::chrono::milliseconds incompleteTimeout;
  std::chrono::milliseconds idleTimeout;
  std::string plantedSend;  // what each of the planted clients sends (after the first's object)
  bool firstHoldsAnObject;  // the first planted client holds an object
  std::chrono::milliseconds wait;  // before the newcomer comes
  int newcomerError;               // 0: served
  int plantedError;                // what the planted clients that are let go are told
};

TEST(HostileClients, EveryPlaceTakenLeavesANewcomerServedOrToldWhy) {
  constexpr std::size_t kPlaces = 4;
  const Crowd crowds[] = {
      {"half messages, not yet timed out", 10s, 10s, R"({"jsonrpc":"2.0",)", false, 0ms,
       com::wire::kTooManyClients, 0},
      {"half messages, timed out", 150ms, 10s, R"({"jsonrpc":"2.0",)", false, 600ms, 0,
       com::wire::kTimedOut},
      {"idle, not long enough", 10s, 10s, "", false, 0ms, com::wire::kTooManyClients, 0},
      {"idle long enough; one holding no object goes", 10s, 100ms, "", true, 300ms, 0,
       com::wire::kTimedOut},
  };
  for (const Crowd& c : crowds) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ServerThread host(folder.Path() / "k.sock", Document::Create(), [&](server::ServerOptions& o) {
      o.maxClients = kPlaces;
      o.incompleteTimeout = c.incompleteTimeout;
      o.idleTimeout = c.idleTimeout;
    });
    std::vector<std::unique_ptr<RawClient>> planted;
    for (std::size_t i = 0; i < kPlaces; ++i) {
      planted.push_back(std::make_unique<RawClient>(host.Socket()));
      if (i == 0 && c.firstHoldsAnObject) {
        planted[0]->Send(kCreate);
        ASSERT_EQ(ErrorCode(planted[0]->ReadLine()), 0);
      }
      if (!c.plantedSend.empty()) planted[i]->Send(c.plantedSend);
    }
    for (int i = 0; i < 200 && host.Clients() < kPlaces; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(c.wait);

    RawClient newcomer(host.Socket());
    newcomer.Send(kHello);
    const auto reply = newcomer.ReadLine();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ErrorCode(reply), c.newcomerError) << *reply;
    if (c.newcomerError != 0) {
      EXPECT_FALSE(newcomer.ReadLine(1000));
      EXPECT_TRUE(newcomer.ClosedByPeer());
      continue;
    }
    // Those let go were told why and closed; one holding an object was kept.
    std::size_t letGo = 0;
    for (std::size_t i = 0; i < kPlaces; ++i) {
      const auto told = planted[i]->ReadLine(i == 0 && c.firstHoldsAnObject ? 100 : 1000);
      if (!told) continue;
      EXPECT_EQ(ErrorCode(told), c.plantedError) << *told;
      EXPECT_FALSE(planted[i]->ReadLine(1000));
      ++letGo;
      if (c.firstHoldsAnObject) {
        EXPECT_NE(i, 0u) << "the client holding an object was let go";
      }
    }
    EXPECT_GE(letGo, 1u);
    if (c.firstHoldsAnObject) {
      planted[0]->Send(kHello);
      EXPECT_EQ(ErrorCode(planted[0]->ReadLine()), 0);
    }
  }
}

TEST(HostileClients, UnansweredNotificationsAreReadNoFasterThanTheyRun) {
  TempFolder folder;
  ServerThread host(folder.Path() / "k.sock");
  RawClient flood(host.Socket());
  // Notifications of a method that does not exist: work for the host, no reply to read.
  std::string batch;
  while (batch.size() < (1u << 16))
    batch += R"({"jsonrpc":"2.0","method":"Korvex.Nothing","params":{"pad":"xxxxxxxxxxxxxxxx"}})"
             "\n";
  constexpr std::size_t kFlood = 32u << 20;
  for (std::size_t sent = 0; sent < kFlood; sent += batch.size()) ASSERT_TRUE(flood.Send(batch));
  // What is read and not yet run stays within the bound (plus one read's worth), however much
  // more the client sends.
  EXPECT_LE(host.MaxBuffered(), server::ServerOptions{}.maxPendingInput + (1u << 20));

  // Everyone else is still served while the flood waits.
  RawClient other(host.Socket());
  other.Send(kHello);
  EXPECT_EQ(ErrorCode(other.ReadLine()), 0);
}

}  // namespace
}  // namespace korvex::test
