// Reading the configurator's choices from the plug-in's folder, and the catalogue as the API
// gives it.
#include "korvex/web/catalogue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/dao/dao.h"

namespace korvex::web {
namespace {

namespace fs = std::filesystem;

// The plate dialogs of each mould type, as the plug-in's build sequence runs them, with the
// entries its plate dialog preselects for each step.
std::vector<MouldType> MouldTypes() {
  // The last three numbers are indices into the combo box texts, not message numbers: step(10,
  // "K20_LINK", "12241K2F.bmp", 0, 1, 2) preselects messages 510, 551 and 602.
  auto step = [](int number, const char* table, const char* picture, int description, int material,
                 int treatment) {
    return PlateStep{number, table, picture, description, material, treatment};
  };
  // The order of the list is the order of the dialogs, not of the step numbers: step 70 comes
  // before step 60 here and must stay there.
  MouldType one{
      1,
      "M12241.bmp",
      {step(10, "K20_LINK", "12241K2F.bmp", 0, 1, 2), step(20, "K10_LINK", "12241K1F.bmp", 1, 0, 3),
       step(30, "K20_LINK", "12241K2M.bmp", 2, 2, 2), step(40, "K40_LINK", "12241K4M.bmp", 4, 0, 3),
       step(50, "K10_LINK", "12241K1M.bmp", 3, 0, 3), step(70, "K70_LINK", "12241K7M.bmp", 5, 0, 3),
       step(60, "K60_LINK", "12241K6M.bmp", 6, 0, 3)}};
  // Types 2 and 3 run the same six dialogs and differ only in their number and chooser picture, so
  // a change to this list changes both.
  const std::vector<PlateStep> twoAndThree{
      step(10, "K20_LINK", "2241SK2F.bmp", 0, 1, 2), step(30, "K20_LINK", "2241SK2M.bmp", 2, 2, 2),
      step(40, "K40_LINK", "2241SK4M.bmp", 4, 0, 3), step(80, "K16_LINK", "2241SK1M.bmp", 3, 0, 3),
      step(70, "K70_LINK", "2241SK7M.bmp", 5, 0, 3), step(60, "K60_LINK", "2241SK6M.bmp", 6, 0, 3)};
  return {one, MouldType{2, "M2241S.bmp", twoAndThree}, MouldType{3, "M2241L.bmp", twoAndThree}};
}

// The message numbers of the plate dialog's combo boxes and of the captions the page shows.
constexpr int kFirstDescription = 510, kDescriptions = 7;
// An entry's message number is the first number plus its index, so the materials are messages 550
// to 553. The indices in MouldTypes() must stay below these counts, or the at() calls in
// PlateName() and ToJson() throw std::out_of_range.
constexpr int kFirstMaterial = 550, kMaterials = 4;
constexpr int kFirstTreatment = 600, kTreatments = 4;
struct Caption {
  const char* key;
  int message;
};
// Load() does not insist on these messages: a missing one reaches the page as an empty caption,
// whereas a missing combo box text stops the load.
constexpr Caption kCaptions[] = {{"title", 58},         {"centreX", 500},     {"centreY", 501},
                                 {"injectionGap", 502}, {"ejectionGap", 503}, {"thickness", 504},
                                 {"description", 505},  {"material", 506},    {"treatment", 507}};

// Messages.txt: "number,text" lines; a line holding an apostrophe is a comment.
std::map<int, std::string> ReadMessages(const fs::path& file) {
  // Binary mode leaves the line ends as stored, so the carriage return of a Windows file is
  // removed by hand below.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the message file " + file.string());
  std::map<int, std::string> messages;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first comma separates, so the text may hold more of them: "12,a, b" gives message
    // 12 the text "a, b".
    const std::size_t comma = line.find(',');
    if (line.find('\'') != std::string::npos || comma == std::string::npos) continue;
    // std::from_chars does not skip leading spaces, so they are passed over first.
    std::size_t first = 0;
    while (first < comma && line[first] == ' ') ++first;
    int number = 0;
    const auto [end, ec] = std::from_chars(line.data() + first, line.data() + comma, number);
    // The digits must reach right up to the comma: "12x,text" is ignored without an error. When a
    // number occurs twice, the later line wins.
    if (ec == std::errc() && end == line.data() + comma) messages[number] = line.substr(comma + 1);
  }
  return messages;
}

// Every row of a table as rows[field][row].
dao::Rows ReadTable(dao::Database& db, const std::string& table) {
  auto rs = db.OpenRecordset(table, dao::kSnapshot);
  // An empty table still gives one empty column per field, so callers can check the number of
  // fields by size() before they look at rows.
  if (rs->RecordCount() < 1) return dao::Rows(rs->FieldNames().size());
  // DAO counts only the records visited so far; going to the last one makes RecordCount() the full
  // number. GetRows() reads on from the current record, hence the way back to the first.
  rs->MoveLast();
  const int n = rs->RecordCount();
  rs->MoveFirst();
  return rs->GetRows(n);
}

// Returns the texts of messages first to first + count - 1, so that a text's index is its entry in
// the combo box. A gap throws, because leaving it out would shift every later entry.
std::vector<std::string> MessageRange(const std::map<int, std::string>& messages, int first,
                                      int count, const fs::path& file) {
  std::vector<std::string> texts;
  for (int n = first; n < first + count; ++n) {
    auto it = messages.find(n);
    if (it == messages.end())
      throw std::runtime_error(file.string() + ": message " + std::to_string(n) + " is missing");
    texts.push_back(it->second);
  }
  return texts;
}

}  // namespace

