// Reading a solid's shape from OCCT's BRep text with bounds. OCCT's reader trusts every count it
// finds: a few kilobytes declaring two billion curves spin for minutes, and one declaring a
// B-spline of 300 million poles takes gigabytes (and, when memory runs out, may come back as a
// "shape"). The text is first walked record by record, every declared count checked against the
// numbers left in the text, before OCCT sees it; what OCCT then reads must be a solid or a
// compound of solids, what the host itself stores.
#pragma once

#include <TopoDS_Shape.hxx>

#include <string>
#include <string_view>

namespace korvex {

// Throws std::runtime_error saying what is wrong (the caller names the file and solid).
TopoDS_Shape ReadSolidText(const std::string& text);

// The walk alone: an empty string when every count fits the text, else what does not.
std::string CheckShapeTextCounts(std::string_view text);

}  // namespace korvex
