// The web API of `korvex web` against a service started by the test: the catalogue against the
// catalogue file, a build of each mould type against the chosen plates, one build for one
// request however often and wherever it is asked, refused requests with their reasons, a busy
// service, and a build whose worker is killed.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/dao/dao.h"
#include "tests/automation/temp_folder.h"
#include "web_service_fixture.h"

namespace korvex::test {
namespace {

// The rows of a table of the shipped catalogue, as rows[field][row].
dao::Rows Table(const std::string& name) {
  auto db =
      dao::DBEngine.Workspaces(0).OpenDatabase(std::string(FENDREL_BIN_DIR) + "/DB/Hasco.mdb");
  auto rs = db->OpenRecordset(name);
  // A DAO recordset counts only the records visited so far, so the walk to the last row makes
  // RecordCount the full number. The cursor then has to go back, since GetRows reads onward from
  // the current row.
  rs->MoveLast();
  const int n = rs->RecordCount();
  rs->MoveFirst();
  return rs->GetRows(n);
}

// Takes field 0 as the size code and field 1 as the thickness. The result is ascending, so front()
// is the thinnest plate offered for that size.
std::vector<double> Thicknesses(const std::string& table, const std::string& size) {
  const dao::Rows rows = Table(table);
  std::vector<double> list;
  for (std::size_t r = 0; r < rows[0].size(); ++r)
    if (dao::ToText(rows[0][r]) == size) list.push_back(dao::ToDouble(rows[1][r]));
  std::sort(list.begin(), list.end());
  return list;
}

// The tests share one registration, one service and one cache, so builds of an earlier test are
// still there for a later one and folders are counted against each other, not against fixed
// numbers. Tests that need a busy, stopped or memory-limited service start their own on another
// folder, but still use the registration made here.
class WebApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempFolder;
    ::setenv("XDG_CONFIG_HOME", (folder->Path() / "config").c_str(), 1);
    // Both child processes inherit XDG_CONFIG_HOME from this one, so the variable is set first,
    // then the plug-in is registered, and only then the service starts.
    ASSERT_EQ(
        std::system(
            (std::string(KORVEX_EXE) + " register " + FENDREL_LIBRARY + " >/dev/null").c_str()),
        0);
    service = new WebService(folder->Path() / "cache");
  }
  static void TearDownTestSuite() {
    // The service goes first because its cache lies inside the folder; its destructor waits until
    // the process has exited.
    delete service;
    delete folder;
  }
  static TempFolder* folder;
  static WebService* service;
};
TempFolder* WebApiTest::folder = nullptr;
WebService* WebApiTest::service = nullptr;

TEST_F(WebApiTest, CatalogueListsTheTypesSizesAndThicknessesOfTheCatalogue) {
  auto res = service->Client().Get("/api/catalogue");
  ASSERT_TRUE(res && res->status == 200);
  const json c = json::parse(res->body);
  ASSERT_EQ(c["types"].size(), 3u);
  // The plate dialogs of each type, in the order they come.
  const std::map<int, std::vector<int>> steps{{1, {10, 20, 30, 40, 50, 70, 60}},
                                              {2, {10, 30, 40, 80, 70, 60}},
                                              {3, {10, 30, 40, 80, 70, 60}}};
  for (const json& t : c["types"]) {
    std::vector<int> got;
    for (const json& p : t["plates"]) got.push_back(p["step"]);
    // Whole vectors are compared, so a missing, extra or swapped step fails; 70 comes before 60 in
    // all three types. at() throws for a type outside 1 to 3.
    EXPECT_EQ(got, steps.at(t["type"])) << "type " << t["type"];
    auto picture = service->Client().Get(t["picture"].get<std::string>());
    ASSERT_TRUE(picture && picture->status == 200);
    // A BMP file begins with these two bytes, which tells a served picture from an error text.
    EXPECT_EQ(picture->body.substr(0, 2), "BM");
  }
  const dao::Rows mould = Table("Mould");
  // The counts must agree before the loop, because indexing a const json array past its end is
  // undefined.
  ASSERT_EQ(c["sizes"].size(), mould[0].size());
  for (std::size_t r = 0; r < mould[0].size(); ++r) {
    const json& size = c["sizes"][r];
    ASSERT_EQ(size["code"], dao::ToText(mould[0][r])) << "stored order, row " << r;
    EXPECT_EQ(size["x"], dao::ToDouble(mould[1][r]));
    EXPECT_EQ(size["y"], dao::ToDouble(mould[2][r]));
  }
  // One size, row 30 counted from zero, stands for the others here. Thicknesses sorts its list, so
  // the service has to return its own in ascending order.
  const json& size = c["sizes"][30];
  for (const char* table : {"K10_LINK", "K16_LINK", "K20_LINK", "K40_LINK", "K60_LINK", "K70_LINK"})
    EXPECT_EQ(size["thicknesses"][table].get<std::vector<double>>(),
              Thicknesses(table, size["code"]))
        << table;
  EXPECT_EQ(c["texts"]["descriptions"][0], "Mould plate, injection side");
}

