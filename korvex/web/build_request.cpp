// Reading and checking a build request, its normal form and its answers script.
#include "korvex/web/build_request.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/forms/scripted/script.h"

namespace korvex::web {
namespace {

using json = nlohmann::json;

// Request text quoted back in a reason, cut short so that a reason stays a line.
std::string Shown(const std::string& text) {
  // A text of 41 characters shows its first 40 and "..."; one of exactly 40 is shown whole.
  constexpr std::size_t kMax = 40;
  return "\"" + (text.size() > kMax ? text.substr(0, kMax) + "..." : text) + "\"";
}

// The shortest fixed-point form, "." as separator.
std::string NumberText(double value) {
  // Without a precision, to_chars writes the fewest digits that read back as the same double,
  // whatever the locale: 246 gives "246" and 12.5 gives "12.5". Negative zero is turned into 0
  // first, or it would print as "-0". Fixed notation of a huge value such as 1e300 does not fit
  // the buffer and throws, so callers pass numbers of ordinary size.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value,
                                       std::chars_format::fixed);
  if (ec != std::errc()) throw std::logic_error("NumberText: no room for a number");
  return std::string(buffer, end);
}

std::string ChoiceList(const std::vector<double>& values) {
  std::string text;
  for (double v : values) text += (text.empty() ? "" : ", ") + NumberText(v);
  return text;
}

std::string ChoiceList(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& t : texts) text += (text.empty() ? "\"" : ", \"") + t + "\"";
  return text;
}

// A misspelt field is refused here; otherwise it would be ignored and the default built in its
// place. `where` is put straight in front of the message and so brings its own ": ".
void OnlyFields(const json& object, std::initializer_list<const char*> names,
                const std::string& where) {
  for (const auto& item : object.items())
    if (std::find_if(names.begin(), names.end(), [&](const char* n) { return item.key() == n; }) ==
        names.end())
      throw RequestError(where + "unknown field " + Shown(item.key()));
}

// A missing field means 0 and skips the checks, so 0 has to be a valid value for each caller's
// range. Both limits are allowed, and they are tested on the value as sent, before rounding. A
// JSON null is present but not a number, so it is refused.
double Number(const json& object, const char* name, double low, double high,
              const std::string& what) {
  auto it = object.find(name);
  if (it == object.end()) return 0;
  if (!it->is_number()) throw RequestError(what + " must be a number of millimetres");
  const double value = it->get<double>();
  if (!std::isfinite(value) || value < low || value > high)
    throw RequestError(what + " = " + it->dump() + " mm is outside " + NumberText(low) + " to " +
                       NumberText(high) + " mm");
  // Micrometres are as fine as a mould base is made; the normal form keeps no more.
  const double rounded = std::round(value * 1000) / 1000;
  // Rounding -0.0004 gives negative zero, which would be written differently from 0 and give one
  // position two normal forms.
  return rounded == 0 ? 0.0 : rounded;
}

// A missing object reads as an empty one, so its numbers all become 0. The empty object is static
// because a reference to it is returned; otherwise the reference points into `parent`, which must
// outlive it.
const json& Object(const json& parent, const char* name) {
  static const json empty = json::object();
  auto it = parent.find(name);
  if (it == parent.end()) return empty;
  if (!it->is_object()) throw RequestError(std::string(name) + " must be an object");
  return *it;
}

// The match is exact, including case and spaces. The proposal is returned as it is when the field
// is missing, without a look at the choices.
std::string Text(const json& plate, const char* name, const std::string& proposed,
                 const std::vector<std::string>& choices, const std::string& where) {
  auto it = plate.find(name);
  if (it == plate.end()) return proposed;
  if (!it->is_string()) throw RequestError(where + name + " must be a text");
  const std::string text = it->get<std::string>();
  if (std::find(choices.begin(), choices.end(), text) == choices.end())
    throw RequestError(where + name + " " + Shown(text) + " is not offered; the choices are " +
                       ChoiceList(choices));
  return text;
}

}  // namespace

