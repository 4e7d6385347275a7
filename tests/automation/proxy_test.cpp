// The client proxies over a real socket to a real host: typed calls with in-place and out
// arguments, values of every kind through a list, the by-name members, and the two kinds of
// failure a caller sees (the host's refusal, an object that does not belong to the host).
#include <gtest/gtest.h>

#include "cad/cad.h"
#include "platform/com/proxy/proxies.h"
#include "tests/automation/server_thread.h"

namespace korvex::test {
namespace {

using com::proxy::Connection;
namespace names = cad::classes;

// Gives each test its own folder, host and connection, so layers, solids and errors do not carry
// over from one test to the next.
class ProxyTest : public ::testing::Test {
 protected:
  ProxyTest() : host(folder.Path() / "k.sock"), connection(host.Socket()) {}

  template <class T>
  std::shared_ptr<T> Make(const char* className) {
    // The reply's value is a reference to the new object, which MakeProxy wraps in a client proxy.
    // If the proxy is not a T the cast gives null; the failure is recorded but the test goes on,
    // so the caller receives that null pointer.
    auto result = connection.Call("Korvex.Create", {{"class", className}});
    auto object = std::dynamic_pointer_cast<T>(com::proxy::MakeProxy(connection, result["value"]));
    EXPECT_TRUE(object) << className << " did not come back as the interface asked for";
    return object;
  }

  // The order of these three matters: the host puts its socket in the folder and the connection
  // needs the host's socket. Members are built in this order and destroyed in reverse.
  TempFolder folder;
  ServerThread host;
  Connection connection;
};

TEST_F(ProxyTest, TypedCallsWithInPlaceAndOutArguments) {
  auto system = Make<cad::CadSystem>(names::kCadSystem);
  EXPECT_EQ(system->ClassName(), names::kCadSystem);
  // The argument is changed in place, so the proxy must copy the host's result back into the
  // variable: 250 becomes 0.25 and then 250 again.
  double length = 250;
  system->ToModelUnits(length);
  EXPECT_DOUBLE_EQ(length, 0.25);
  system->FromModelUnits(length);
  EXPECT_DOUBLE_EQ(length, 250);
  double angle = 180;
  system->AngleToModelUnits(angle);
  EXPECT_NEAR(angle, M_PI, 1e-12);

  std::int16_t index = 0;
  system->CreateLayer("INJECTION", index);
  EXPECT_GT(index, 0);
  EXPECT_EQ(system->LayerIndex("INJECTION"), index);
  // An unknown layer does not throw; the caller learns of it through LastError, which is why the
  // returned index is ignored.
  system->LayerIndex("NO SUCH LAYER");
  EXPECT_EQ(system->LastError(), cad::kErrorNoSuchLayer);
}

TEST_F(ProxyTest, ListsCarryNumbersTextsAndSolids) {
  auto modeller = Make<cad::SolidModeller>(names::kSolidModeller);
  auto origin = Make<cad::CadPoint>(names::kCadPoint);
  auto x = Make<cad::CadVector>(names::kCadVector);
  auto z = Make<cad::CadVector>(names::kCadVector);
  origin->Set(0.01, 0.02, 0.03);
  EXPECT_DOUBLE_EQ(origin->Y(), 0.02);
  x->Set(1, 0, 0);
  z->Set(0, 0, 1);
  modeller->CreateBox(0.1, 0.2, 0.05, *origin, *x, *z);
  ASSERT_EQ(modeller->Status(), 0);
  auto solid = modeller->LastSolid();
  ASSERT_TRUE(solid);
  EXPECT_GT(solid->Tag(), 0);

  auto list = Make<cad::CadList>(names::kCadList);
  // Neither argument restricts what follows: three items go into a list set up with 2, and a
  // number and a text are accepted beside the solid.
  list->Init(2, cad::kListSolids);
  list->Add(3.5);
  list->Add(std::string("text"));
  list->Add(cad::ObjectPtr(solid));
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(std::get<double>(list->Item(1)), 3.5);
  EXPECT_EQ(std::get<std::string>(list->Item(2)), "text");
  // The solid that comes back is compared by tag, since it need not be the same proxy object as
  // the one put in.
  auto back = list->ItemAs<cad::Solid>(3);
  EXPECT_EQ(back->Tag(), solid->Tag());

  // Style changes reach the drawing.
  std::int16_t layer = 0;
  // This is a separate CadSystem object, yet its layer can be used for the solid, because layers
  // belong to the drawing.
  Make<cad::CadSystem>(names::kCadSystem)->CreateLayer("EJECTION", layer);
  back->Fetch();
  back->Style()->SetLayer(layer);
  back->Commit();
  // The layer was set and committed through back. Fetching through the other proxy and finding it
  // there shows that the change went through the host.
  solid->Fetch();
  EXPECT_EQ(solid->Style()->IsOnLayer(layer), 1);
}

// Uses members by name on the definition of a point work plane. Get must overwrite the zeros
// passed in, which shows that arguments travel back to the caller as well.
TEST_F(ProxyTest, ByNameMembersWriteBackTheirArguments) {
  auto plane = Make<cad::WorkPlane>(names::kWorkPlane);
  plane->SetKind(cad::kWorkPlanePoint);
  auto definition = plane->Definition();
  std::vector<cad::Variant> put{1.0, 2.0, 3.0};
  definition->Invoke("Put", put);
  std::vector<cad::Variant> got{0.0, 0.0, 0.0};
  definition->Invoke("Get", got);
  EXPECT_EQ(std::get<double>(got[0]), 1.0);
  EXPECT_EQ(std::get<double>(got[2]), 3.0);
  auto point = cad::AsObject(definition->GetProperty("Point"));
  EXPECT_EQ(cad::AsDouble(point->GetProperty("Z")), 3.0);
  // Member names are matched without regard to case here: "x" reaches the same coordinate that Get
  // returns first.
  point->SetProperty("x", 7.0);
  auto other = Make<cad::WorkPlane>(names::kWorkPlane);
  // Copies the changed point into a second plane; reading 7 from that plane's definition confirms
  // that SetProperty altered the host's object.
  other->SetFrom(*point);
  std::vector<cad::Variant> copied{0.0, 0.0, 0.0};
  other->Definition()->Invoke("Get", copied);
  EXPECT_EQ(std::get<double>(copied[0]), 7.0);
}

// Failures of calls made through a proxy arrive as DispatchError, while a direct Call on the
// connection throws RemoteError.
TEST_F(ProxyTest, FailuresReachTheCallerAsExceptions) {
  auto list = Make<cad::CadList>(names::kCadList);
  list->Init(1, cad::kListNumbers);
  EXPECT_THROW(list->Item(5), cad::DispatchError);
  EXPECT_THROW(list->GetProperty("NoSuchMember"), cad::DispatchError);

  // An object that exists only in the client. The host has no reference for it, so it cannot be
  // passed as an argument and Add must throw.
  class Local : public cad::Object {
    std::string_view ClassName() const override { return "Local"; }
  };
  EXPECT_THROW(list->Add(cad::ObjectPtr(std::make_shared<Local>())), cad::DispatchError);
  EXPECT_THROW(connection.Call("Korvex.Create", {{"class", "Korvex.Nothing"}}),
               com::proxy::RemoteError);
}

}  // namespace
}  // namespace korvex::test