// Each type with one plate thinner than proposed and in another material, and a position.
TEST_F(WebApiTest, EachTypeBuildsTheMouldAsChosen) {
  struct Case {
    int type;
    const char* size;
    int step;
    double x;
    int solids;  // plates (the spacer pair counts twice) and components in sets of four
  };
  // Type 1 has seven plate steps, types 2 and 3 have six. With the spacer pair as two solids that
  // makes 8 and 7 plates, so the totals are 8 + 28 = 36 and 7 + 24 = 31.
  const Case cases[] = {{1, "246_296", 30, 0, 8 + 7 * 4},
                        {2, "196_246", 10, 100, 7 + 6 * 4},
                        {3, "296_346", 30, -50, 7 + 6 * 4}};
  const dao::Rows mould = Table("Mould");
  for (const Case& k : cases) {
    SCOPED_TRACE("type " + std::to_string(k.type) + " size " + k.size);
    // K20_LINK serves for steps 30, 10 and 30 alike. A new case needs a step that takes its plates
    // from this table too, or the thickness may be refused as not offered.
    const double thinnest = Thicknesses("K20_LINK", k.size).front();
    const json body = {
        {"type", k.type},
        {"size", k.size},
        {"position", {{"x", k.x}}},
        {"plates",
         {{{"step", k.step}, {"thickness", thinnest}, {"material", "1.2767 tool steel"}}}}};
    const auto [code, posted] = service->Post(body.dump());
    // 200 is accepted as well as 202, because the shared cache may already hold the build.
    ASSERT_TRUE(code == 202 || code == 200) << posted.dump();
    const json status = service->Finished(posted["id"]);
    ASSERT_EQ(status["state"], "done") << status.dump();

    double sizeX = 0, sizeY = 0;
    for (std::size_t r = 0; r < mould[0].size(); ++r)
      if (dao::ToText(mould[0][r]) == k.size)
        sizeX = dao::ToDouble(mould[1][r]), sizeY = dao::ToDouble(mould[2][r]);
    // Drops the fraction and puts a blank in front. For X 296, Y 346 and thickness 36 the
    // dimension becomes " 296 x 346 x 36", leading blank included, and it must match the item's
    // text exactly.
    const auto number = [](double v) { return " " + std::to_string(static_cast<int>(v)); };
    const std::string dimension = number(sizeX) + " x" + number(sizeY) + " x" + number(thinnest);
    const json bom = json::parse(service->File(posted["id"], "bom.json"));
    bool found = false;
    // Size and material must be found on the same item; a plate of the right size in the proposed
    // material does not count.
    for (const json& item : bom["items"])
      found = found || (item["DIMENSION"] == dimension && item["MATERIAL"] == "1.2767 tool steel");
    EXPECT_TRUE(found) << "no plate " << dimension << " of the chosen material in " << bom.dump();

    const json drawing = json::parse(service->File(posted["id"], "drawing.json"));
    EXPECT_EQ(drawing["solids"].size(), static_cast<std::size_t>(k.solids));
    // The range starts inside out, so the first solid sets both ends. Entries 0 and 3 of a bbox
    // are its lower and upper X.
    double low = 1e9, high = -1e9;
    for (const json& s : drawing["solids"])
      low = std::min(low, s["bbox"][0].get<double>()),
      high = std::max(high, s["bbox"][3].get<double>());
    // The middle is compared because it does not depend on the mould's width: a range from 2 to
    // 198 gives 100, the position asked for in the second case.
    EXPECT_NEAR((low + high) / 2, k.x, 1e-6) << "the mould's centre along X";
    // Both checks look only at the signature that opens the format, binary glTF here and STEP
    // below.
    EXPECT_EQ(service->File(posted["id"], "mould.glb").substr(0, 4), "glTF");
    EXPECT_EQ(service->File(posted["id"], "mould.step").substr(0, 13), "ISO-10303-21;");
  }
}

