// The session bus messages the launcher writes and reads itself, against
// bytes written by GDBus (GLib's D-Bus implementation).
#include "accessibility/bus_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vcl::fltk::bus;

// Turns each pair of hex digits into one byte, so "4142" becomes "AB". A trailing odd digit is
// ignored.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Properties.Get("org.a11y.Status", "IsEnabled") to org.a11y.Bus, serial 2,
// NO_AUTO_START, as GDBus encodes it.
const char* const GetIsEnabledHex =
    "6c01020122000000020000006c00000001016f000d0000002f6f72672f613131792f627573000000020173001f"
    "0000006f72672e667265656465736b746f702e444275732e50726f7065727469657300060173000c0000006f72"
    "672e613131792e427573000000000801670002737300030173000300000047657400000000000f0000006f7267"
    "2e613131792e53746174757300090000004973456e61626c656400";
// GDBus's replies to it: the variant true, little- and big-endian, and the
// error a bus sends when nobody owns the name.
const char* const TrueReplyHex =
    "6c020101080000000900000010000000080167000176000005017500020000000162000001000000";
// The same reply in big-endian order, so the decoder must follow each message's own byte-order
// byte.
const char* const TrueReplyBigEndianHex =
    "42020101000000080000000900000010080167000176000005017500000000020162000000000001";
const char* const ServiceUnknownHex =
    "6c030101200000000a0000004800000004017300290000006f72672e667265656465736b746f702e444275732e"
    "4572726f722e53657276696365556e6b6e6f776e00000000000000080167000173000005017500020000001b00"
    "0000546865206e616d65206973206e6f74206163746976617461626c6500";

// Builds the call that GetIsEnabledHex encodes. NoAutoStart asks the bus not to start the
// destination's owner.
MethodCall GetIsEnabled()
{
    MethodCall call;
    call.Path = "/org/a11y/bus";
    call.Interface = "org.freedesktop.DBus.Properties";
    call.Member = "Get";
    call.Destination = "org.a11y.Bus";
    call.Arguments = {"org.a11y.Status", "IsEnabled"};
    call.NoAutoStart = true;
    return call;
}

TEST(BusMessage, EncodesAMethodCallAsGDBusDoes)
{
    // The 2 is the serial written into the header, and the output must match GDBus byte for byte,
    // padding included.
    EXPECT_EQ(EncodeMethodCall(GetIsEnabled(), 2), FromHex(GetIsEnabledHex));
}

TEST(BusMessage, ACallWithoutArgumentsHasNoBody)
{
    MethodCall hello;
    hello.Path = "/org/freedesktop/DBus";
    hello.Interface = "org.freedesktop.DBus";
    hello.Member = "Hello";
    hello.Destination = "org.freedesktop.DBus";
    const std::string bytes = EncodeMethodCall(hello, 1);
    ASSERT_EQ(MessageLength(bytes), bytes.size());
    // The header is padded to a multiple of eight, and with no body nothing follows it.
    EXPECT_EQ(bytes.size() % 8, 0u);
    const auto message = DecodeMessage(bytes);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Type, MessageType::MethodCall);
    EXPECT_EQ(message->Signature, "");
    EXPECT_EQ(message->Body, "");
    // Byte 2 is the flags byte of the fixed header, and it stays zero because NoAutoStart is not
    // set.
    EXPECT_EQ(static_cast<char>(bytes[2]), '\0');  // the bus may start services for it
}

// Value is nullopt where the message has no boolean to read, as in an error reply.
struct ReplyCase {
    const char* Name;
    const char* Hex;
    MessageType Type;
    std::optional<bool> Value;
};