BuildRequest ParseBuildRequest(std::string_view body, const Catalogue& catalogue) {
  // Checked before parsing, so an oversized body costs no parsing work.
  if (body.size() > kMaxRequestBytes)
    throw RequestError("the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes");
  json j;
  try {
    j = json::parse(body);
  } catch (const json::parse_error& e) {
    throw RequestError("the request is not JSON (at byte " + std::to_string(e.byte) + ")");
  }
  if (!j.is_object()) throw RequestError("the request must be a JSON object");
  OnlyFields(j, {"type", "size", "position", "gaps", "plates"}, "");

  BuildRequest r;
  auto type = j.find("type");
  if (type == j.end()) throw RequestError("the mould type is missing");
  // A type that is not a number counts as 0. The value is tested for being whole and small before
  // the cast, because converting a double outside the range of int is undefined. So 2 and 2.0 both
  // mean type 2, while 2.5 is refused.
  const double typeNumber = type->is_number() ? type->get<double>() : 0;
  const MouldType* mouldType = typeNumber == std::floor(typeNumber) && std::abs(typeNumber) < 10
                                   ? catalogue.FindType(static_cast<int>(typeNumber))
                                   : nullptr;
  if (!mouldType) throw RequestError("the mould type must be 1, 2 or 3");
  r.type = mouldType->number;

  auto size = j.find("size");
  if (size == j.end()) throw RequestError("the mould size is missing");
  if (!size->is_string()) throw RequestError("the mould size must be a text such as \"246_296\"");
  r.size = size->get<std::string>();
  const MouldSize* mouldSize = catalogue.FindSize(r.size);
  if (!mouldSize) throw RequestError("size " + Shown(r.size) + " is not in the catalogue");

  const json& position = Object(j, "position");
  OnlyFields(position, {"x", "y"}, "position: ");
  r.x = Number(position, "x", -kMaxPosition, kMaxPosition, "position x");
  r.y = Number(position, "y", -kMaxPosition, kMaxPosition, "position y");
  const json& gaps = Object(j, "gaps");
  OnlyFields(gaps, {"injection", "ejection"}, "gaps: ");
  r.injectionGap = Number(gaps, "injection", 0, kMaxGap, "the injection half's gap");
  r.ejectionGap = Number(gaps, "ejection", 0, kMaxGap, "the ejection half's gap");

  // The plates the request settles, by step; the others take what their dialog proposes.
  std::map<int, const json*> given;
  // The map keeps pointers into `j`, so `j` must stay unchanged until the plates have been settled
  // below.
  if (auto plates = j.find("plates"); plates != j.end()) {
    if (!plates->is_array()) throw RequestError("plates must be a list");
    if (plates->size() > mouldType->steps.size())
      throw RequestError("mould type " + std::to_string(r.type) + " has only " +
                         std::to_string(mouldType->steps.size()) + " plates");
    for (const json& plate : *plates) {
      if (!plate.is_object()) throw RequestError("each plate must be an object");
      OnlyFields(plate, {"step", "thickness", "description", "material", "treatment"}, "plate: ");
      // Unlike the type, a step must be written as an integer: 20.0 is refused.
      auto step = plate.find("step");
      if (step == plate.end() || !step->is_number_integer())
        throw RequestError("each plate needs its step number (10, 20, ... 80)");
      const auto number = step->get<std::int64_t>();
      const auto known = std::find_if(mouldType->steps.begin(), mouldType->steps.end(),
                                      [&](const PlateStep& s) { return s.step == number; });
      if (known == mouldType->steps.end())
        throw RequestError("mould type " + std::to_string(r.type) + " has no plate step " +
                           std::to_string(number));
      // emplace leaves an existing entry alone and reports false, which is how a repeated step is
      // noticed.
      if (!given.emplace(known->step, &plate).second)
        throw RequestError("plate step " + std::to_string(number) + " is given twice");
    }
  }

  const TextChoices& texts = catalogue.Texts();
  // The loop follows the catalogue's steps, not the request's list. So r.plates holds one entry
  // for each step of the type, in the catalogue's order, however the request ordered its plates or
  // left some out. AnswersScript relies on that order.
  for (const PlateStep& step : mouldType->steps) {
    const std::string where =
        "plate " + std::to_string(step.step) + " (" + catalogue.PlateName(step) + "): ";
    const std::vector<double>& offered = mouldSize->thicknesses.at(step.linkTable);
    // Has to come before back() below, which is undefined on an empty list.
    if (offered.empty())
      throw RequestError(where + "the catalogue offers no thickness for size " + r.size);
    PlateChoice choice;
    choice.step = step.step;
    choice.thickness = offered.back();  // the dialog proposes the thickest plate
    choice.description = texts.descriptions.at(std::size_t(step.description));
    choice.material = texts.materials.at(std::size_t(step.material));
    choice.treatment = texts.treatments.at(std::size_t(step.treatment));
    if (auto it = given.find(step.step); it != given.end()) {
      const json& plate = *it->second;
      if (auto t = plate.find("thickness"); t != plate.end()) {
        if (!t->is_number())
          throw RequestError(where + "the thickness must be a number of millimetres");
        const double mm = t->get<double>();
        // Compared exactly and without rounding, so 20 and 20.0 both match an offered 20, but
        // 20.0001 does not.
        if (std::find(offered.begin(), offered.end(), mm) == offered.end())
          throw RequestError(where + t->dump() + " mm is not offered for size " + r.size +
                             "; the choices are " + ChoiceList(offered));
        choice.thickness = mm;
      }
      // The proposal set above is passed in and comes back when the field is missing, so a plate
      // may settle just some of its fields.
      choice.description =
          Text(plate, "description", choice.description, texts.descriptions, where);
      choice.material = Text(plate, "material", choice.material, texts.materials, where);
      choice.treatment = Text(plate, "treatment", choice.treatment, texts.treatments, where);
    }
    r.plates.push_back(std::move(choice));
  }
  return r;
}