// Counts the direct entries only, not what lies in subfolders. A folder that does not exist
// throws.
std::size_t Entries(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(WebApiTest, OneRequestIsOneBuildWhereverItIsAsked) {
  // Spelled differently, the proposed plate given or left out: one mould.
  const std::string first = R"({"type":2,"size":"156_156"})";
  // The keys are in another order, the type is 2.0, and a zero position and gap are written out.
  // The y of -0.0001 has to count as 0 as well, or the id would differ.
  const std::string second =
      R"({"size":"156_156","type":2.0,"position":{"x":0,"y":-0.0001},"gaps":{"injection":0},)"
      R"("plates":[{"step":10,"description":"Mould plate, injection side"}]})";
  const auto [code1, posted1] = service->Post(first);
  // The first build must be finished before the folders are counted and the second request is
  // posted, since the 200 expected there stands for a build that is already done.
  const json status = service->Finished(posted1["id"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  const std::size_t builds = Entries(folder->Path() / "cache" / "builds");
  const auto [code2, posted2] = service->Post(second);
  EXPECT_EQ(code2, 200) << "already built";
  EXPECT_EQ(posted2["id"], posted1["id"]);
  EXPECT_EQ(posted2["files"], status["files"]);
  EXPECT_EQ(Entries(folder->Path() / "cache" / "builds"), builds);

  // A second replica on the same cache knows the build and serves its files.
  WebService replica(folder->Path() / "cache");
  // Status is asked once, without waiting: the replica has to know the result from the shared
  // cache.
  EXPECT_EQ(replica.Status(posted1["id"])["state"], "done");
  EXPECT_EQ(replica.File(posted1["id"], "bom.csv"), service->File(posted1["id"], "bom.csv"));
  // An id nobody asked for, and a file no build has.
  auto unknown = service->Client().Get("/api/builds/" + std::string(64, 'a'));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // bom.csv is served above under its plain name, yet the same file reached by way of
  // "drawings/.." has to be a 404.
  for (const char* name : {"answers.txt", "../requests", "drawings/../bom.csv", "result.json"}) {
    auto res =
        service->Client().Get("/api/builds/" + posted1["id"].get<std::string>() + "/" + name);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << name;
  }
}

TEST_F(WebApiTest, BadRequestsAreRefusedWithTheReason) {
  struct Case {
    std::string body, reason;
  };
  // The last body has an unknown field as well as too many bytes, so the size must be judged
  // before the fields.
  const Case cases[] = {
      {R"({"type":1,"size":"999_999"})", "size \"999_999\" is not in the catalogue"},
      {R"({"type":4,"size":"246_296"})", "the mould type must be 1, 2 or 3"},
      {R"({"size":"246_296"})", "the mould type is missing"},
      {R"({"type":1,"size":"246_296","plates":[{"step":10,"thickness":25}]})",
       "plate 10 (Mould plate, injection side): 25 mm is not offered for size 246_296"},
      {R"({"type":2,"size":"246_296","plates":[{"step":20}]})",
       "mould type 2 has no plate step 20"},
      {R"({"type":1,"size":"246_296","plates":[{"step":10},{"step":10}]})",
       "plate step 10 is given twice"},
      {R"({"type":1,"size":"246_296","plates":[{"step":10,"material":"gold"}]})",
       "material \"gold\" is not offered"},
      {R"({"type":1,"size":"246_296","position":{"x":1e300}})",
       "position x = 1e+300 mm is outside"},
      {R"({"type":1,"size":"246_296","gaps":{"ejection":-5}})",
       "gap = -5 mm is outside 0 to 1000 mm"},
      {R"({"type":1,"size":"246_296","position":{"x":"12"}})", "position x must be a number"},
      {R"({"type":1,"size":"246_296","colour":"red"})", "unknown field \"colour\""},
      {R"({"type":1,"size":"246_296")", "the request is not JSON"},
      {R"([1,2])", "the request must be a JSON object"},
      {R"({"type":1,"size":"246_296","pad":")" + std::string(20000, 'x') + R"("})",
       "the request is larger than 16384 bytes"}};
  for (const Case& k : cases) {
    auto res = service->Client().Post("/api/builds", k.body, "application/json");
    ASSERT_TRUE(res) << k.reason;
    EXPECT_EQ(res->status, 400) << k.body.substr(0, 80);
    const std::string error = json::parse(res->body).value("error", "");
    // Only a part of the error is compared, so the service may say more. The case with x = 1e300
    // stops at "outside" and leaves the limits open.
    EXPECT_NE(error.find(k.reason), std::string::npos) << "got: " << error;
  }
  // The two folders grow together, one request for one build, so a refused request left behind
  // would make the first count larger, whichever tests ran before.
  EXPECT_EQ(Entries(folder->Path() / "cache" / "requests"),
            Entries(folder->Path() / "cache" / "builds"))
      << "a refused request is not kept";
}

// The processes whose parent is pid.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // /proc holds more than processes, and a process may end during the loop; an entry without a
    // readable stat line is skipped.
    if (!std::getline(stat, line)) continue;
    // The command name stands in brackets and may itself contain blanks or brackets, so reading
    // starts after the last closing one. From "42 (a b) S 7" the stream gets "S 7", which gives
    // parent 7.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == pid) children.push_back(std::stoi(entry.path().filename().string()));
  }
  return children;
}

TEST_F(WebApiTest, AKilledWorkerFailsItsBuildCleanlyAndTheNextOneSucceeds) {
  TempFolder own;
  // With one worker and no queue, a single running build fills the service.
  WebService busy(own.Path() / "cache", {"--workers", "1", "--queue", "0"});
  const auto [code, posted] = busy.Post(R"({"type":1,"size":"596_596"})");
  ASSERT_EQ(code, 202) << posted.dump();
  // While it runs, the one worker is busy and nothing may wait.
  const auto [refused, reason] = busy.Post(R"({"type":1,"size":"546_546"})");
  EXPECT_EQ(refused, 503);
  EXPECT_NE(reason.value("error", "").find("busy"), std::string::npos) << reason.dump();
  // Post gives back only the status and the JSON, and here the header is needed. The first build
  // must still be running at this point too.
  auto retry =
      busy.Client().Post("/api/builds", R"({"type":1,"size":"546_546"})", "application/json");
  ASSERT_TRUE(retry);
  EXPECT_GE(std::stoi(retry->get_header_value("Retry-After")), 1);

  std::vector<pid_t> workers;
  // The worker may not have started when the post is answered, so the processes are looked up as
  // many as 500 times, 5 ms apart. Exactly one child is required afterwards, so that the signal
  // goes to the worker.
  for (int i = 0; i < 500 && workers.empty(); ++i) {
    workers = Children(busy.Pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(workers.size(), 1u);
  ::kill(workers[0], SIGKILL);
  // SIGKILL cannot be caught, so the state and the message have to come from the service, which
  // must still be answering.
  const json failed = busy.Finished(posted["id"]);
  EXPECT_EQ(failed["state"], "failed");
  EXPECT_NE(failed.value("message", "").find("stopped before it finished"), std::string::npos)
      << failed.dump();
  EXPECT_EQ(failed["files"].size(), 1u) << "only the request is kept: " << failed.dump();

  // The only place must be free again after the failure; if it were not given back, this post
  // would get 503.
  const auto [next, nextPosted] = busy.Post(R"({"type":1,"size":"546_546"})");
  ASSERT_EQ(next, 202) << nextPosted.dump();
  EXPECT_EQ(busy.Finished(nextPosted["id"])["state"], "done");
  // The failed one, asked again, is built again.
  const auto [again, againPosted] = busy.Post(R"({"type":1,"size":"596_596"})");
  // A finished build would answer 200; 202 shows that the failed result is not taken for one.
  ASSERT_EQ(again, 202) << againPosted.dump();
  EXPECT_EQ(busy.Finished(againPosted["id"])["state"], "done");
}

TEST_F(WebApiTest, ABuildLeftByAStoppedReplicaIsTakenOnByTheNextOneAsked) {
  TempFolder shared;
  // Held by pointer so that it can be stopped in mid-test while the shared folder stays.
  auto first = std::make_unique<WebService>(shared.Path() / "cache",
                                            std::vector<std::string>{"--workers", "1"});
  const auto [code1, running] = first->Post(R"({"type":3,"size":"596_596"})");
  const auto [code2, waiting] = first->Post(R"({"type":3,"size":"546_596"})");
  ASSERT_EQ(code2, 202) << waiting.dump();
  first.reset();  // stopped: its running build is killed, the waiting one dropped

  WebService second(shared.Path() / "cache");
  // Nothing is posted again. The second service can know these ids only from the shared cache, and
  // asking for their status has to be enough to get them built.
  for (const json* posted : {&running, &waiting}) {
    const json status = second.Finished((*posted)["id"]);
    EXPECT_EQ(status["state"], "done") << status.dump();
  }
}

TEST_F(WebApiTest, ABuildOverItsMemoryIsStoppedWithTheReason) {
  TempFolder own;
  // A whole mould needs more than 64 MB.
  WebService tight(own.Path() / "cache", {"--memory-limit", "64"});
  const auto [code, posted] = tight.Post(R"({"type":1,"size":"596_596"})");
  // The limit acts on the running build, not on the request, so the post is still accepted.
  ASSERT_EQ(code, 202) << posted.dump();
  const json failed = tight.Finished(posted["id"]);
  EXPECT_EQ(failed["state"], "failed");
  EXPECT_NE(failed.value("message", "").find("64 MB of memory"), std::string::npos)
      << failed.dump();
}

}  // namespace
}  // namespace korvex::test
