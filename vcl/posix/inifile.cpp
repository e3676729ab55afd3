// The settings file on Linux: the profile format through the core codec, and
// a save that replaces the file whole or leaves it exactly as it was.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "core/ini_codec.h"
#include "core/number_rule.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {

// Any step of a save that failed; turned into the user's message at the top.
struct SaveFailed {};

class FileDescriptor {
public:
    explicit FileDescriptor(int Fd) : FFd(Fd) {}
    ~FileDescriptor()
    {
        if (FFd >= 0) ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }
    // Closes now, so that an error of close itself is seen.
    bool Close()
    {
        const int fd = std::exchange(FFd, -1);
        return ::close(fd) == 0;
    }

private:
    int FFd;
};

std::string FolderOf(const std::string& Path)
{
    const std::size_t slash = Path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return Path.substr(0, slash);
}

std::string NameOf(const std::string& Path)
{
    const std::size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// The whole content of an open file, or nullopt when reading fails.
std::optional<std::string> ReadAll(int Fd)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(Fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The bytes of a regular file, or nullopt when it is missing, is not a
// regular file or cannot be read. O_NONBLOCK keeps a FIFO from hanging us.
std::optional<std::string> ReadRegularFile(const std::string& Path)
{
    FileDescriptor file(::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return ReadAll(file.Get());
}

// The file a chain of symbolic links ends at, so that a linked settings file
// stays a link and the file it names gets the new content.
std::string ResolveLinks(std::string Path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(Path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return Path;
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        ssize_t length;
        // A link can change between lstat and readlink: grow until it fits.
        while ((length = ::readlink(Path.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<std::size_t>(length) == target.size())
            target.resize(target.size() * 2);
        if (length <= 0) throw SaveFailed{};
        target.resize(static_cast<std::size_t>(length));
        Path = target.front() == '/' ? target : FolderOf(Path) + "/" + target;
    }
    throw SaveFailed{};
}

void WriteAll(int Fd, const std::string& Bytes)
{
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t wrote = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A full disk or the file size limit (EFBIG) ends the save here.
        if (wrote <= 0) throw SaveFailed{};
        done += static_cast<std::size_t>(wrote);
    }
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes Bytes to a new file beside Target and renames it over Target, so
// that Target holds either its old or its new content, never a part.
void ReplaceFile(const std::string& Target, const std::string& Bytes, const struct stat* Old,
                 mode_t Mode)
{
    const std::string folder = FolderOf(Target);
    std::string temp = folder + "/" + NameOf(Target) + ".tmpXXXXXX";
    FileDescriptor file(::mkstemp(temp.data()));
    if (file.Get() < 0) throw SaveFailed{};
    try {
        WriteAll(file.Get(), Bytes);
        if (::fsync(file.Get()) != 0) throw SaveFailed{};
        if (::fchmod(file.Get(), Mode) != 0) throw SaveFailed{};
        // The file stays its owner's when root saves it. A user may not give
        // files away, but then owns the file already: nothing is lost.
        if (Old && ::fchown(file.Get(), Old->st_uid, Old->st_gid) != 0) {
        }
        if (!file.Close()) throw SaveFailed{};
        if (::rename(temp.c_str(), Target.c_str()) != 0) throw SaveFailed{};
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // The rename lasts over a crash only once the folder is on disk. Some
    // file systems cannot sync a folder (EINVAL): the rename stands anyway.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) throw SaveFailed{};
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) throw SaveFailed{};
}

// Two copies of the program ending at once each save both keys; holding the
// folder locked from the first write to the end keeps their keys together.
void LockFolder(const std::string& Target, int& Lock)
{
    if (Lock >= 0) return;
    Lock = ::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // An unreadable folder cannot be locked; the save itself then decides.
    if (Lock < 0) return;
    while (::flock(Lock, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void Save(const std::string& FileName, const std::string& Section, const std::string& Ident,
          const std::string& Value, int& Lock)
{
    if (FileName.empty()) throw SaveFailed{};
    const std::string target = ResolveLinks(FileName);
    LockFolder(target, Lock);

    struct stat info {};
    bool exists = false;
    std::string bytes;
    mode_t mode = 0;
    if (::stat(target.c_str(), &info) == 0) {
        exists = true;
        if (!S_ISREG(info.st_mode)) throw SaveFailed{};
        // Root may write anything: a file without write bits is read-only to
        // the user, as on Windows, even then.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) throw SaveFailed{};
        const std::optional<std::string> old = ReadRegularFile(target);
        if (!old) throw SaveFailed{};
        bytes = *old;
        if (vcl::core::IniIsUtf16(bytes)) throw SaveFailed{};
        mode = info.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = 0666 & ~CurrentUmask();
    } else {
        throw SaveFailed{};
    }

    const std::string updated = vcl::core::IniAssign(bytes, Section, Ident, Value);
    if (updated == bytes) return;  // an equal value leaves the file untouched

    // A missing folder fails here too; it is never created.
    if (::access(FolderOf(target).c_str(), W_OK) != 0) throw SaveFailed{};
    ReplaceFile(target, updated, exists ? &info : nullptr, mode);
}

}  // namespace

TIniFile::TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

TIniFile::~TIniFile()
{
    if (FWriteLock >= 0) ::close(FWriteLock);
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const
{
    const std::optional<std::string> bytes = ReadRegularFile(FFileName);
    if (!bytes) return Default;
    std::optional<std::string> value = vcl::core::IniLookup(*bytes, Section, Ident);
    if (!value) return Default;
    // The Windows program reads through a buffer of IniValueLimit characters.
    if (value->size() > vcl::core::IniValueLimit) value->resize(vcl::core::IniValueLimit);
    return *value;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const
{
    return vcl::core::IniTextToInt(ReadString(Section, Ident, ""), Default);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value)
{
    try {
        Save(FFileName, Section, Ident, Value, FWriteLock);
    } catch (const SaveFailed&) {
        throw EIniFileException("Unable to write to " + FFileName);
    }
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value)
{
    WriteString(Section, Ident, std::to_string(Value));
}
