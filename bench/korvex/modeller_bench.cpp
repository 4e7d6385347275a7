// What a mould build spends its time on: holes cut into a plate one by one, the crossing query
// over a stack of holed plates (warm, as the host keeps it, and cold for comparison), and a
// stepped pin united from five primitives. Each runs five repetitions and reports the median.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cad/cad.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "platform/com/class_table.h"

namespace {

// Sizes in this file are written in millimetres and multiplied by this before they reach the
// modeller, so 446 is passed as 0.446.
constexpr double kMm = 1e-3;

// One drawing with the modeller that works on it and the two directions shared by the shapes. The
// constructor installs the host classes for the document before its first com::Create, and x and z
// are passed by reference into each primitive, so they must stay set.
struct Host {
  Host() : doc(korvex::Document::Create()) {
    korvex::InstallHostClasses(doc);
    modeller = com::Create<cad::SolidModeller>(cad::classes::kSolidModeller);
    x = Vector(1, 0, 0);
    z = Vector(0, 0, 1);
  }
  static std::shared_ptr<cad::CadVector> Vector(double a, double b, double c) {
    auto v = com::Create<cad::CadVector>(cad::classes::kCadVector);
    v->Set(a, b, c);
    return v;
  }
  // Takes millimetres and scales them, unlike Vector, which passes its components on unscaled
  // because they are directions.
  static std::shared_ptr<cad::CadPoint> Point(double a, double b, double c) {
    auto p = com::Create<cad::CadPoint>(cad::classes::kCadPoint);
    p->Set(a * kMm, b * kMm, c * kMm);
    return p;
  }
  static std::shared_ptr<cad::CadList> List(int kind) {
    auto l = com::Create<cad::CadList>(cad::classes::kCadList);
    l->Init(1, kind);
    return l;
  }
  std::shared_ptr<cad::Solid> Plate(double z0, double thickness) {
    modeller->CreateBox(446 * kMm, 496 * kMm, thickness * kMm, *Point(0, 0, z0), *x, *z);
    return modeller->LastSolid();
  }
  // The 28 hole positions: a 7 x 4 grid inside the plate.
  static std::pair<double, double> HoleAt(int i) {
    // Column is i % 7 and row is i / 7: hole 0 lies at (-180, -150) and hole 27 (column 6, row 3)
    // at (180, 150), so the grid is symmetric about the origin.
    return {-180.0 + 60.0 * (i % 7), -150.0 + 100.0 * (i / 7)};
  }
  // Each tool starts 10 mm below the plate and is 20 mm longer than its thickness: for a 46 mm
  // plate at 0 it runs from -10 to 56. It sticks out at both ends, so no end face of a tool
  // coincides with a face of the plate.
  void CutHoles(cad::Solid& plate, double z0, double thickness) {
    for (int i = 0; i < 28; ++i) {
      const auto [hx, hy] = HoleAt(i);
      modeller->CreateCylinder(6 * kMm, (thickness + 20) * kMm, *Point(hx, hy, z0 - 10), *x, *z);
      auto tools = List(cad::kListSolids);
      tools->Add(cad::ObjectPtr(modeller->LastSolid()));
      // One Subtract per hole, with a list of one tool, gives 28 separate cuts instead of a single
      // cut with 28 tools.
      modeller->Subtract(plate, *tools);
    }
  }

  std::shared_ptr<korvex::Document> doc;
  std::shared_ptr<cad::SolidModeller> modeller;
  std::shared_ptr<cad::CadVector> x, z;
};

void BM_PlateWith28HolesCutOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    // A new drawing per iteration, so that no solids carry over; making it and the plate is part
    // of the measured time.
    Host host;
    auto plate = host.Plate(0, 46);
    host.CutHoles(*plate, 0, 46);
    // Cuts wait on their target until its shape is read; the benchmark measures the cutting.
    host.doc->FinishPendingWork();
    if (host.modeller->Status() != 0) state.SkipWithError("a cut failed");
  }
}

