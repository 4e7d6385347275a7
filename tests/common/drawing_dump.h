// Reading what `korvex build` and `korvex dump` wrote, for the tests that check it: the quoted
// path for a shell command, a JSON file, and the MOULD texts of the dump's solids.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace korvex::test {

inline std::string Quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

inline nlohmann::json ReadJson(const std::filesystem::path& file) {
  return nlohmann::json::parse(std::ifstream(file));
}

// The dump's MOULD record of a solid as an object of its texts (empty when it has none).
inline nlohmann::json MouldTexts(const nlohmann::json& solid) {
  nlohmann::json texts = nlohmann::json::object();
  for (const auto& record : solid["records"])
    if (record["class"] == "MOULD")
      for (const auto& pair : record["texts"]) texts[pair[0].get<std::string>()] = pair[1];
  return texts;
}

inline std::string MouldText(const nlohmann::json& solid, const std::string& key) {
  const nlohmann::json texts = MouldTexts(solid);
  return texts.contains(key) ? texts[key].get<std::string>() : std::string();
}

}  // namespace korvex::test
