// The D-Bus wire format, for the handful of messages the launcher sends: a
// fixed header, header fields as (code, variant) structs aligned to 8, then
// the body, each value aligned to its size.
#include "bus_message.h"

#include "core/hex_digit.h"

namespace vcl::fltk::bus {
namespace {

// Encodes method calls as little-endian D-Bus bytes, decodes replies in either byte order, and
// splits a bus address into Unix sockets. Encoding appends to strings through the Put helpers,
// whose padding is measured from the start of the string being built, so the field array and the
// body are built apart and joined at offsets that keep their alignment. Decoding goes through
// Reader, which keeps a position and a failed flag that stays set, so a chain of reads is checked
// once at its end. DecodeMessage reuses MessageLength to find where the header stops and the body
// ends.
enum HeaderField : char {
    FieldPath = 1,
    FieldInterface = 2,
    FieldMember = 3,
    FieldReplySerial = 5,
    FieldDestination = 6,
    FieldSignature = 8
};
constexpr char FlagNoAutoStart = 0x2;

// Appends nul bytes until the size is a multiple of alignment; offsets are those of out itself, so
// each built string must start at an aligned offset of the final message.
void Pad(std::string& out, std::size_t alignment)
{
    while (out.size() % alignment) out.push_back('\0');
}

void PutUint32(std::string& out, std::uint32_t value)
{
    Pad(out, 4);
    // Low byte first after padding to 4: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutString(std::string& out, const std::string& value)
{
    // A string is its byte length as a uint32, its bytes, and a nul that the length does not
    // count: "ab" is 02 00 00 00 'a' 'b' 00.
    PutUint32(out, static_cast<std::uint32_t>(value.size()));
    out += value;
    out.push_back('\0');
}

void PutSignature(std::string& out, const std::string& value)
{
    // A signature's length is one unaligned byte, so the signature must stay under 256 bytes.
    out.push_back(static_cast<char>(value.size()));
    out += value;
    out.push_back('\0');
}

void PutField(std::string& out, HeaderField code, char type, const std::string& value)
{
    // Each field is a struct aligned to 8: the code byte, the variant's one-letter signature, then
    // the value. For path "/a" at offset 0: the code at 0, 01 'o' 00 at 1 to 3, the length at 4,
    // and "/a" with its nul at 8 to 10.
    Pad(out, 8);
    out.push_back(code);
    PutSignature(out, std::string(1, type));
    // 'g' values take a one-byte length; 'o' and 's' take PutString's uint32 length.
    if (type == 'g')
        PutSignature(out, value);
    else
        PutString(out, value);
}

// Reads values from a message's bytes in its byte order; a read past the end
// marks the reader failed.
class Reader {
public:
    Reader(const std::string& Bytes, bool BigEndian) : bytes(Bytes), big(BigEndian) {}

    bool Failed() const { return failed; }
    std::size_t Position() const { return position; }
    void Seek(std::size_t Position) { position = Position; }

    void Align(std::size_t alignment)
    {
        while (position % alignment) ++position;
        // Aligning past the end fails the reader, so a truncated value is caught before its bytes
        // are read.
        if (position > bytes.size()) failed = true;
    }

    std::uint8_t Byte()
    {
        if (position + 1 > bytes.size()) return Fail(), 0;
        return static_cast<std::uint8_t>(bytes[position++]);
    }

    std::uint32_t Uint32()
    {
        Align(4);
        if (failed || position + 4 > bytes.size()) return Fail(), 0;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = static_cast<std::uint8_t>(bytes[position + static_cast<std::size_t>(i)]);
            // With big set the first byte is the most significant: 00 00 00 05 reads as 5, and as
            // 0x05000000 without it.
            value |= static_cast<std::uint32_t>(b) << (8 * (big ? 3 - i : i));
        }
        position += 4;
        return value;
    }

    std::string Text(std::size_t length)
    {
        // The byte of the terminating nul must be present too; it is skipped, not checked.
        if (failed || position + length + 1 > bytes.size()) return Fail(), std::string();
        std::string value = bytes.substr(position, length);
        position += length + 1;  // and its terminating nul
        return value;
    }

    std::string String() { return Text(Uint32()); }
    std::string Signature() { return Text(Byte()); }

    // Skips a value of a basic type; false for types header fields do not use.
    bool Skip(char type)
    {
        switch (type) {
            case 'y':
                Byte();
                return true;
            case 'u':
            case 'i':
            case 'b':
                Uint32();
                return true;
            case 's':
            case 'o':
                String();
                return true;
            case 'g':
                Signature();
                return true;
            // Any other type, containers included, makes DecodeMessage refuse the message.
            default:
                return false;
        }
    }

private:
    void Fail() { failed = true; }

    const std::string& bytes;
    bool big;
    std::size_t position = 0;
    bool failed = false;
};

using core::HexDigit;

// An address value with its %XX escapes resolved.
std::string Unescape(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A '%' needs two hex digits after it to be decoded; otherwise it is copied as it is, as
        // in "50%" or "%zz".
        if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2])));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

}  // namespace

