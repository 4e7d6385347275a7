// What the configurator offers, read once from the plug-in's folder: the mould types with their
// chooser pictures and plate steps, the sizes of the catalogue's "Mould" table in stored order,
// each size's thickness choices per plate link table (as the plate dialog lists them: ascending),
// the description, material and treatment entries of the plate dialog's combo boxes, and the
// dialog captions, all in the plug-in's own words from Messages.txt. A build request is accepted
// only with choices from here.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace korvex::web {

// One plate dialog of a mould type, in the order the dialogs come.
struct PlateStep {
  int step = 0;           // the plug-in's step number, 10 to 80
  std::string linkTable;  // the catalogue table of its thicknesses
  std::string picture;    // the dialog's picture, a file of icon/
  int description = 0;    // the entries the dialog preselects (indices into TextChoices)
  int material = 0;
  int treatment = 0;
};

struct MouldType {
  int number = 0;  // 1, 2 or 3
  std::string picture;
  std::vector<PlateStep> steps;
};

struct MouldSize {
  std::string code;  // as the size list shows it, e.g. "246_296"
  double sizeX = 0, sizeY = 0;
  std::map<std::string, std::vector<double>> thicknesses;  // by link table, ascending
};

struct TextChoices {
  std::vector<std::string> descriptions, materials, treatments;
};

class Catalogue {
 public:
  // Reads DB/Hasco (Jet or SQLite), Messages.txt and checks the pictures in icon/. Throws
  // std::runtime_error naming the file (and table) that cannot be read.
  static Catalogue Load(const std::filesystem::path& pluginFolder);

  const std::vector<MouldType>& Types() const { return types_; }
  const std::vector<MouldSize>& Sizes() const { return sizes_; }
  const TextChoices& Texts() const { return texts_; }
  const MouldType* FindType(int number) const;
  const MouldSize* FindSize(const std::string& code) const;
  // A message of Messages.txt by number; "" when the file has none.
  const std::string& Message(int number) const;
  // The plate's name for the designer: the description its dialog preselects.
  const std::string& PlateName(const PlateStep& step) const;

  // The picture files the page may show (chooser and plate dialogs), by file name.
  const std::map<std::string, std::filesystem::path>& Pictures() const { return pictures_; }

  // GET /api/catalogue.
  nlohmann::ordered_json ToJson() const;

 private:
  std::vector<MouldType> types_;
  std::vector<MouldSize> sizes_;
  TextChoices texts_;
  std::map<int, std::string> messages_;
  std::map<std::string, std::filesystem::path> pictures_;
};

// Largest position and gap a request may give, in millimetres.
inline constexpr double kMaxPosition = 10000;
inline constexpr double kMaxGap = 1000;

}  // namespace korvex::web
