// Attribute records as JSON, shared by the drawing file and the dump: class and texts always; the
// insert description (flags, origin, direction, values) only when one was written.
#pragma once

#include <nlohmann/json.hpp>

#include "korvex/host/document.h"

namespace korvex {

nlohmann::json RecordToJson(const AttributeData& record);
// Throws nlohmann::json::exception or std::out_of_range on a malformed record.
AttributeData RecordFromJson(const nlohmann::json& j);

}  // namespace korvex
