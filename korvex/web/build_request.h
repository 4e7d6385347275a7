// A build request of the web API: read from its JSON body, checked against the catalogue's own
// choices, completed with what the dialogs would preselect (so that leaving a choice out and
// giving the proposed one are the same request), written back in one normal form, and turned into
// the answers script that drives the plug-in's dialogs.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "korvex/web/catalogue.h"

namespace korvex::web {

// A request the service refuses; what() says why, in the designer's words.
class RequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxRequestBytes = 16 * 1024;

struct PlateChoice {
  int step = 0;
  double thickness = 0;  // mm, one of the size's choices for the plate's link table
  std::string description, material, treatment;
};

struct BuildRequest {
  int type = 0;
  std::string size;
  double x = 0, y = 0;                       // the mould's centre, mm
  double injectionGap = 0, ejectionGap = 0;  // the halves' distances from the parting plane, mm
  std::vector<PlateChoice> plates;           // every plate of the type, in the dialogs' order
};

// Throws RequestError for anything but a JSON object of the documented fields with values the
// catalogue offers. Positions and gaps are rounded to 0.001 mm.
BuildRequest ParseBuildRequest(std::string_view body, const Catalogue& catalogue);

// The request in its normal form: the same text for every body that asks for the same mould.
std::string NormalisedJson(const BuildRequest& request);

// What the designer does in the dialogs to build this mould; numbers are written with "." as
// the decimal separator, so the plug-in must run in a locale that reads them so.
std::string AnswersScript(const BuildRequest& request);

}  // namespace korvex::web
