// The machining list of a drawing's plates, what a CAM operator loads: every hole of every plate
// with the plate's code, the hole's number, its entry (X, Y, Z from the plate's datum corner),
// direction, sections, kind and thread, as CSV and as JSON.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "korvex/drawings/plate_selection.h"

namespace korvex::drawings {

// A hole's sections for people: "Ø20 x 13 / Ø13.5 x 73", a countersink as "Ø20>Ø10 x 5", a
// drill point as "/ 118°".
std::string SectionsText(const Hole& hole);

std::string HolesCsv(const std::vector<Plate>& plates);
std::string HolesJson(const std::vector<Plate>& plates);
void WriteMachiningList(const std::vector<Plate>& plates, const std::filesystem::path& dir);

// Lengths as a drawing prints them: up to three decimals, no trailing zeros, "-0" as "0".
std::string Mm(double value);

}  // namespace korvex::drawings