// Six holed plates stacked, and an axis between the holes from above.
void CrossingQuery(benchmark::State& state, bool warm) {
  Host host;
  double level = 0;
  for (double t : {27.0, 36.0, 46.0, 56.0, 27.0, 36.0}) {
    auto plate = host.Plate(level, t);
    host.CutHoles(*plate, level, t);
    // Each plate starts where the last one ended; after the sixth, level is 228 mm.
    level += t;
  }
  auto axis = com::Create<cad::WorkPlane>(cad::classes::kWorkPlane);
  axis->SetKind(cad::kWorkPlanePlane);
  auto def = axis->Definition();
  // The axis starts 10 mm above the stack, at 238 mm, and points down. Its x of -150 is midway
  // between the columns at -180 and -120, its y of -100 midway between the rows at -150 and -50,
  // so it misses the holes.
  std::vector<cad::Variant> at{-150 * kMm, -100 * kMm, (level + 10) * kMm};
  def->Invoke("Put", at);
  def->SetProperty("cz", -1.0);
  auto entities = host.List(cad::kListEntities);
  entities->Add(cad::ObjectPtr(axis));
  host.modeller->LoadAllSolids();
  auto solids = host.modeller->Solids();
  auto op = com::Create<cad::GeomOperation>(cad::classes::kGeomOperation);
  op->SetInputEntities(*entities);
  op->SetInputSolids(*solids);
  op->SetCode(cad::kOpAxisCrossings);
  op->Execute();  // the first query prepares the intersectors
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      // Dropping the caches outside the timed part makes the next Execute pay for preparing them
      // again.
      for (const auto& s : host.doc->Solids()) s->rayCache.reset();
      state.ResumeTiming();
    }
    op->Execute();
    // Six plates, each entered and left once, give 12 crossings.
    if (op->Results()->Count() != 12) state.SkipWithError("expected 12 crossings");
  }
}
void BM_CrossingsOverHoledStackWarm(benchmark::State& state) {
  CrossingQuery(state, true);
}
void BM_CrossingsOverHoledStackCold(benchmark::State& state) {
  CrossingQuery(state, false);
}

void BM_FivePrimitiveUnion(benchmark::State& state) {
  // This drawing outlives the iterations, unlike the one in the plate benchmark.
  Host host;
  for (auto _ : state) {
    auto parts = host.List(cad::kListSolids);
    double z0 = 0;
    const double radii[] = {12, 8, 7.5, 6, 5};
    const double lengths[] = {8, 30, 40, 25, 10};
    // The four cylinders stand end to end, starting at 0, 8, 38 and 78 mm; the last radius and
    // length belong to the cone, which starts at 103 mm.
    for (int i = 0; i < 4; ++i) {
      host.modeller->CreateCylinder(radii[i] * kMm, lengths[i] * kMm, *host.Point(0, 0, z0),
                                    *host.x, *host.z);
      parts->Add(cad::ObjectPtr(host.modeller->LastSolid()));
      z0 += lengths[i];
    }
    // Over its 10 mm the cone's radius changes by 10 * tan(pi / 8), about 4.1 mm, less than its 5
    // mm start radius, so it does not close to a point.
    host.modeller->CreateCone(radii[4] * kMm, lengths[4] * kMm, -M_PI / 8, *host.Point(0, 0, z0),
                              *host.x, *host.z);
    parts->Add(cad::ObjectPtr(host.modeller->LastSolid()));
    host.modeller->Unite(*parts);
    if (host.modeller->Status() != 0) state.SkipWithError("the union failed");
    auto united = host.modeller->LastSolid();
    // Without this the drawing would gain a united solid each iteration and later ones would run
    // on a larger drawing.
    host.modeller->Delete(*united);
  }
}

constexpr int kRepetitions = 5;
BENCHMARK(BM_PlateWith28HolesCutOneByOne)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CrossingsOverHoledStackWarm)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CrossingsOverHoledStackCold)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FivePrimitiveUnion)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
