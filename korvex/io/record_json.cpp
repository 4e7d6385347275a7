// Attribute records to and from JSON.
#include "korvex/io/record_json.h"

#include "korvex/io/json_integer.h"

namespace korvex {

// Texts go out as an array of two-element arrays, not as a JSON object, so their order and any
// repeated key survive the round trip.
nlohmann::json RecordToJson(const AttributeData& record) {
  nlohmann::json j;
  j["class"] = record.className;
  nlohmann::json texts = nlohmann::json::array();
  for (const auto& [key, value] : record.texts) texts.push_back({key, value});
  j["texts"] = std::move(texts);
  // These four keys are written together or not at all; RecordFromJson takes the presence of
  // "flags" alone as the sign of an insert.
  if (record.hasInsert) {
    j["flags"] = record.flags;
    j["origin"] = record.origin;
    j["direction"] = record.direction;
    nlohmann::json values = nlohmann::json::array();
    for (const auto& [index, value] : record.values) values.push_back({index, value});
    j["values"] = std::move(values);
  }
  return j;
}

AttributeData RecordFromJson(const nlohmann::json& j) {
  AttributeData record;
  record.className = j.at("class").get<std::string>();
  for (const auto& t : j.at("texts"))
    record.texts.emplace_back(t.at(0).get<std::string>(), t.at(1).get<std::string>());
  // Once "flags" is present the other three keys are required, and at() throws if one is missing.
  if (j.contains("flags")) {
    record.hasInsert = true;
    // The record's own flag count drives the loop: a shorter JSON array throws, and extra elements
    // are ignored.
    for (std::size_t i = 0; i < record.flags.size(); ++i)
      record.flags[i] = JsonInteger<int>(j.at("flags").at(i), "record flag");
    record.origin = j.at("origin").get<std::array<double, 3>>();
    record.direction = j.at("direction").get<std::array<double, 3>>();
    for (const auto& v : j.at("values"))
      record.values.emplace_back(JsonInteger<int>(v.at(0), "record value index"),
                                 v.at(1).get<double>());
  }
  return record;
}

}  // namespace korvex
