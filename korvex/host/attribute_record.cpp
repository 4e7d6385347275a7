// The plug-in's reusable attribute record: each AttachTo stores a copy on the solid.
#include <cmath>
#include <initializer_list>
#include <string>

#include "cad/text_encoding.h"
#include "korvex/host/objects.h"

namespace korvex {

using dispatch::NameIs;
using dispatch::Number;

void HostAttributeRecord::SetClass(std::string_view name) {
  current_.className = name;
  current_.texts.clear();
}

// Every writer of the drawing (file, dump, STEP, glTF, BOM) takes the texts as UTF-8; a text in
// a single-byte code page is brought into it here, so that no text can make a save fail.
void HostAttributeRecord::SetText(std::string_view key, std::string_view value) {
  std::string k8 = cad::Utf8FromSingleByte(key), v8 = cad::Utf8FromSingleByte(value);
  for (auto& [k, v] : current_.texts)
    if (k == k8) {
      v = std::move(v8);
      return;
    }
  current_.texts.emplace_back(std::move(k8), std::move(v8));
}

void HostAttributeRecord::SetInsertFlagA(int flag) {
  current_.hasInsert = true;
  current_.flags[0] = flag;
  current_.values.clear();
}

void HostAttributeRecord::SetInsertFlagB(int flag) {
  current_.hasInsert = true;
  current_.flags[1] = flag;
}

void HostAttributeRecord::SetInsertFlagC(int flag) {
  current_.hasInsert = true;
  current_.flags[2] = flag;
}

namespace {

// A record's numbers are saved with the drawing, which holds finite numbers only: a NaN or an
// infinity would save as nothing and make the whole file unreadable, so it is refused here.
void ExpectFinite(std::initializer_list<double> values, const char* member) {
  for (double v : values)
    if (!std::isfinite(v))
      throw cad::DispatchError(std::string("Korvex.AttributeRecord.") + member +
                               ": a record holds finite numbers only");
}

}  // namespace

void HostAttributeRecord::SetOrigin(double x, double y, double z) {
  ExpectFinite({x, y, z}, "SetOrigin");
  current_.hasInsert = true;
  current_.origin = {x, y, z};
}

void HostAttributeRecord::SetDirection(double x, double y, double z) {
  ExpectFinite({x, y, z}, "SetDirection");
  current_.hasInsert = true;
  current_.direction = {x, y, z};
}

void HostAttributeRecord::SetValue(int index, double value) {
  ExpectFinite({value}, "SetValue");
  current_.hasInsert = true;
  for (auto& [i, v] : current_.values)
    if (i == index) {
      v = value;
      return;
    }
  current_.values.emplace_back(index, value);
}

void HostAttributeRecord::AttachTo(int tag) {
  if (tag == 0) return;
  if (SolidPtr solid = doc_->FindSolid(tag)) doc_->AddRecord(*solid, current_);
}

std::optional<cad::Variant> HostAttributeRecord::Call(std::string_view name,
                                                      std::vector<cad::Variant>& args) {
  auto number = [&](std::size_t i) { return Number(args, i, name); };
  if (NameIs(name, "SetClass")) {
    dispatch::ExpectArgs(args, 1, "SetClass");
    SetClass(dispatch::Text(args, 0, name));
  } else if (NameIs(name, "SetText")) {
    dispatch::ExpectArgs(args, 2, "SetText");
    SetText(dispatch::Text(args, 0, name), dispatch::Text(args, 1, name));
  } else if (NameIs(name, "SetInsertFlagA")) {
    dispatch::ExpectArgs(args, 1, "SetInsertFlagA");
    SetInsertFlagA(dispatch::Integer(args, 0, name));
  } else if (NameIs(name, "SetInsertFlagB")) {
    dispatch::ExpectArgs(args, 1, "SetInsertFlagB");
    SetInsertFlagB(dispatch::Integer(args, 0, name));
  } else if (NameIs(name, "SetInsertFlagC")) {
    dispatch::ExpectArgs(args, 1, "SetInsertFlagC");
    SetInsertFlagC(dispatch::Integer(args, 0, name));
  } else if (NameIs(name, "SetOrigin")) {
    dispatch::ExpectArgs(args, 3, "SetOrigin");
    SetOrigin(number(0), number(1), number(2));
  } else if (NameIs(name, "SetDirection")) {
    dispatch::ExpectArgs(args, 3, "SetDirection");
    SetDirection(number(0), number(1), number(2));
  } else if (NameIs(name, "SetValue")) {
    dispatch::ExpectArgs(args, 2, "SetValue");
    SetValue(dispatch::Integer(args, 0, name), number(1));
  } else if (NameIs(name, "AttachTo")) {
    dispatch::ExpectArgs(args, 1, "AttachTo");
    AttachTo(dispatch::Integer(args, 0, name));
  } else {
    return std::nullopt;
  }
  return cad::Variant{};
}

}  // namespace korvex