// The types come first because the pictures to check and the link tables to read are both
// collected from their steps. Nothing is returned half filled: any failure leaves by exception.
Catalogue Catalogue::Load(const fs::path& pluginFolder) {
  Catalogue c;
  c.types_ = MouldTypes();
  const fs::path messageFile = pluginFolder / "Messages.txt";
  c.messages_ = ReadMessages(messageFile);
  c.texts_.descriptions = MessageRange(c.messages_, kFirstDescription, kDescriptions, messageFile);
  c.texts_.materials = MessageRange(c.messages_, kFirstMaterial, kMaterials, messageFile);
  c.texts_.treatments = MessageRange(c.messages_, kFirstTreatment, kTreatments, messageFile);

  // Keyed by file name, the same name the picture URLs in ToJson() end with.
  for (const MouldType& type : c.types_) {
    c.pictures_[type.picture] = pluginFolder / "icon" / type.picture;
    for (const PlateStep& step : type.steps)
      c.pictures_[step.picture] = pluginFolder / "icon" / step.picture;
  }
  for (const auto& [name, file] : c.pictures_)
    if (!fs::is_regular_file(file)) throw std::runtime_error("missing picture " + file.string());

  // Database errors leave as std::runtime_error, so callers need not know the dao types.
  try {
    auto db =
        dao::DBEngine.Workspaces(0).OpenDatabase((pluginFolder / "DB" / "Hasco.mdb").string());
    const dao::Rows mould = ReadTable(*db, "Mould");
    // Fields are taken by position: 0 is the code, 1 and 2 are the x and y sizes. Fewer than three
    // fields or no rows at all is refused.
    if (mould.size() < 3 || mould[0].empty())
      throw std::runtime_error(db->Name() + ": table Mould lists no sizes");
    for (std::size_t row = 0; row < mould[0].size(); ++row) {
      MouldSize size;
      size.code = dao::ToText(mould[0][row]);
      size.sizeX = dao::ToDouble(mould[1][row]);
      size.sizeY = dao::ToDouble(mould[2][row]);
      c.sizes_.push_back(std::move(size));
    }
    // Several steps share a link table, K20_LINK serving steps 10 and 30 for instance; the set
    // makes each table be read once.
    std::set<std::string> tables;
    for (const MouldType& type : c.types_)
      for (const PlateStep& step : type.steps) tables.insert(step.linkTable);
    for (const std::string& table : tables) {
      const dao::Rows rows = ReadTable(*db, table);
      // In a link table field 0 is the size code and field 1 the thickness.
      if (rows.size() < 2)
        throw std::runtime_error(db->Name() + ": table " + table + " has no thickness field");
      for (MouldSize& size : c.sizes_) {
        // The [] creates the list even when no row matches, so every size has an entry for every
        // link table, though it may be empty.
        std::vector<double>& list = size.thicknesses[table];
        for (std::size_t row = 0; row < rows[0].size(); ++row)
          if (dao::ToText(rows[0][row]) == size.code) list.push_back(dao::ToDouble(rows[1][row]));
        std::stable_sort(list.begin(), list.end());
      }
    }
  } catch (const dao::Error& e) {
    throw std::runtime_error(std::string("catalogue: ") + e.what());
  }
  return c;
}

// The pointer leads into types_ and must not outlive the catalogue; an unknown number gives
// nullptr.
const MouldType* Catalogue::FindType(int number) const {
  for (const MouldType& t : types_)
    if (t.number == number) return &t;
  return nullptr;
}

// The code must match exactly; if the table lists one twice, the first row is found.
const MouldSize* Catalogue::FindSize(const std::string& code) const {
  for (const MouldSize& s : sizes_)
    if (s.code == code) return &s;
  return nullptr;
}

// A reference is returned, so the empty text for an unknown number has to be a static that
// outlives the call.
const std::string& Catalogue::Message(int number) const {
  static const std::string none;
  auto it = messages_.find(number);
  return it == messages_.end() ? none : it->second;
}

const std::string& Catalogue::PlateName(const PlateStep& step) const {
  return texts_.descriptions.at(static_cast<std::size_t>(step.description));
}

// The ordered JSON type keeps the keys in the order they are added here, rather than sorting them
// by name.
nlohmann::ordered_json Catalogue::ToJson() const {
  using json = nlohmann::ordered_json;
  // Made an object explicitly, since a default json value is null and would be written so if
  // nothing were added.
  json captions = json::object();
  for (const Caption& caption : kCaptions) captions[caption.key] = Message(caption.message);
  json types = json::array();
  for (const MouldType& t : types_) {
    json plates = json::array();
    for (const PlateStep& s : t.steps)
      plates.push_back({{"step", s.step},
                        {"name", PlateName(s)},
                        {"table", s.linkTable},
                        {"picture", "/api/pictures/" + s.picture},
                        {"defaults",
                         {{"description", texts_.descriptions.at(std::size_t(s.description))},
                          {"material", texts_.materials.at(std::size_t(s.material))},
                          {"treatment", texts_.treatments.at(std::size_t(s.treatment))}}}});
    types.push_back(
        {{"type", t.number}, {"picture", "/api/pictures/" + t.picture}, {"plates", plates}});
  }
  json sizes = json::array();
  for (const MouldSize& s : sizes_) {
    json thicknesses = json::object();
    for (const auto& [table, list] : s.thicknesses) thicknesses[table] = list;
    sizes.push_back(
        {{"code", s.code}, {"x", s.sizeX}, {"y", s.sizeY}, {"thicknesses", thicknesses}});
  }
  // The limits go out with the choices, so a client can learn the largest position and gap without
  // a copy of its own.
  return {{"captions", captions},
          {"types", types},
          {"sizes", sizes},
          {"texts",
           {{"descriptions", texts_.descriptions},
            {"materials", texts_.materials},
            {"treatments", texts_.treatments}}},
          {"limits", {{"position", kMaxPosition}, {"gap", kMaxGap}}}};
}

}  // namespace korvex::web
