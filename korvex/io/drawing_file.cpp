// The host's own drawing file (.kxd): one JSON document holding the layers, the tag counter and
// per solid its tag, layer, colour, attribute records and its shape as OCCT BRep text. See
// docs/host-file-format.md.
#include <BRepTools.hxx>
#include <TopoDS_Shape.hxx>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "korvex/host/document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/json_integer.h"
#include "korvex/io/record_json.h"
#include "korvex/io/shape_text.h"
#include "korvex/io/text_check.h"

namespace korvex {
namespace {

// Writes a drawing to one JSON document and rebuilds it with every reference checked. Saving first
// finishes the waiting cuts, then stores each shape as text beside a check value computed from
// that text. Loading goes in order of dependence: header, layers, solids (which name layers), tag
// counter, run records (which name solids). Damage to the first four abandons the load with an
// error naming the file, while an unreadable run record is only noted among the load problems.
constexpr const char* kFormatName = "korvex-drawing";
// Version 2 added the run records; files of version 1 load with none.
constexpr int kFormatVersion = 2;

std::string ShapeText(const TopoDS_Shape& shape) {
  std::ostringstream out;
  // The two false arguments leave out triangles and normals, so a shape that has been meshed for
  // export does not make the file larger.
  BRepTools::Write(shape, out, false, false, TopTools_FormatVersion_CURRENT);
  return out.str();
}

nlohmann::json RunToJson(const RunRecord& run) {
  return {{"plugin", run.plugin},
          {"menu", run.menu},
          {"tags", run.tags},
          {"transcript", run.transcript}};
}

// A run record is an addition to the solids: one that cannot be read is reported and left out,
// and the solids load as they are. A record must name solids of the file that no earlier record
// claims.
std::optional<RunRecord> RunFromJson(const nlohmann::json& j, const Document& doc,
                                     std::set<int>& claimed, std::string& why) {
  try {
    RunRecord run;
    run.plugin = j.at("plugin").get<std::string>();
    run.menu = JsonInteger<int>(j.at("menu"), "menu");
    run.transcript = j.at("transcript").get<std::string>();
    for (const auto& t : j.at("tags")) {
      const int tag = JsonInteger<int>(t, "tag");
      // Checks against the solids already loaded and the tags of earlier records. If the first run
      // has 3 and 4, a second run with 4 and 5 is refused as a whole.
      if (!doc.FindSolid(tag) || claimed.count(tag))
        throw std::out_of_range("solid " + std::to_string(tag) +
                                " is not in the file or is another run's");
      run.tags.push_back(tag);
    }
    if (run.plugin.empty() || run.tags.empty()) throw std::out_of_range("no plug-in or no solid");
    // Claimed only after every check has passed, so a refused record holds no tags: in the case
    // above, 5 stays free for a later run.
    claimed.insert(run.tags.begin(), run.tags.end());
    return run;
  } catch (const std::exception& e) {  // the JSON library's errors too
    why = e.what();
  }
  return std::nullopt;
}

// Throws a runtime_error on purpose: the catch clauses at the end of Load take only JSON errors
// and out_of_range, so this message passes them without being wrapped a second time.
[[noreturn]] void Damaged(const std::filesystem::path& file, const std::string& why) {
  throw std::runtime_error(file.string() + ": not a readable Korvex drawing (" + why + ")");
}

}  // namespace

void Document::Save(const std::filesystem::path& file) const {
  // Reading the shapes finishes any cuts still waiting on them; one that fails is this save's
  // error, named by the file.
  try {
    FinishPendingWork();
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": cannot save the drawing: " + e.what());
  }
  nlohmann::json j;
  j["format"] = kFormatName;
  j["version"] = kFormatVersion;
  j["units"] = "m";
  // Saved separately because it may lie beyond the largest tag in use; without it, tags given to
  // solids since removed could be handed out again.
  j["nextTag"] = nextTag_;
  j["layers"] = nlohmann::json::array();
  for (const Layer& l : layers_)
    j["layers"].push_back({{"index", l.index}, {"name", l.name}, {"state", l.state}});
  j["solids"] = nlohmann::json::array();
  for (const auto& [tag, solid] : solids_) {
    nlohmann::json s;
    s["tag"] = tag;
    s["layer"] = solid->layer;
    s["colour"] = solid->colour;
    s["records"] = nlohmann::json::array();
    for (const auto& r : solid->records) s["records"].push_back(RecordToJson(r));
    s["brep"] = ShapeText(solid->shape);
    // Computed from the string already stored in the object, by reference, which spares a copy of
    // what may be a long text.
    s["brepCheck"] = TextCheck(s["brep"].get_ref<const std::string&>());
    j["solids"].push_back(std::move(s));
  }
  j["runs"] = nlohmann::json::array();
  for (const RunRecord& run : runs_) j["runs"].push_back(RunToJson(run));
  // Text that is not valid UTF-8 is written with replacement characters, where the default handler
  // would throw and the drawing could not be saved.
  WriteFileAtomically(file, j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

// Fills a new document and returns it only at the end, so a caller gets either a complete drawing
// or an exception.
std::shared_ptr<Document> Document::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the drawing");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    Damaged(file, std::string("not JSON: ") + e.what());
  }
  auto doc = std::make_shared<Document>();
  try {
    // The object test must come first, because value() throws on any other kind of JSON. A header
    // of the wrong type throws too and is reported by the catch below.
    if (!j.is_object() || j.value("format", "") != kFormatName) Damaged(file, "no drawing header");
    const int version = JsonInteger<int>(j.at("version"), "version");
    // Names the two readable versions one by one: raising kFormatVersion to 3 would shut out files
    // of version 2 unless this test is extended.
    if (version != 1 && version != kFormatVersion)
      Damaged(file, "format version " + j.at("version").dump() + " is not supported");
    if (j.at("units").get<std::string>() != "m")
      Damaged(file, "units " + j.at("units").dump() + " are not metres");
    for (const auto& l : j.at("layers")) {
      Layer layer{JsonInteger<std::int16_t>(l.at("index"), "layer index"),
                  l.at("name").get<std::string>(), JsonInteger<int>(l.at("state"), "layer state")};
      if (layer.state != 0 && layer.state != -1)
        Damaged(file, "layer " + std::to_string(layer.index) + " has the state " +
                          std::to_string(layer.state) + " (only -1 or 0)");
      // Both the index and the name must be new, since layers are looked up by either.
      if (doc->FindLayer(layer.index) || doc->FindLayer(std::string_view(layer.name)))
        Damaged(file,
                "layer " + std::to_string(layer.index) + " \"" + layer.name + "\" is not unique");
      doc->layers_.push_back(std::move(layer));
    }
    // A drawing has a layer 0 even if its file lists none. It is added before the solids are read,
    // or those on layer 0 would be refused below.
    if (!doc->FindLayer(std::int16_t{0}))
      doc->layers_.insert(doc->layers_.begin(), Layer{0, "0", 0});
    int maxTag = 0;
    for (const auto& s : j.at("solids")) {
      auto solid = std::make_shared<SolidEntity>();
      solid->tag = JsonInteger<int>(s.at("tag"), "solid tag");
      // The largest int is never a tag: it is where the tag counter of a full drawing stops.
      if (solid->tag <= 0 || solid->tag == INT_MAX || doc->solids_.count(solid->tag))
        Damaged(file, "solid tag " + std::to_string(solid->tag) +
                          " is not unique or not from 1 to " + std::to_string(INT_MAX - 1));
      solid->layer = JsonInteger<std::int16_t>(s.at("layer"), "solid layer");
      if (!doc->FindLayer(solid->layer))
        Damaged(file, "solid " + std::to_string(solid->tag) + " is on layer " +
                          std::to_string(solid->layer) + ", which the drawing does not have");
      solid->colour = JsonInteger<int>(s.at("colour"), "solid colour");
      for (const auto& r : s.at("records")) solid->records.push_back(RecordFromJson(r));
      const std::string& brep = s.at("brep").get_ref<const std::string&>();
      // Compared before the text is parsed, so altered text is reported as such and never reaches
      // the shape reader.
      if (s.at("brepCheck").get<std::string>() != TextCheck(brep))
        Damaged(file, "the shape of solid " + std::to_string(solid->tag) +
                          " does not match its check value (the file was changed or damaged)");
      try {
        solid->shape = ReadSolidText(brep);
      } catch (const std::runtime_error& e) {
        Damaged(file, "solid " + std::to_string(solid->tag) + ": " + e.what());
      }
      // Has to come before the next line, which moves the solid into the map and leaves this
      // pointer empty.
      maxTag = std::max(maxTag, solid->tag);
      doc->solids_[solid->tag] = std::move(solid);
    }
    // The counter must lie above every tag in use. With 7 as the largest tag, a stored 12 is kept
    // and a stored 3 becomes 8. The addition cannot overflow, as INT_MAX was refused as a tag
    // above.
    doc->nextTag_ = std::max(JsonInteger<int>(j.at("nextTag"), "nextTag"), maxTag + 1);
    if (version >= 2 && j.contains("runs")) {
      const nlohmann::json& runs = j.at("runs");
      std::set<int> claimed;
      // The array test in the condition keeps the loop from running over an object or a plain
      // value, which is reported once after it. Records are numbered from 1 in the messages.
      for (std::size_t i = 0; runs.is_array() && i < runs.size(); ++i) {
        std::string why;
        if (auto run = RunFromJson(runs[i], *doc, claimed, why))
          doc->runs_.push_back(std::move(*run));
        else
          doc->loadProblems_.push_back(file.string() + ": run record " + std::to_string(i + 1) +
                                       " is unreadable and was left out (" + why + ")");
      }
      if (!runs.is_array())
        doc->loadProblems_.push_back(file.string() + ": the run records are unreadable");
    }
  } catch (const nlohmann::json::exception& e) {
    // Gathers the absent keys and wrong types from all the reads above, which is why they use at()
    // and get() without checks of their own.
    Damaged(file, e.what());
  } catch (const std::out_of_range& e) {
    Damaged(file, e.what());
  }
  return doc;
}

}  // namespace korvex
