// The least-work program the whole headless job is measured against: it reads the recipes of a
// mould's solids (written by mould_recipes), makes each solid with the least work and writes them
// as plain STEP (no colours, names, layers or product structure), in one thread. Its wall time,
// process start included, is what a program that only makes this geometry and one file needs;
// it prints "geometry N ms, STEP N ms".
//
//   least_work_mould RECIPES.json OUT.step
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <chrono>
#include <cstdio>
#include <exception>

#include "least_work.h"
#include "recipe_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: least_work_mould RECIPES.json OUT.step\n");
    return 2;
  }
  try {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    const std::vector<korvex::RecipePtr> recipes = bench::ReadRecipes(argv[1]);
    const auto start = std::chrono::steady_clock::now();
    for (const korvex::RecipePtr& r : recipes) builder.Add(all, bench::LeastWork(*r));
    const auto made = std::chrono::steady_clock::now();
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    Interface_Static::SetCVal("write.step.unit", "MM");
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    if (writer.Transfer(all, STEPControl_AsIs) != IFSelect_RetDone ||
        writer.Write(argv[2]) != IFSelect_RetDone) {
      std::fprintf(stderr, "%s: cannot write the STEP file\n", argv[2]);
      return 1;
    }
    using Ms = std::chrono::duration<double, std::milli>;
    std::printf("geometry %.0f ms, STEP %.0f ms\n", Ms(made - start).count(),
                Ms(std::chrono::steady_clock::now() - made).count());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
