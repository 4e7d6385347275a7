// Fuzz target of the automation server's message decoding: arbitrary bytes go through the framing,
// the JSON and envelope checks and a Session with its dispatch tables, serving a few plain value
// objects. Any crash, sanitizer report or exception escaping Session::Reply is a bug; so is a reply
// that is not one well-formed JSON-RPC message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad.h"
#include "korvex/server/session.h"
#include "platform/com/class_table.h"
#include "platform/com/proxy/wire.h"

namespace {

// CadVector and CadPoint: a plain triple under the interface's own class name.
template <class Interface>
class Triple : public Interface {
 public:
  explicit Triple(const char* className) : className_(className) {}
  std::string_view ClassName() const override { return className_; }
  void Set(double x, double y, double z) override { v_[0] = x, v_[1] = y, v_[2] = z; }
  double X() const override { return v_[0]; }
  double Y() const override { return v_[1]; }
  double Z() const override { return v_[2]; }
  void SetX(double v) override { v_[0] = v; }
  void SetY(double v) override { v_[1] = v; }
  void SetZ(double v) override { v_[2] = v; }

 private:
  const char* className_;
  double v_[3] = {0, 0, 0};
};

class List : public cad::CadList {
 public:
  std::string_view ClassName() const override { return cad::classes::kCadList; }
  void Init(int, int kind) override {
    items_.clear();
    kind_ = kind;
  }
  int Kind() const override { return kind_; }
  void Add(const cad::Variant& item) override {
    if (items_.size() < 1000) items_.push_back(item);
  }
  int Count() const override { return static_cast<int>(items_.size()); }
  cad::Variant Item(int index) const override {
    if (index < 1 || index > Count()) throw cad::DispatchError("index out of range");
    return items_[static_cast<std::size_t>(index - 1)];
  }

 private:
  int kind_ = 0;
  std::vector<cad::Variant> items_;
};

void Check(const std::string& reply) {
  if (reply.empty()) return;  // a notification
  if (reply.back() != '\n' || reply.find('\n') != reply.size() - 1) std::abort();
  auto message = com::wire::Json::parse(reply, nullptr, false);
  if (message.is_discarded() || !message.is_object() || message["jsonrpc"] != "2.0" ||
      (message.contains("result") == message.contains("error")))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    com::RegisterClass(cad::classes::kCadVector, [] {
      return std::make_shared<Triple<cad::CadVector>>(cad::classes::kCadVector);
    });
    com::RegisterClass(cad::classes::kCadPoint, [] {
      return std::make_shared<Triple<cad::CadPoint>>(cad::classes::kCadPoint);
    });
    com::RegisterClass(cad::classes::kCadList, [] { return std::make_shared<List>(); });
    return true;
  }();
  (void)registered;

  korvex::server::Session session(
      {[] { return std::string(R"({"units":"mm"})"); }, [](const std::string&) {}});
  // Small limit so that the oversize path is reached too; the first byte picks the chunking.
  com::wire::LineReader reader(4096);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t chunk = size == 0 ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 64;
  for (std::size_t offset = 0; offset < bytes.size() && !reader.Oversized(); offset += chunk) {
    reader.Append(bytes.substr(offset, chunk));
    while (auto message = reader.Next()) Check(session.Reply(*message));
  }
  // The whole input as one message, past the framing.
  Check(session.Reply(bytes));
  return 0;
}
