// The automation wire format shared by the host's server and the client proxies: newline-delimited
// JSON-RPC 2.0 messages with a size limit, the error codes, and the conversion of object-model
// values (cad::Variant) to and from JSON, where objects travel as {"$ref": id}. Nothing here
// touches a socket, so the decoder can be tested and fuzzed on plain bytes.
// docs/automation-protocol.md is the reference for other languages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cad/object.h"

namespace com::wire {

using Json = nlohmann::json;

// One message is at most this many bytes, its newline excluded. A peer that sends more is told so
// and disconnected: a stream cannot be resynchronised inside an unbounded line.
inline constexpr std::size_t kMaxMessageBytes = 1 << 20;
// Arrays and objects nest at most this deep (deeper input is refused before parsing).
inline constexpr int kMaxNesting = 32;
// Object ids are positive integers below 2^53, exact in every JSON implementation.
inline constexpr std::int64_t kMaxObjectId = (std::int64_t{1} << 53) - 1;

// JSON-RPC 2.0 codes, then the host's own (-32000 and below).
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kHostError = -32000,        // the host object refused the call (a DispatchError)
  kUnknownObject = -32001,    // a {"$ref"} the connection does not hold
  kMessageTooLarge = -32002,  // the connection is closed after this reply
  kTooManyObjects = -32003,
  kTooManyClients = -32004,  // sent to a connection refused for want of a place, then closed
  kTimedOut = -32005,        // half a message left too long; the connection is closed after it
};

// Splits a byte stream into messages at '\n' (a '\r' before it is dropped; empty lines are
// skipped). After a line longer than kMaxMessageBytes the reader stays failed.
class LineReader {
 public:
  explicit LineReader(std::size_t maxBytes = kMaxMessageBytes) : max_(maxBytes) {}
  void Append(std::string_view bytes);
  // The next complete message, or nothing when none is complete (or the reader failed).
  std::optional<std::string> Next();
  bool Oversized() const { return oversized_; }
  // Bytes received but not yet returned as a message.
  std::size_t Pending() const { return buffer_.size() - start_; }

 private:
  std::size_t max_;
  std::string buffer_;
  std::size_t start_ = 0;    // start of the unread part of buffer_
  std::size_t scanned_ = 0;  // bytes after start_ already known to hold no newline
  bool oversized_ = false;
};

struct Error {
  int code = kInternalError;
  std::string message;
};

// Parses one message; refuses a message over maxBytes, malformed JSON, too deep nesting and
// anything but an object. (Replies to a client may be larger than requests: a drawing's dump.)
std::optional<Json> ParseMessage(std::string_view text, Error& error,
                                 std::size_t maxBytes = kMaxMessageBytes);

// A request (with an id) or a notification (without one) after its envelope is checked.
struct Request {
  Json id;  // null for a notification
  bool notification = false;
  std::string method;
  Json params;  // an object; {} when absent
};

// Checks the JSON-RPC envelope. On failure `error` is set and `request.id` holds the id when one
// could be read (so the error reply can name it), else null.
bool DecodeRequest(const Json& message, Request& request, Error& error);

// One message as sent: compact JSON and the newline.
std::string Encode(const Json& message);
Json ResultMessage(const Json& id, Json result);
Json ErrorMessage(const Json& id, const Error& error);
Json RequestMessage(std::int64_t id, std::string_view method, Json params);
Json NotificationMessage(std::string_view method, Json params);

// An object reference: {"$ref": id} on the way in; the server adds "class" on the way out.
bool IsRef(const Json& value);
// The id of a reference; throws cad::DispatchError for a malformed one.
std::int64_t RefId(const Json& value);
Json MakeRef(std::int64_t id, std::string_view className = {});

// Values: null, numbers, strings and references. Booleans come in as 0 / -1 (the object model's
// false / true). Anything else is a DispatchError naming what was found.
using ResolveRef = std::function<cad::ObjectPtr(const Json& ref)>;
using MakeRefFn = std::function<Json(const cad::ObjectPtr& object)>;
cad::Variant ToVariant(const Json& value, const ResolveRef& resolve);
Json FromVariant(const cad::Variant& value, const MakeRefFn& makeRef);

// "a number", "a string", "an array" ... for error messages.
std::string DescribeJson(const Json& value);

}  // namespace com::wire