// ordered_json keeps the fields in the order written here, and ParseBuildRequest has already
// filled in the defaults and rounded the numbers. So a request that leaves a field out and one
// that spells out the proposed value give the same text, as do requests that differ only in field
// order or spacing.
std::string NormalisedJson(const BuildRequest& r) {
  nlohmann::ordered_json plates = nlohmann::ordered_json::array();
  for (const PlateChoice& p : r.plates)
    plates.push_back({{"step", p.step},
                      {"thickness", p.thickness},
                      {"description", p.description},
                      {"material", p.material},
                      {"treatment", p.treatment}});
  const nlohmann::ordered_json j = {
      {"type", r.type},
      {"size", r.size},
      {"position", {{"x", r.x}, {"y", r.y}}},
      {"gaps", {{"injection", r.injectionGap}, {"ejection", r.ejectionGap}}},
      {"plates", plates}};
  return j.dump();
}

// The script answers the dialogs in sequence: the type, the size with its options, then one
// thickness dialog per plate. The order of the lines therefore matters as much as their content.
// Texts and numbers go through Quote.
std::string AnswersScript(const BuildRequest& r) {
  using forms::script::Quote;
  std::ostringstream s;
  s << "# a build request of the web service\n";
  s << "dialog FrmChoice\nclick Image" << r.type << "\n";
  s << "dialog FrmMould\nselect List1 " << Quote(r.size) << "\n";
  // The options are opened only when a value differs from 0. Comparing exactly is enough because
  // Number has already rounded tiny values to a plain 0.
  if (r.x != 0 || r.y != 0 || r.injectionGap != 0 || r.ejectionGap != 0) {
    s << "click CmdOpt\n";
    // The order here ties each value to its box: x goes to Text1, y to Text2, the injection gap to
    // Text3 and the ejection gap to Text4. Once one value is set, all four are typed, zeros
    // included.
    const double values[] = {r.x, r.y, r.injectionGap, r.ejectionGap};
    for (int box = 1; box <= 4; ++box)
      s << "type Text" << box << " " << Quote(NumberText(values[box - 1])) << "\n";
  }
  s << "click CmdOk\n";
  // Plates that the request did not mention are answered too, with the proposed values stored in
  // `r`, so the script does not depend on what a dialog has preselected.
  for (const PlateChoice& p : r.plates) {
    s << "# plate step " << p.step << "\ndialog FrmSpess\n";
    s << "select List1 " << Quote(NumberText(p.thickness)) << "\n";
    s << "select Combo1 " << Quote(p.description) << "\n";
    s << "select Combo2 " << Quote(p.material) << "\n";
    s << "select Combo3 " << Quote(p.treatment) << "\n";
    s << "click CmdOk\n";
  }
  return s.str();
}

}  // namespace korvex::web
