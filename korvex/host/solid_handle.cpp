// Solid handles, their style object and the crossings that name them.
#include "korvex/host/objects.h"

namespace korvex {

using dispatch::NameIs;
using dispatch::Number;

SolidPtr HostSolid::LiveIn(const Document& doc) const {
  return entity_ && doc.Contains(*entity_) ? entity_ : nullptr;
}

void HostSolid::Fetch() {
  if (!style_) style_ = std::make_shared<HostEntityStyle>();
  if (entity_ && entity_->tag != 0) style_->Load(entity_->layer, entity_->colour);
}

std::shared_ptr<cad::EntityStyle> HostSolid::Style() {
  if (!style_) Fetch();
  return style_;
}

void HostSolid::Commit() {
  if (!style_ || !doc_) return;
  SolidPtr solid = LiveIn(*doc_);
  if (!solid) return;  // nothing drawn to style
  // A layer number without a named layer is a layer of its own, made on first use and shown by
  // its number; a negative one (what LayerIndex gives for a missing name) or a colour outside the
  // palette keeps what the solid had.
  const int layer = style_->LayerIndex();
  const bool layerOk = layer >= 0 && layer <= INT16_MAX;
  if (layerOk) doc_->EnsureNumberedLayer(static_cast<std::int16_t>(layer));
  const int colour = style_->Colour();
  const bool colourOk = colour >= 0 && colour <= 15;
  doc_->SetStyle(*solid, layerOk ? static_cast<std::int16_t>(layer) : solid->layer,
                 colourOk ? colour : solid->colour);
}

cad::Variant HostSolid::GetProperty(std::string_view name) {
  if (NameIs(name, "Tag")) return double(Tag());
  if (NameIs(name, "Style")) return cad::ObjectPtr(Style());
  dispatch::NoMember(ClassName(), name);
}

std::optional<cad::Variant> HostSolid::Call(std::string_view name,
                                            std::vector<cad::Variant>& args) {
  if (NameIs(name, "Fetch")) {
    dispatch::ExpectArgs(args, 0, "Fetch");
    Fetch();
    return cad::Variant{};
  }
  if (NameIs(name, "Commit")) {
    dispatch::ExpectArgs(args, 0, "Commit");
    Commit();
    return cad::Variant{};
  }
  return std::nullopt;
}

std::optional<cad::Variant> HostEntityStyle::Call(std::string_view name,
                                                  std::vector<cad::Variant>& args) {
  if (NameIs(name, "SetColour")) {
    dispatch::ExpectArgs(args, 1, "SetColour");
    SetColour(dispatch::Integer(args, 0, name));
    return cad::Variant{};
  }
  if (NameIs(name, "SetLayer")) {
    dispatch::ExpectArgs(args, 1, "SetLayer");
    SetLayer(dispatch::Integer(args, 0, name));
    return cad::Variant{};
  }
  if (NameIs(name, "IsOnLayer")) {
    dispatch::ExpectArgs(args, 1, "IsOnLayer");
    return double(IsOnLayer(dispatch::Integer(args, 0, name)));
  }
  return std::nullopt;
}

cad::Variant HostCrossing::GetProperty(std::string_view name) {
  if (NameIs(name, "body")) return cad::ObjectPtr(body_);
  if (NameIs(name, "Parameter")) return parameter_;
  dispatch::NoMember(ClassName(), name);
}

}  // namespace korvex
