// Changing a file's content so that it holds either the old or the new bytes,
// with everything else the user set on it kept.
#include "posix/safe_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "core/path_rules.h"

namespace vcl::posix {

namespace {

[[noreturn]] void Fail(const std::string& Step)
{
    throw ReplaceFailed("cannot " + Step + ": " + std::strerror(errno));
}

// A temporary is the target's name, this mark, and six random letters or
// digits. It lives in the target's folder and is reached through it, so that
// only its name, never its path, must be short enough for the system.
constexpr char TemporaryMark[] = ".tmp";
constexpr std::size_t TemporaryTailLength = 6;
constexpr std::size_t TemporaryAddedLength = sizeof TemporaryMark - 1 + TemporaryTailLength;

// The longest name a folder may hold (NAME_MAX where the system cannot say).
std::size_t LongestName(int Folder)
{
    const long longest = ::fpathconf(Folder, _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// What a temporary's name starts with: the target's name and the mark, the
// name cut where the whole would be too long for the folder.
std::string TemporaryStem(const std::string& Name, std::size_t Longest)
{
    const std::size_t keep = Longest > TemporaryAddedLength ? Longest - TemporaryAddedLength : 0;
    return Name.substr(0, std::min(Name.size(), keep)) + TemporaryMark;
}

bool IsTemporaryOf(const std::string& Entry, const std::string& Stem)
{
    if (Entry.size() != Stem.size() + TemporaryTailLength ||
        Entry.compare(0, Stem.size(), Stem) != 0)
        return false;
    return std::all_of(Entry.begin() + static_cast<std::ptrdiff_t>(Stem.size()), Entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// How often a wait for a folder lock looks again: no call waits for a lock
// with a time limit.
constexpr std::chrono::milliseconds LockPollStep{10};

// Writes Bytes at offset At of the file.
void WriteAt(int Fd, std::string_view Bytes, std::size_t At)
{
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t wrote =
            ::pwrite(Fd, Bytes.data() + done, Bytes.size() - done, static_cast<off_t>(At + done));
        if (wrote < 0 && errno == EINTR) continue;
        // A full disk or the file size limit (EFBIG) ends the change here.
        if (wrote <= 0) Fail("write");
        done += static_cast<std::size_t>(wrote);
    }
}

// How much a copy between files holds in memory at a time.
constexpr std::size_t CopyChunk = 64 * 1024;

// Reads Length bytes at offset At of the file into Buffer; a file that ends
// earlier has changed under the save.
void ReadAt(int Fd, char* Buffer, std::size_t Length, std::size_t At)
{
    std::size_t done = 0;
    while (done < Length) {
        const ssize_t got =
            ::pread(Fd, Buffer + done, Length - done, static_cast<off_t>(At + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail("read the file");
        if (got == 0) {
            errno = ESTALE;
            Fail("read the file");
        }
        done += static_cast<std::size_t>(got);
    }
}

// Copies Length bytes of From at offset FromAt to offset ToAt of To, through
// a buffer, in chunks from the first to the last or, when Backwards, from the
// last to the first (so that a run moved within one file is not overwritten
// before it is read).
void CopyThroughBuffer(int From, std::size_t FromAt, int To, std::size_t ToAt, std::size_t Length,
                       bool Backwards = false)
{
    std::vector<char> buffer(std::min(Length, CopyChunk));
    for (std::size_t done = 0; done < Length;) {
        const std::size_t n = std::min(CopyChunk, Length - done);
        const std::size_t offset = Backwards ? Length - done - n : done;
        ReadAt(From, buffer.data(), n, FromAt + offset);
        WriteAt(To, std::string_view(buffer.data(), n), ToAt + offset);
        done += n;
    }
}

// Copies Length bytes of one file to another in the kernel where the file
// system can (copy_file_range), else through a buffer.
void CopyRange(int From, std::size_t FromAt, int To, std::size_t ToAt, std::size_t Length)
{
    auto in = static_cast<off_t>(FromAt);
    auto out = static_cast<off_t>(ToAt);
    std::size_t done = 0;
    while (done < Length) {
        const ssize_t copied = ::copy_file_range(From, &in, To, &out, Length - done, 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied > 0) {
            done += static_cast<std::size_t>(copied);
            continue;
        }
        // A full disk or the file size limit ends the change here.
        if (copied < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || errno == EIO))
            Fail("write");
        // Not offered here (another file system, an old kernel, FUSE), or
        // the kernel stopped early: the rest through a buffer.
        CopyThroughBuffer(From, FromAt + done, To, ToAt + done, Length - done);
        return;
    }
}

// Writes New's runs into the empty file To, those of the old file from Old.
void WriteContent(int To, const ExistingFile* Old, const NewContent& New)
{
    std::size_t at = 0;
    for (const ContentPiece& piece : New.Pieces) {
        if (piece.FromOld)
            CopyRange(Old->Fd.Get(), piece.From, To, at, piece.Length);
        else
            WriteAt(To, piece.Text, at);
        at += piece.Length;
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

struct stat StateOf(int Fd)
{
    struct stat now {};
    if (::fstat(Fd, &now) != 0) Fail("examine the temporary file");
    return now;
}

// The new file keeps the old one's owner, group and mode. What it has already
// is not set again: a file system that fixes them for every file (FAT, exFAT
// and NTFS mounts) refuses to set them at all, even to what they are. A user
// who may not give the owner and group to it refuses the change rather than
// give the file away. False when the file system said yes and did not make
// the change (bindfs --chmod-ignore): the file is then no copy of the old.
bool KeepOwnerAndMode(int Fd, const struct stat& Old)
{
    const struct stat now = StateOf(Fd);
    if ((now.st_uid != Old.st_uid || now.st_gid != Old.st_gid) &&
        ::fchown(Fd, Old.st_uid, Old.st_gid) != 0)
        Fail("keep the owner and group");
    // After the owner: a change of owner clears the set-id bits.
    const mode_t mode = Old.st_mode & 07777;
    if ((StateOf(Fd).st_mode & 07777) != mode && ::fchmod(Fd, mode) != 0) Fail("set the mode");
    const struct stat made = StateOf(Fd);
    return made.st_uid == Old.st_uid && made.st_gid == Old.st_gid && (made.st_mode & 07777) == mode;
}

// Six random letters and digits for a temporary's name.
std::string RandomTail()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[TemporaryTailLength];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        Fail("choose a temporary name");
    std::string tail;
    for (const unsigned char b : bytes) tail += letters[b % (sizeof letters - 1)];
    return tail;
}

// A new empty file in Folder named after Name, locked until it is renamed or
// removed so that RemoveStaleTemporaries knows it is in use. A file that
// replaces none is made as any program makes one (the umask applies); one
// that replaces a file is private until it takes that file's mode.
FileDescriptor CreateTemporary(int Folder, const std::string& Name, bool Replaces,
                               std::string& Temporary)
{
    const std::string stem = TemporaryStem(Name, LongestName(Folder));
    for (int attempt = 0; attempt < 100; ++attempt) {
        Temporary = stem + RandomTail();
        FileDescriptor file(::openat(Folder, Temporary.c_str(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     Replaces ? 0600 : 0666));
        if (!file.Valid() && errno == EEXIST) continue;
        if (!file.Valid()) Fail("create a temporary file");
        int locked;
        while ((locked = ::flock(file.Get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat info {};
        if (locked != 0 || ::fstat(file.Get(), &info) != 0) {
            const int error = errno;
            ::unlinkat(Folder, Temporary.c_str(), 0);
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

// False, with nothing changed, when the new file could not be made a copy of
// the old one's owner, group, mode and attributes although every call said it
// was.
bool ReplaceByRename(const std::string& Target, const ExistingFile* Old, const NewContent& New)
{
    const std::string folderPath = FolderOf(Target);
    // A missing folder fails here; it is never created. (Root passes, but the
    // rename still needs the folder to exist.)
    if (::faccessat(AT_FDCWD, folderPath.c_str(), W_OK, AT_EACCESS) != 0) Fail("write the folder");
    // O_PATH: a folder this user may write but not list (0333) still names
    // files relative to it.
    const FileDescriptor folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) Fail("open the folder");
    const std::string name = vcl::core::ExtractFileName(Target, "/");
    std::string temp;
    FileDescriptor file = CreateTemporary(folder.Get(), name, Old != nullptr, temp);
    try {
        WriteContent(file.Get(), Old, New);
        // After the content: a write clears the set-id bits.
        if (Old) {
            const bool kept = KeepOwnerAndMode(file.Get(), Old->Info);
            if (kept) CopyAttributes(Old->Fd.Get(), file.Get());
            if (!kept || Attributes(file.Get()) != Attributes(Old->Fd.Get())) {
                ::unlinkat(folder.Get(), temp.c_str(), 0);
                return false;
            }
        }
        if (::fsync(file.Get()) != 0) Fail("sync the file");
        // Renamed while still open and locked, so no other save removes it.
        if (::renameat(folder.Get(), temp.c_str(), folder.Get(), name.c_str()) != 0) Fail("rename");
    } catch (...) {
        ::unlinkat(folder.Get(), temp.c_str(), 0);
        throw;
    }
    file.Reset();  // synced already: nothing is left to report
    SyncFolder(folderPath);
    return true;
}

// Where each run of New starts in the new file.
std::vector<std::size_t> Destinations(const NewContent& New)
{
    std::vector<std::size_t> at;
    std::size_t next = 0;
    for (const ContentPiece& piece : New.Pieces) {
        at.push_back(next);
        next += piece.Length;
    }
    return at;
}

// The new file's bytes [From, To), which must be few.
std::string NewBytes(int Old, const NewContent& New, std::size_t From, std::size_t To)
{
    std::string bytes;
    std::size_t at = 0;
    for (const ContentPiece& piece : New.Pieces) {
        const std::size_t begin = std::max(From, at);
        const std::size_t end = std::min(To, at + piece.Length);
        if (begin < end) {
            if (piece.FromOld) {
                const std::size_t size = bytes.size();
                bytes.resize(size + end - begin);
                ReadAt(Old, bytes.data() + size, end - begin, piece.From + begin - at);
            } else {
                bytes.append(piece.Text, begin - at, end - begin);
            }
        }
        at += piece.Length;
    }
    return bytes;
}

// The byte of the new file at At, and of the old one (its size OldSize).
bool SameByte(int Old, const NewContent& New, std::size_t At, std::size_t OldSize)
{
    if (At >= OldSize) return false;
    char was = 0;
    ReadAt(Old, &was, 1, At);
    return NewBytes(Old, New, At, At + 1) == std::string(1, was);
}

// The first and the last (plus one) byte that differ between the old file
// and the new one, at the same offsets; past a change of size every byte
// after the first that differs counts as changed.
void ChangedSpan(int Old, const NewContent& New, std::size_t OldSize, std::size_t& From,
                 std::size_t& To)
{
    const std::size_t size = New.Size();
    const std::vector<std::size_t> at = Destinations(New);
    From = size;
    To = 0;
    for (std::size_t i = 0; i < New.Pieces.size(); ++i) {
        const ContentPiece& piece = New.Pieces[i];
        if (piece.Length == 0 || (piece.FromOld && piece.From == at[i])) continue;
        From = std::min(From, at[i]);
        To = std::max(To, at[i] + piece.Length);
    }
    if (size != OldSize) To = size;
    while (From < To && SameByte(Old, New, From, OldSize)) ++From;
    if (size == OldSize)
        while (To > From && SameByte(Old, New, To - 1, OldSize)) --To;
}

// Writes New over the file To in place, reading its runs from Old (the same
// file): runs that move towards the start are copied first, from the first,
// those that move towards the end then, from the last, so that none is
// overwritten before it is read; the new text last.
void WriteMoved(int To, int Old, const NewContent& New)
{
    const std::vector<std::size_t> at = Destinations(New);
    for (std::size_t i = 0; i < New.Pieces.size(); ++i) {
        const ContentPiece& piece = New.Pieces[i];
        if (piece.FromOld && at[i] < piece.From)
            CopyThroughBuffer(Old, piece.From, To, at[i], piece.Length);
    }
    for (std::size_t i = New.Pieces.size(); i-- > 0;) {
        const ContentPiece& piece = New.Pieces[i];
        if (piece.FromOld && at[i] > piece.From)
            CopyThroughBuffer(Old, piece.From, To, at[i], piece.Length, true);
    }
    for (std::size_t i = 0; i < New.Pieces.size(); ++i)
        if (!New.Pieces[i].FromOld) WriteAt(To, New.Pieces[i].Text, at[i]);
}

// The size of the blocks a file system writes whole: a write within one of
// them is never seen half done.
constexpr std::size_t WholeBlock = 4096;

// A file with more than one name stays one file: its bytes change in place.
// A change that does not shorten the file and lies within one block is one
// write, so that the file is at every instant the old one or the new one;
// anything else takes several steps. The space is reserved first, so that a
// full disk stops the change before any byte of the file has changed.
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
    std::size_t from = 0;
    std::size_t to = 0;
    ChangedSpan(Old.Fd.Get(), New, oldSize, from, to);
    if (size > oldSize &&
        ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(oldSize),
                    static_cast<off_t>(size - oldSize)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        Fail("reserve space");
    if (size >= oldSize && to > from && from / WholeBlock == (to - 1) / WholeBlock) {
        const std::string bytes = NewBytes(Old.Fd.Get(), New, from, to);
        const ssize_t wrote =
            ::pwrite(file.Get(), bytes.data(), bytes.size(), static_cast<off_t>(from));
        if (wrote != static_cast<ssize_t>(bytes.size())) {
            if (wrote >= 0) errno = ENOSPC;
            Fail("write");
        }
        if (::fsync(file.Get()) != 0) Fail("sync the file");
        return;
    }
    WriteMoved(file.Get(), Old.Fd.Get(), New);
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

std::size_t NewContent::Size() const
{
    std::size_t size = 0;
    for (const ContentPiece& piece : Pieces) size += piece.Length;
    return size;
}

void RemoveStaleTemporaries(const std::string& Target)
{
    const std::string name = vcl::core::ExtractFileName(Target, "/");
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(FolderOf(Target).c_str()), ::closedir);
    if (!dir) return;  // a folder this user may not list keeps them
    const int folder = ::dirfd(dir.get());
    const std::string stem = TemporaryStem(name, LongestName(folder));
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTemporaryOf(entry->d_name, stem)) continue;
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
    // A file with several names, or on a file system that does not let a new
    // file take its owner, group, mode or attributes, is changed in place.
    if (Old && Old->Info.st_nlink > 1)
        WriteInPlace(Target, *Old, New);
    else if (!ReplaceByRename(Target, Old, New))
        WriteInPlace(Target, *Old, New);
}

bool HasReadOnlyAttribute(int Fd)
{
    // NTFS (ntfs-3g) shows the file's Windows attributes, big-endian; bit 0
    // is "read-only".
    unsigned char attributes[4];
    if (::fgetxattr(Fd, "system.ntfs_attrib_be", attributes, sizeof attributes) !=
        static_cast<ssize_t>(sizeof attributes))
        return false;
    return (attributes[3] & 0x01) != 0;
}

}  // namespace vcl::posix
