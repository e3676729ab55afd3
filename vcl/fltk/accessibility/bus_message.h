// The few D-Bus messages the launcher exchanges itself, to ask the session
// bus whether accessibility is on without loading a D-Bus library: encoding
// a method call, decoding a reply, reading a bus address. Plain rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vcl::fltk::bus {

struct MethodCall {
    std::string Path;
    std::string Interface;
    std::string Member;
    std::string Destination;
    std::vector<std::string> Arguments;  // strings only
    bool NoAutoStart = false;            // do not start the destination for this call
};

// The call as bytes on the wire (little-endian), numbered Serial.
std::string EncodeMethodCall(const MethodCall& Call, std::uint32_t Serial);

enum class MessageType { Invalid = 0, MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };

struct Message {
    MessageType Type = MessageType::Invalid;
    std::uint32_t ReplySerial = 0;  // 0 when the message answers no call
    std::string Signature;
    std::string Body;
    bool BigEndian = false;
};

// The length of the message that Bytes begin with, once its fixed header is
// there (16 bytes); 0 before that or when the header is not a D-Bus one.
std::size_t MessageLength(const std::string& Bytes);
// Decodes one whole message; nullopt when it is malformed.
std::optional<Message> DecodeMessage(const std::string& Bytes);
// The boolean that a reply of signature "v" carries, as Properties.Get sends.
std::optional<bool> BooleanVariant(const Message& Reply);

// A socket to connect to: a file path, or a name in the abstract namespace.
struct UnixSocket {
    std::string Path;
    bool Abstract = false;
};
// The sockets of a bus address ("unix:path=...;unix:abstract=..."), in order;
// transports other than these are left out.
std::vector<UnixSocket> UnixSocketsOf(const std::string& Address);

}  // namespace vcl::fltk::bus