// Arguments are all strings, so the body needs no padding before its first value, and the
// signature is one 's' per argument: two arguments give "ss".
std::string EncodeMethodCall(const MethodCall& Call, std::uint32_t Serial)
{
    std::string body;
    for (const std::string& argument : Call.Arguments) PutString(body, argument);

    // Any order of the fields will do; this is GDBus's, so that the bytes
    // can be compared with what it writes.
    std::string fields;
    // The path and member fields are written even when empty; the others only when set.
    PutField(fields, FieldPath, 'o', Call.Path);
    if (!Call.Interface.empty()) PutField(fields, FieldInterface, 's', Call.Interface);
    if (!Call.Destination.empty()) PutField(fields, FieldDestination, 's', Call.Destination);
    if (!Call.Arguments.empty())
        PutField(fields, FieldSignature, 'g', std::string(Call.Arguments.size(), 's'));
    PutField(fields, FieldMember, 's', Call.Member);

    std::string out;
    out.push_back('l');
    out.push_back(static_cast<char>(MessageType::MethodCall));
    out.push_back(Call.NoAutoStart ? FlagNoAutoStart : '\0');
    out.push_back('\1');  // protocol version
    // The body length comes before the serial, and the field array's length after it, which
    // completes the 16-byte fixed header.
    PutUint32(out, static_cast<std::uint32_t>(body.size()));
    PutUint32(out, Serial);
    // The fields start at offset 16, aligned to 8 like the message, so their
    // own alignment carries over.
    PutUint32(out, static_cast<std::uint32_t>(fields.size()));
    out += fields;
    // The body starts at an 8-aligned offset, which MessageLength and DecodeMessage assume when
    // they round the header up.
    Pad(out, 8);
    out += body;
    return out;
}

std::size_t MessageLength(const std::string& Bytes)
{
    // 0 means either too few bytes yet or no D-Bus header; callers tell these apart by the
    // buffer's size.
    if (Bytes.size() < 16) return 0;
    const char order = Bytes[0];
    if (order != 'l' && order != 'B') return 0;
    Reader reader(Bytes, order == 'B');
    reader.Seek(4);
    const std::uint64_t body = reader.Uint32();
    reader.Uint32();  // serial
    const std::uint64_t fields = reader.Uint32();
    // The header is padded to 8: a 37-byte field array gives (16 + 37 + 7) / 8 * 8 = 56 bytes, and
    // a 12-byte body makes the message 68.
    const std::uint64_t header = (16 + fields + 7) / 8 * 8;
    // The protocol caps a message at 128 MiB; anything above is not one.
    if (header + body > (std::uint64_t{1} << 27)) return 0;
    return static_cast<std::size_t>(header + body);
}