class Replies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, AreReadInTheirByteOrder)
{
    const std::string bytes = FromHex(GetParam().Hex);
    ASSERT_EQ(MessageLength(bytes), bytes.size());
    const auto message = DecodeMessage(bytes);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Type, GetParam().Type);
    // Every reply answers serial 2, the serial the call above was encoded with.
    EXPECT_EQ(message->ReplySerial, 2u);
    EXPECT_EQ(BooleanVariant(*message), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(GDBus, Replies,
                         ::testing::Values(ReplyCase{"TrueLittleEndian", TrueReplyHex,
                                                     MessageType::MethodReturn, true},
                                           ReplyCase{"TrueBigEndian", TrueReplyBigEndianHex,
                                                     MessageType::MethodReturn, true},
                                           ReplyCase{"ServiceUnknown", ServiceUnknownHex,
                                                     MessageType::Error, std::nullopt}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(BusMessage, AFalseVariantIsFalse)
{
    std::string bytes = FromHex(TrueReplyHex);
    // A D-Bus boolean is a 32-bit 0 or 1 at the body's end. In this little-endian reply its low
    // byte is the first of the last four, so zeroing it turns true into false.
    bytes[bytes.size() - 4] = '\0';
    const auto message = DecodeMessage(bytes);
    ASSERT_TRUE(message);
    EXPECT_EQ(BooleanVariant(*message), false);
}

TEST(BusMessage, TheLengthIsKnownOnceTheFixedHeaderIsThere)
{
    const std::string bytes = FromHex(ServiceUnknownHex);
    // The fixed header ends with the 32-bit field-array length at bytes 12 to 15. 15 bytes
    // therefore give 0 for not yet known, while 16 bytes are enough to know the full size.
    EXPECT_EQ(MessageLength(bytes.substr(0, 15)), 0u);
    EXPECT_EQ(MessageLength(bytes.substr(0, 16)), bytes.size());
    EXPECT_FALSE(DecodeMessage(bytes.substr(0, bytes.size() - 1)));
}

TEST(BusMessage, RejectsWhatIsNotAMessage)
{
    // 'H' is neither of the two byte-order bytes D-Bus allows, so the length is 0.
    EXPECT_EQ(MessageLength("HTTP/1.1 200 OK\r\n\r\n"), 0u);
    // A header field of a type no header field has.
    std::string bytes = FromHex(TrueReplyHex);
    bytes[18] = 'a';
    EXPECT_FALSE(DecodeMessage(bytes));
    // A huge announced body.
    bytes = FromHex(TrueReplyHex);
    // Bytes 4 to 7 hold the little-endian body length, so 0x7f in byte 7 announces at least
    // 0x7F000000 bytes. MessageLength then gives 0 instead of a size.
    bytes[7] = '\x7f';
    EXPECT_EQ(MessageLength(bytes), 0u);
    // A field array that ends inside its last field (the reply serial), the
    // rest of the field standing in the padding after it.
    bytes = FromHex(TrueReplyHex);
    // Byte 12 is the low byte of the field-array length. The length still matches the byte count,
    // so only DecodeMessage can notice the broken field.
    bytes[12] = '\x0c';
    ASSERT_EQ(MessageLength(bytes), bytes.size());
    EXPECT_FALSE(DecodeMessage(bytes));
}

// Sockets lists each unix socket the address names, in address order, and Abstract tells abstract
// names from paths.
struct AddressCase {
    const char* Address;
    std::vector<UnixSocket> Sockets;
};

class Addresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, GiveTheirUnixSockets)
{
    const auto sockets = UnixSocketsOf(GetParam().Address);
    ASSERT_EQ(sockets.size(), GetParam().Sockets.size()) << GetParam().Address;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        EXPECT_EQ(sockets[i].Path, GetParam().Sockets[i].Path);
        EXPECT_EQ(sockets[i].Abstract, GetParam().Sockets[i].Abstract);
    }
}

// In these cases, non-unix transports are skipped, and keys such as guid may come in any order.
// Percent escapes are decoded, every unix entry of a ';' list is kept, and a unix entry with
// neither path nor abstract gives none.
INSTANTIATE_TEST_SUITE_P(
    SessionBus, Addresses,
    ::testing::Values(
        AddressCase{"unix:path=/run/user/1000/bus", {{"/run/user/1000/bus", false}}},
        AddressCase{"unix:abstract=/tmp/dbus-Xy12,guid=0123abcd", {{"/tmp/dbus-Xy12", true}}},
        AddressCase{"unix:guid=0123,path=/tmp/dbus-a", {{"/tmp/dbus-a", false}}},
        AddressCase{"tcp:host=localhost,port=1234;unix:path=/tmp/b%2cc%3b", {{"/tmp/b,c;", false}}},
        AddressCase{"unix:path=/a;unix:abstract=b", {{"/a", false}, {"b", true}}},
        AddressCase{"tcp:host=localhost,port=1234", {}}, AddressCase{"", {}},
        AddressCase{"unix:runtime=yes", {}}));

}  // namespace
