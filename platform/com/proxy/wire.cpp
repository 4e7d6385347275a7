// Framing, envelope checks and value conversion of the automation wire format.
#include "platform/com/proxy/wire.h"

#include <cmath>

namespace com::wire {

void LineReader::Append(std::string_view bytes) {
  // Once failed, the reader drops further bytes, so the buffer stops growing.
  if (oversized_) return;
  // Compact before growing, so a long-lived connection does not keep every byte it ever read.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
    scanned_ = 0;
  } else if (start_ > (1 << 16) && start_ * 2 > buffer_.size()) {
    // Erasing moves the unread tail, so it waits until over 64 KiB has been consumed and that is
    // more than half the buffer. scanned_ stays valid because it counts from start_.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<std::string> LineReader::Next() {
  while (!oversized_) {
    // Resumes where the last search ended. After "abc" arrives, scanned_ is 3, so when "de\n"
    // follows only the new bytes are searched.
    const std::size_t from = start_ + scanned_;
    const std::size_t newline = buffer_.find('\n', from);
    if (newline == std::string::npos) {
      scanned_ = buffer_.size() - start_;
      // Fails without waiting for a newline that may never come.
      if (scanned_ > max_) oversized_ = true;
      return std::nullopt;
    }
    std::size_t end = newline;
    // The first test keeps an empty line from looking at a byte before its own start.
    if (end > start_ && buffer_[end - 1] == '\r') --end;
    if (end - start_ > max_) {
      oversized_ = true;
      return std::nullopt;
    }
    std::string line = buffer_.substr(start_, end - start_);
    // The line is consumed before the blank test below, so that continue moves on to the next line
    // and does not find the same one again.
    start_ = newline + 1;
    scanned_ = 0;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    return line;
  }
  return std::nullopt;
}

namespace {

// Deepest nesting of arrays and objects outside strings; stops counting past the limit.
int NestingDepth(std::string_view text) {
  // {"a":[1]} gives 2, while brackets inside a string such as "[[" count for nothing. The escape
  // flag keeps \" from ending a string early.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > kMaxNesting) return deepest;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets can take depth below zero; the parser refuses such text afterwards.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<Json> ParseMessage(std::string_view text, Error& error, std::size_t maxBytes) {
  if (text.size() > maxBytes) {
    error = {kMessageTooLarge, "message larger than " + std::to_string(maxBytes) + " bytes"};
    return std::nullopt;
  }
  if (NestingDepth(text) > kMaxNesting) {
    error = {kParseError, "message nested deeper than " + std::to_string(kMaxNesting) + " levels"};
    return std::nullopt;
  }
  // With exceptions off, a syntax error yields a discarded value, which the next test catches.
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) {
    error = {kParseError, "malformed JSON"};
    return std::nullopt;
  }
  if (!message.is_object()) {
    error = {kInvalidRequest, "a message must be a JSON object, not " + DescribeJson(message)};
    return std::nullopt;
  }
  return message;
}

bool DecodeRequest(const Json& message, Request& request, Error& error) {
  request = Request{};
  auto id = message.find("id");
  if (id != message.end()) {
    // The id is stored before any check can fail, so an error reply can name it. One of a wrong
    // type stays null here and is refused further down.
    if (id->is_number_integer() || id->is_string() || id->is_null()) request.id = *id;
  } else {
    // Only a missing "id" makes a notification; "id": null is still a request.
    request.notification = true;
  }
  auto fail = [&](std::string text) {
    error = {kInvalidRequest, std::move(text)};
    return false;
  };
  auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0") return fail("\"jsonrpc\" must be \"2.0\"");
  if (id != message.end() && !(id->is_number_integer() || id->is_string() || id->is_null()))
    return fail("\"id\" must be an integer, a string or null");
  auto method = message.find("method");
  if (method == message.end() || !method->is_string()) return fail("\"method\" must be a string");
  request.method = method->get<std::string>();
  auto params = message.find("params");
  if (params == message.end()) {
    request.params = Json::object();
  } else if (params->is_object()) {
    request.params = *params;
  } else {
    // Sets the error directly because fail would report kInvalidRequest.
    error = {kInvalidParams, "\"params\" must be an object, not " + DescribeJson(*params)};
    return false;
  }
  return true;
}

// Compact output escapes line breaks inside strings, so the newline added at the end is the only
// one and marks the message boundary.
std::string Encode(const Json& message) {
  // Invalid UTF-8 in a text from the drawing must not make dump() throw.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json ResultMessage(const Json& id, Json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json ErrorMessage(const Json& id, const Error& error) {
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"error", {{"code", error.code}, {"message", error.message}}}};
}

Json RequestMessage(std::int64_t id, std::string_view method, Json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

Json NotificationMessage(std::string_view method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

bool IsRef(const Json& value) {
  return value.is_object() && value.contains("$ref");
}

std::int64_t RefId(const Json& value) {
  if (!IsRef(value))
    throw cad::DispatchError("expected an object reference, found " + DescribeJson(value));
  const Json& id = value.at("$ref");
  // The type test must precede get. An unsigned value too large for int64 wraps to a negative
  // number, so 18446744073709551615 becomes -1 and is refused as below 1.
  if (!id.is_number_integer() || id.get<std::int64_t>() < 1 ||
      id.get<std::int64_t>() > kMaxObjectId)
    throw cad::DispatchError("\"$ref\" must be a positive integer, found " + DescribeJson(id));
  return id.get<std::int64_t>();
}

Json MakeRef(std::int64_t id, std::string_view className) {
  Json ref = {{"$ref", id}};
  if (!className.empty()) ref["class"] = className;
  return ref;
}

cad::Variant ToVariant(const Json& value, const ResolveRef& resolve) {
  switch (value.type()) {
    case Json::value_t::null:
      return std::monostate{};
    case Json::value_t::boolean:
      // True is -1 in a Variant but 1 in com::proxy::AsNumber, so the two conversions are not
      // interchangeable.
      return value.get<bool>() ? -1.0 : 0.0;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // Integers become doubles as well, so those beyond 2^53 may be rounded.
      return value.get<double>();
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::object:
      // An object without "$ref" falls through to the error, as an array does.
      if (IsRef(value)) return resolve(value);
      [[fallthrough]];
    default:
      throw cad::DispatchError("expected a number, a string, null or an object reference, found " +
                               DescribeJson(value));
  }
}

Json FromVariant(const cad::Variant& value, const MakeRefFn& makeRef) {
  if (const double* d = std::get_if<double>(&value)) {
    // JSON has no infinities or NaN; they travel as null rather than as invalid text.
    if (!std::isfinite(*d)) return nullptr;
    return *d;
  }
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  if (const cad::ObjectPtr* o = std::get_if<cad::ObjectPtr>(&value)) {
    // makeRef is never given a null pointer, and its callers dereference without a test. The null
    // sent instead decodes as an empty Variant, not as an empty ObjectPtr.
    if (!*o) return nullptr;
    return makeRef(*o);
  }
  return nullptr;
}

// Names only the kind of value and never its contents, so error messages stay short whatever the
// peer sent.
std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return IsRef(value) ? "an object reference" : "an object";
    default:
      return "an unreadable value";
  }
}

}  // namespace com::wire
