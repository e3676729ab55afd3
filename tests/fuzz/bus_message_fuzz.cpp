// The session-bus decoder on any bytes, as another process may send them:
// never crashes, knows a message's length from its fixed header alone, needs
// every byte of that length and none after it, and reads a boolean only from a
// method return of signature "v". The same bytes, read as a bus address, give
// sockets whose names are no longer than the address; split at nul bytes,
// they make a method call that the decoder reads back as the encoder wrote it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "accessibility/bus_message.h"

namespace {

using namespace vcl::fltk::bus;

void CheckDecoder(const std::string& Bytes)
{
    const std::size_t length = MessageLength(Bytes);
    if (Bytes.size() >= 16 && MessageLength(Bytes.substr(0, 16)) != length) std::abort();
    const std::optional<Message> message = DecodeMessage(Bytes);
    if (!message) return;
    if (length < 16 || length > Bytes.size()) std::abort();
    if (message->Body.size() > length - 16) std::abort();
    const std::optional<Message> exact = DecodeMessage(Bytes.substr(0, length));
    if (!exact || exact->Body != message->Body || exact->Signature != message->Signature ||
        exact->Type != message->Type || exact->ReplySerial != message->ReplySerial)
        std::abort();
    if (DecodeMessage(Bytes.substr(0, length - 1))) std::abort();
    if (BooleanVariant(*message) &&
        (message->Type != MessageType::MethodReturn || message->Signature != "v"))
        std::abort();
}

void CheckAddress(const std::string& Text)
{
    for (const UnixSocket& socket : UnixSocketsOf(Text))
        if (socket.Path.size() > Text.size()) std::abort();
}

// Path, interface, member, destination, then up to eight arguments.
void CheckRoundTrip(const std::string& Bytes)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= Bytes.size() && parts.size() < 12) {
        std::size_t end = Bytes.find('\0', start);
        if (end == std::string::npos) end = Bytes.size();
        parts.push_back(Bytes.substr(start, end - start));
        start = end + 1;
    }
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    MethodCall call;
    call.Path = parts[0];
    call.Interface = parts[1];
    call.Member = parts[2];
    call.Destination = parts[3];
    call.Arguments.assign(parts.begin() + 4, parts.end());
    call.NoAutoStart = !Bytes.empty() && (Bytes[0] & 1);
    const std::string wire = EncodeMethodCall(call, 7);
    if (MessageLength(wire) != wire.size()) std::abort();
    const std::optional<Message> back = DecodeMessage(wire);
    if (!back || back->Type != MessageType::MethodCall || back->ReplySerial != 0 ||
        back->Signature != std::string(call.Arguments.size(), 's') || back->BigEndian)
        std::abort();
    std::string body;
    for (const std::string& argument : call.Arguments) {
        while (body.size() % 4) body.push_back('\0');
        const auto size = static_cast<std::uint32_t>(argument.size());
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
        body += argument;
        body.push_back('\0');
    }
    if (back->Body != body) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    CheckDecoder(bytes);
    CheckAddress(bytes);
    CheckRoundTrip(bytes);
    return 0;
}
