// The host's system services: units, the geometry bracket, redraw, host commands and layers.
#include <cmath>

#include "korvex/host/objects.h"

namespace korvex {

using dispatch::NameIs;
using dispatch::Number;

namespace {
// LastError of CreateLayer with an empty name.
constexpr int kErrorBadLayerName = 11401;

// A layer index from a by-name call; one outside 16 bits names no layer.
std::int16_t Int16(const std::vector<cad::Variant>& args, std::size_t i, std::string_view member) {
  const int v = dispatch::Integer(args, i, member);
  return v >= INT16_MIN && v <= INT16_MAX ? static_cast<std::int16_t>(v) : kNoLayer;
}
}  // namespace

// Lengths measured in the model carry the noise of metre arithmetic (57 mm comes back as
// 56.99999999999999), and the plug-in compares them with catalogue lengths where an equal length
// fits. Millimetres therefore leave the model on a nanometre grid: far finer than any catalogue
// lists, far coarser than the noise. Lengths too large for the grid to hold are left as they are.
void HostCadSystem::FromModelUnits(double& length) const {
  constexpr double kStepsPerMm = 1e6;
  constexpr double kLargestOnGrid = 1e9;  // mm; the grid's integers stay exact in a double
  length *= 1000.0;
  if (std::isfinite(length) && std::abs(length) < kLargestOnGrid)
    length = std::round(length * kStepsPerMm) / kStepsPerMm;
}

void HostCadSystem::AngleToModelUnits(double& degrees) const {
  degrees *= M_PI / 180.0;
}
void HostCadSystem::AngleFromModelUnits(double& radians) const {
  radians *= 180.0 / M_PI;
}

void HostCadSystem::RunHostCommand(int command) {
  if (command == cad::kHostCommandFitView) doc_->FitView();
}

std::int16_t HostCadSystem::LayerIndex(std::string_view name) {
  if (const Layer* layer = doc_->FindLayer(name)) {
    lastError_ = 0;
    return layer->index;
  }
  lastError_ = cad::kErrorNoSuchLayer;
  return kNoLayer;
}

void HostCadSystem::CreateLayer(std::string_view name, std::int16_t& indexOut) {
  if (name.empty()) {
    lastError_ = kErrorBadLayerName;
    indexOut = kNoLayer;
    return;
  }
  lastError_ = 0;
  indexOut = doc_->AddLayer(name);
}

int HostCadSystem::LayerState(std::int16_t index) const {
  const Layer* layer = doc_->FindLayer(index);
  return layer ? layer->state : 0;
}

void HostCadSystem::SetLayerState(std::int16_t index, int state) {
  doc_->SetLayerState(index, state == 0 ? 0 : -1);
}

cad::Variant HostCadSystem::GetProperty(std::string_view name) {
  if (NameIs(name, "LastError")) return double(LastError());
  dispatch::NoMember(ClassName(), name);
}

std::optional<cad::Variant> HostCadSystem::Call(std::string_view name,
                                                std::vector<cad::Variant>& args) {
  auto number = [&](std::size_t i) { return Number(args, i, name); };
  // The four conversions change their argument in place and also return it.
  using Conversion = void (HostCadSystem::*)(double&) const;
  const std::pair<const char*, Conversion> conversions[] = {
      {"ToModelUnits", &HostCadSystem::ToModelUnits},
      {"FromModelUnits", &HostCadSystem::FromModelUnits},
      {"AngleToModelUnits", &HostCadSystem::AngleToModelUnits},
      {"AngleFromModelUnits", &HostCadSystem::AngleFromModelUnits}};
  for (const auto& [member, convert] : conversions)
    if (NameIs(name, member)) {
      dispatch::ExpectArgs(args, 1, member);
      double v = number(0);
      (this->*convert)(v);
      args[0] = v;
      return v;
    }
  if (NameIs(name, "BeginGeometry")) {
    BeginGeometry();
  } else if (NameIs(name, "EndGeometry")) {
    EndGeometry();
  } else if (NameIs(name, "Redraw")) {
    Redraw();
  } else if (NameIs(name, "RunHostCommand")) {
    dispatch::ExpectArgs(args, 1, "RunHostCommand");
    RunHostCommand(dispatch::Integer(args, 0, name));
  } else if (NameIs(name, "LayerIndex")) {
    dispatch::ExpectArgs(args, 1, "LayerIndex");
    return double(LayerIndex(dispatch::Text(args, 0, name)));
  } else if (NameIs(name, "CreateLayer")) {
    if (args.size() == 1) args.emplace_back(0.0);
    dispatch::ExpectArgs(args, 2, "CreateLayer");
    std::int16_t index = 0;
    CreateLayer(dispatch::Text(args, 0, name), index);
    args[1] = double(index);
    return double(index);
  } else if (NameIs(name, "LayerState")) {
    dispatch::ExpectArgs(args, 1, "LayerState");
    return double(LayerState(Int16(args, 0, name)));
  } else if (NameIs(name, "SetLayerState")) {
    dispatch::ExpectArgs(args, 2, "SetLayerState");
    SetLayerState(Int16(args, 0, name), dispatch::Integer(args, 1, name));
  } else if (NameIs(name, "SetEnabled")) {
    dispatch::ExpectArgs(args, 1, "SetEnabled");
    SetEnabled(dispatch::Integer(args, 0, name));
  } else {
    return std::nullopt;
  }
  return cad::Variant{};
}

}  // namespace korvex
