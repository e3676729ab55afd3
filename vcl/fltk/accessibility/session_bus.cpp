// A short conversation with the session bus over its Unix socket: the
// EXTERNAL authentication, Hello, and two property reads, all within a
// deadline, so that a stuck bus cannot hold the program's start.
#include "session_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bus_message.h"

namespace vcl::fltk {
namespace {

using Clock = std::chrono::steady_clock;

// Asks the session bus whether accessibility or a screen reader is on, within one deadline.
// Connection wraps a non-blocking Unix stream socket whose every wait is bounded by that deadline.
// Authenticate runs the EXTERNAL handshake over it. SessionAccessibilityEnabled then sends BEGIN,
// Hello and both property reads in one write, and cuts replies from a growing buffer with
// MessageLength until both reads are answered.
class Connection {
public:
    Connection(const bus::UnixSocket& Socket, Clock::time_point Deadline) : deadline(Deadline)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name starts with a nul byte and is not nul-terminated.
        const std::size_t offset = Socket.Abstract ? 1 : 0;
        // An empty path, or one too long for sun_path, leaves fd at -1, so Open is false and the
        // caller tries the next socket.
        if (Socket.Path.empty() || Socket.Path.size() + offset >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path + offset, Socket.Path.data(), Socket.Path.size());
        // The length counts the nul after a file path, but not after an abstract name, which is
        // exactly its bytes.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                   Socket.Path.size() + (Socket.Abstract ? 0 : 1));
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return;
        // A non-blocking connect may still be in progress; it counts as made once the socket turns
        // writable before the deadline.
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 &&
            !((errno == EINPROGRESS || errno == EAGAIN) && Wait(POLLOUT))) {
            close(fd);
            fd = -1;
        }
    }
    ~Connection()
    {
        if (fd >= 0) close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open() const { return fd >= 0; }

    bool Send(const std::string& Bytes)
    {
        std::size_t sent = 0;
        while (sent < Bytes.size()) {
            // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE; a full socket
            // buffer waits for writability, and a zero-byte send or any other error fails.
            const ssize_t n = send(fd, Bytes.data() + sent, Bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else if (!(n < 0 && errno == EAGAIN && Wait(POLLOUT)))
                return false;
        }
        return true;
    }

    // Appends what arrives to Buffer; false at the end of the stream or the deadline.
    bool Receive(std::string& Buffer)
    {
        char chunk[4096];
        for (;;) {
            // Returns after the first chunk, so callers loop until they have enough; 0 bytes means
            // the peer closed.
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                Buffer.append(chunk, static_cast<std::size_t>(n));
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            if (!(n < 0 && errno == EAGAIN && Wait(POLLIN))) return false;
        }
    }

private:
    bool Wait(short Events)
    {
        for (;;) {
            // The time left is recomputed on each turn: after an interrupted poll it resumes with
            // less, and after a timeout it finds none and returns false.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, Events, 0};
            const int n = poll(&p, 1, static_cast<int>(left.count()));
            if (n > 0) return true;
            if (n < 0 && errno != EINTR) return false;
        }
    }

    int fd = -1;
    Clock::time_point deadline;
};

// Authenticates as this process's user, as the bus checks on the socket.
bool Authenticate(Connection& connection)
{
    char uid[32];
    std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(getuid()));
    std::string hex;
    for (const char* c = uid; *c; ++c) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(*c));
        hex += pair;
    }
    // The leading nul is the byte the bus expects before the text protocol; the uid goes as hex of
    // its decimal digits, so 1000 is sent as "31303030".
    if (!connection.Send(std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n")) return false;
    std::string answer;
    // Reads until a whole line has arrived, giving up past 4096 bytes; only an answer starting "OK
    // " is success.
    while (answer.find("\r\n") == std::string::npos)
        if (!connection.Receive(answer) || answer.size() > 4096) return false;
    return answer.compare(0, 3, "OK ") == 0;
}

bus::MethodCall StatusProperty(const char* Name)
{
    bus::MethodCall call;
    call.Path = "/org/a11y/bus";
    call.Interface = "org.freedesktop.DBus.Properties";
    call.Member = "Get";
    call.Destination = "org.a11y.Bus";
    // Properties.Get takes the interface and then the property name.
    call.Arguments = {"org.a11y.Status", Name};
    // Nobody listens when the accessibility bus is not running: do not start it.
    call.NoAutoStart = true;
    return call;
}

}  // namespace

std::optional<bool> SessionAccessibilityEnabled(const std::string& Address,
                                                std::chrono::milliseconds Budget)
{
    // One deadline covers every socket tried, so all sockets share the budget.
    const Clock::time_point deadline = Clock::now() + Budget;
    for (const bus::UnixSocket& socket : bus::UnixSocketsOf(Address)) {
        Connection connection(socket, deadline);
        if (!connection.Open()) continue;
        // Once a socket opens, any later failure returns nullopt instead of trying the next
        // socket, so only the first bus reached is asked.
        if (!Authenticate(connection)) return std::nullopt;

        bus::MethodCall hello;
        hello.Path = "/org/freedesktop/DBus";
        hello.Interface = "org.freedesktop.DBus";
        hello.Member = "Hello";
        hello.Destination = "org.freedesktop.DBus";
        constexpr std::uint32_t IsEnabled = 2, ScreenReaderEnabled = 3;
        // BEGIN ends authentication and the three calls follow in the same write; serials 2 and 3
        // identify the property replies.
        if (!connection.Send(
                "BEGIN\r\n" + bus::EncodeMethodCall(hello, 1) +
                bus::EncodeMethodCall(StatusProperty("IsEnabled"), IsEnabled) +
                bus::EncodeMethodCall(StatusProperty("ScreenReaderEnabled"), ScreenReaderEnabled)))
            return std::nullopt;

        std::string buffer;
        int answered = 0;
        bool enabled = false;
        while (answered < 2) {
            const std::size_t length = bus::MessageLength(buffer);
            // A full fixed header that MessageLength still rejects is not D-Bus or is too large,
            // and more bytes would not help.
            if (length == 0 && buffer.size() >= 16) return std::nullopt;
            if (length == 0 || buffer.size() < length) {
                if (!connection.Receive(buffer)) return std::nullopt;
                continue;
            }
            const std::optional<bus::Message> message =
                bus::DecodeMessage(buffer.substr(0, length));
            buffer.erase(0, length);
            if (!message) return std::nullopt;
            // Hello's reply and messages answering no call are dropped without being counted.
            if (message->ReplySerial != IsEnabled && message->ReplySerial != ScreenReaderEnabled)
                continue;
            ++answered;
            // An error (no accessibility bus) counts as off.
            enabled = enabled || bus::BooleanVariant(*message).value_or(false);
        }
        return enabled;
    }
    return std::nullopt;
}

}  // namespace vcl::fltk
