// Changing a file's content so that it holds either the old or the new bytes,
// with everything else the user set on it kept.
#include "posix/safe_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "core/path_rules.h"

namespace vcl::posix {

namespace {

[[noreturn]] void Fail(const std::string& Step)
{
    throw ReplaceFailed("cannot " + Step + ": " + std::strerror(errno));
}

// A temporary is the target's name, this mark, and six characters of mkstemp.
constexpr char TemporaryMark[] = ".tmp";
constexpr std::size_t TemporaryTailLength = 6;

bool IsTemporaryOf(const std::string& Entry, const std::string& Name)
{
    const std::string prefix = Name + TemporaryMark;
    if (Entry.size() != prefix.size() + TemporaryTailLength ||
        Entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(Entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), Entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// How often a wait for a folder lock looks again: no call waits for a lock
// with a time limit.
constexpr std::chrono::milliseconds LockPollStep{10};

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes the content's bytes from From on at the same offsets of the file.
void WritePieces(int Fd, const NewContent& New, std::size_t From)
{
    std::size_t at = 0;
    for (const std::string_view piece : New.Pieces) {
        const std::size_t end = at + piece.size();
        std::size_t done = std::max(at, From);
        while (done < end) {
            const ssize_t wrote =
                ::pwrite(Fd, piece.data() + (done - at), end - done, static_cast<off_t>(done));
            if (wrote < 0 && errno == EINTR) continue;
            // A full disk or the file size limit (EFBIG) ends the change here.
            if (wrote <= 0) Fail("write");
            done += static_cast<std::size_t>(wrote);
        }
        at = end;
    }
}

// Every extended attribute of an open file, ACLs included, by name.
std::map<std::string, std::string> Attributes(int Fd)
{
    std::map<std::string, std::string> attributes;
    std::string names;
    for (;;) {
        const ssize_t size = ::flistxattr(Fd, nullptr, 0);
        if (size < 0 && (errno == ENOTSUP || errno == ENOSYS)) return attributes;
        if (size < 0) Fail("list the attributes");
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(Fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) Fail("list the attributes");  // ERANGE: it grew meanwhile
    }
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        if (name.empty()) break;
        std::string value;
        for (;;) {
            const ssize_t size = ::fgetxattr(Fd, name.c_str(), nullptr, 0);
            if (size < 0) Fail("read the attribute " + name);
            value.resize(static_cast<std::size_t>(size));
            const ssize_t got = ::fgetxattr(Fd, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                break;
            }
            if (errno != ERANGE) Fail("read the attribute " + name);
        }
        attributes.emplace(name, std::move(value));
    }
    return attributes;
}

// Gives To exactly the extended attributes of From: a new file may have taken
// an ACL from its folder's default that the old one did not have.
void CopyAttributes(int From, int To)
{
    const std::map<std::string, std::string> wanted = Attributes(From);
    const std::map<std::string, std::string> present = Attributes(To);
    for (const auto& [name, value] : present)
        if (wanted.count(name) == 0 && ::fremovexattr(To, name.c_str()) != 0 && errno != ENODATA)
            Fail("remove the attribute " + name);
    for (const auto& [name, value] : wanted) {
        const auto found = present.find(name);
        if (found != present.end() && found->second == value) continue;
        if (::fsetxattr(To, name.c_str(), value.data(), value.size(), 0) != 0)
            Fail("copy the attribute " + name);
    }
}

// The new file keeps the old one's owner and group; a user who may not give
// them to it refuses the change rather than give the file away.
void KeepOwner(int Fd, const struct stat& Old)
{
    struct stat now {};
    if (::fstat(Fd, &now) != 0) Fail("examine the temporary file");
    if (now.st_uid == Old.st_uid && now.st_gid == Old.st_gid) return;
    if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0) Fail("keep the owner and group");
}

// A new empty file beside Target, locked until it is renamed or removed so
// that RemoveStaleTemporaries knows it is in use.
FileDescriptor CreateTemporary(const std::string& Target, std::string& Path)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        Path = Target + TemporaryMark + std::string(TemporaryTailLength, 'X');
        FileDescriptor file(::mkostemp(Path.data(), O_CLOEXEC));
        if (!file.Valid()) Fail("create a temporary file");
        int locked;
        while ((locked = ::flock(file.Get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat info {};
        if (locked != 0 || ::fstat(file.Get(), &info) != 0) {
            const int error = errno;
            ::unlink(Path.c_str());
            errno = error;
            Fail("lock the temporary file");
        }
        if (info.st_nlink > 0) return file;
        // Another save took it for a stale one before it was locked: anew.
    }
    errno = EEXIST;
    Fail("create a temporary file");
}

// Makes the rename last over a crash. The change has been made already: a
// folder this user may write but not open (mode 0333), or a file system that
// cannot sync folders, leaves the rest to the system.
void SyncFolder(const std::string& Folder)
{
    const FileDescriptor dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}

void ReplaceByRename(const std::string& Target, const ExistingFile* Old, const NewContent& New)
{
    // A missing folder fails here; it is never created. (Root passes, but the
    // rename still needs the folder to exist.)
    if (::faccessat(AT_FDCWD, FolderOf(Target).c_str(), W_OK, AT_EACCESS) != 0)
        Fail("write the folder");
    std::string temp;
    FileDescriptor file = CreateTemporary(Target, temp);
    try {
        WritePieces(file.Get(), New, 0);
        if (Old) {
            KeepOwner(file.Get(), Old->Info);
            CopyAttributes(Old->Fd.Get(), file.Get());
        }
        // After the owner: a change of owner clears the set-id bits.
        const mode_t mode = Old ? Old->Info.st_mode & 07777 : 0666 & ~CurrentUmask();
        if (::fchmod(file.Get(), mode) != 0) Fail("set the mode");
        if (::fsync(file.Get()) != 0) Fail("sync the file");
        // Renamed while still open and locked, so no other save removes it.
        if (::rename(temp.c_str(), Target.c_str()) != 0) Fail("rename");
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    file.Reset();  // synced already: nothing is left to report
    SyncFolder(FolderOf(Target));
}

// A file with more than one name stays one file: its bytes change in place,
// from the first that differs. The space is reserved first, so that a full
// disk stops the change before any byte of the file has changed.
void WriteInPlace(const std::string& Target, const ExistingFile& Old, const NewContent& New)
{
    const FileDescriptor file(::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.Valid()) Fail("open the file for writing");
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) Fail("examine the file");
    if (info.st_dev != Old.Info.st_dev || info.st_ino != Old.Info.st_ino) {
        errno = ESTALE;
        Fail("write the file that was read");
    }
    const std::size_t size = New.Size();
    const auto oldSize = static_cast<std::size_t>(info.st_size);
    if (size > oldSize &&
        ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(oldSize),
                    static_cast<off_t>(size - oldSize)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        Fail("reserve space");
    WritePieces(file.Get(), New, std::min(New.UnchangedPrefix, size));
    if (::ftruncate(file.Get(), static_cast<off_t>(size)) != 0) Fail("set the size");
    if (::fsync(file.Get()) != 0) Fail("sync the file");
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& Other) noexcept
{
    if (this != &Other) {
        Reset();
        FFd = Other.Release();
    }
    return *this;
}

int FileDescriptor::Release() { return std::exchange(FFd, -1); }

void FileDescriptor::Reset()
{
    if (FFd >= 0) ::close(Release());
}

bool FileDescriptor::Close()
{
    if (FFd < 0) return true;
    return ::close(Release()) == 0;
}

std::string FolderOf(const std::string& Path)
{
    const std::size_t slash = Path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return Path.substr(0, slash);
}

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
        if (length <= 0) Fail("read the link " + Path);
        target.resize(static_cast<std::size_t>(length));
        Path = target.front() == '/' ? target : FolderOf(Path) + "/" + target;
    }
    errno = ELOOP;
    Fail("follow the links to " + Path);
}

FolderLock FolderLock::Acquire(const std::string& Folder, std::chrono::milliseconds Wait,
                               int Interrupt)
{
    using Clock = std::chrono::steady_clock;
    FolderLock lock;
    FileDescriptor folder(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) return lock;
    const Clock::time_point deadline = Clock::now() + Wait;
    for (;;) {
        if (::flock(folder.Get(), LOCK_EX | LOCK_NB) == 0) {
            lock.FFolder = std::move(folder);
            return lock;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return lock;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return lock;
        pollfd interrupt{Interrupt, POLLIN, 0};
        const auto step = std::min(left, LockPollStep);
        if (::poll(&interrupt, 1, static_cast<int>(step.count())) > 0) return lock;
    }
}

std::string ReadAll(int Fd)
{
    std::string bytes;
    struct stat info {};
    // One allocation of the right size: a big file is held once, not grown into.
    if (::fstat(Fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(Fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail("read the file");
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::size_t NewContent::Size() const
{
    std::size_t size = 0;
    for (const std::string_view piece : Pieces) size += piece.size();
    return size;
}

void RemoveStaleTemporaries(const std::string& Target)
{
    const std::string name = vcl::core::ExtractFileName(Target, "/");
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(FolderOf(Target).c_str()), ::closedir);
    if (!dir) return;  // a folder this user may not list keeps them
    const int folder = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTemporaryOf(entry->d_name, name)) continue;
        const FileDescriptor file(
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {
        }, named{};
        if (!file.Valid() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        // A save under way holds its temporary locked until the rename.
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
            continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
}

void ReplaceContent(const std::string& Target, const ExistingFile* Old, const NewContent& New)
{
    if (Old && Old->Info.st_nlink > 1)
        WriteInPlace(Target, *Old, New);
    else
        ReplaceByRename(Target, Old, New);
}

}  // namespace vcl::posix