std::optional<Message> DecodeMessage(const std::string& Bytes)
{
    const std::size_t length = MessageLength(Bytes);
    if (length == 0 || Bytes.size() < length) return std::nullopt;
    Message message;
    message.BigEndian = Bytes[0] == 'B';
    const auto type = static_cast<int>(static_cast<unsigned char>(Bytes[1]));
    // Types outside 1 to 4 decode as Invalid rather than failing, so the caller can still skip the
    // message.
    message.Type = type >= 1 && type <= 4 ? static_cast<MessageType>(type) : MessageType::Invalid;
    Reader fixed(Bytes, message.BigEndian);
    fixed.Seek(4);
    const std::uint32_t bodyLength = fixed.Uint32();
    fixed.Uint32();
    const std::size_t fieldsEnd = 16 + fixed.Uint32();
    // The fields are read from their own array alone: one whose value runs
    // past it is malformed, whatever bytes follow.
    const std::string header = Bytes.substr(0, fieldsEnd);
    Reader reader(header, message.BigEndian);
    reader.Seek(16);
    while (!reader.Failed() && reader.Position() < fieldsEnd) {
        reader.Align(8);
        // Padding after the last field ends the loop instead of being read as another field.
        if (reader.Position() >= fieldsEnd) break;
        const auto code = static_cast<char>(reader.Byte());
        const std::string valueType = reader.Signature();
        if (reader.Failed() || valueType.size() != 1) return std::nullopt;
        // Only the reply serial and the body signature are kept; other fields must be basic types
        // that Skip knows, or the message is refused.
        if (code == FieldReplySerial && valueType[0] == 'u')
            message.ReplySerial = reader.Uint32();
        else if (code == FieldSignature && valueType[0] == 'g')
            message.Signature = reader.Signature();
        else if (!reader.Skip(valueType[0]))
            return std::nullopt;
    }
    if (reader.Failed()) return std::nullopt;
    // The body is the message's last bodyLength bytes, after the header's padding.
    message.Body = Bytes.substr(length - bodyLength, bodyLength);
    return message;
}

std::optional<bool> BooleanVariant(const Message& Reply)
{
    // Only a successful reply whose body is one variant qualifies; error replies give nullopt.
    if (Reply.Type != MessageType::MethodReturn || Reply.Signature != "v") return std::nullopt;
    Reader reader(Reply.Body, Reply.BigEndian);
    // The variant starts with its own signature, which must be "b"; the boolean then sits at
    // offset 4 of the body, and any value but 0 or 1 is refused.
    if (reader.Signature() != "b") return std::nullopt;
    const std::uint32_t value = reader.Uint32();
    if (reader.Failed() || value > 1) return std::nullopt;
    return value == 1;
}

std::vector<UnixSocket> UnixSocketsOf(const std::string& Address)
{
    std::vector<UnixSocket> sockets;
    std::size_t start = 0;
    // The <= lets the entry after the last ';' be read; an empty address yields one empty entry,
    // which is skipped for lacking a colon.
    while (start <= Address.size()) {
        std::size_t end = Address.find(';', start);
        if (end == std::string::npos) end = Address.size();
        const std::string entry = Address.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = entry.find(':');
        // Transports other than unix are skipped, as are pairs without '=' below.
        if (colon == std::string::npos || entry.substr(0, colon) != "unix") continue;
        std::size_t keyStart = colon + 1;
        while (keyStart < entry.size()) {
            std::size_t keyEnd = entry.find(',', keyStart);
            if (keyEnd == std::string::npos) keyEnd = entry.size();
            const std::string pair = entry.substr(keyStart, keyEnd - keyStart);
            keyStart = keyEnd + 1;
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = pair.substr(0, equals);
            const std::string value = Unescape(pair.substr(equals + 1));
            // An entry with both path and abstract gives two sockets, in the order of its pairs;
            // other keys such as guid are ignored.
            if (key == "path") sockets.push_back({value, false});
            if (key == "abstract") sockets.push_back({value, true});
        }
    }
    return sockets;
}

}  // namespace vcl::fltk::bus
