// The settings file on Linux: the profile format through the core codec, and
// a save that makes all of an object's writes in one change of the file
// (ReplaceContent in safe_replace.h says when that change is whole at every
// instant).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/ini_codec.h"
#include "core/inifile.h"
#include "posix/ending_signals.h"
#include "posix/safe_replace.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {

using vcl::posix::ExistingFile;
using vcl::posix::FileDescriptor;
using vcl::posix::ReplaceFailed;

// How long a save waits for another copy of the program to finish saving in
// the same folder, or for whatever else holds the folder locked. A save takes
// milliseconds, but its syncs can take seconds on a busy disk. Then it
// saves without the lock: a position saved beats a program that never ends.
constexpr std::chrono::seconds FolderLockWait{5};

// Windows refuses a read-only file even to an administrator, so a file
// without any write bit is read-only to root too. Beyond that this user must
// be allowed to write the file itself, not only its folder.
bool MayWrite(const std::string& Path, const struct stat& Info)
{
    if ((Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

struct TIniFile::Impl {
    vcl::posix::FolderLock Lock;
    bool LockTried = false;
    // The file's bytes as this object last read them, with this object's
    // writes applied (empty for a missing or unreadable file), and its state
    // then: an operation reads the file once, however many keys it reads or
    // writes.
    bool Loaded = false;
    std::string Bytes;
    struct stat Info {};
    // Writes held back until the object is released: the file as it was when
    // the first write came, and the one it is to become.
    bool Pending = false;
    struct Assignment {
        std::string Section, Ident, Value;
    };
    std::string Target;
    ExistingFile Old;
    bool Exists = false;
    std::string OldBytes;
    // Exceptions under way when the object was made: a release during the
    // unwinding of a failed write drops what is held back.
    int UncaughtAtStart = std::uncaught_exceptions();

    const std::string& Read(const std::string& FileName);
    void Prepare(const std::string& FileName);
    void Apply(const Assignment& Write);
    void Write(const std::string& FileName, const std::string& Section, const std::string& Ident,
               const std::string& Value);
    void Flush();
};

const std::string& TIniFile::Impl::Read(const std::string& FileName)
{
    if (Loaded) return Bytes;
    Loaded = true;
    Bytes.clear();
    // O_NONBLOCK keeps a FIFO from hanging us; it is no settings file anyway.
    const FileDescriptor file(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.Valid() || ::fstat(file.Get(), &Info) != 0 || !S_ISREG(Info.st_mode)) return Bytes;
    try {
        Bytes = vcl::posix::ReadAll(file.Get());
    } catch (const ReplaceFailed&) {
        Bytes.clear();
    }
    return Bytes;
}

// At the first write: the folder locked, and the file as it stands checked
// and read, so that a file that cannot be written fails that write.
void TIniFile::Impl::Prepare(const std::string& FileName)
{
    if (FileName.empty()) throw ReplaceFailed("no file name");
    Target = vcl::posix::ResolveLinks(FileName);
    if (!LockTried) {
        LockTried = true;
        Lock = vcl::posix::FolderLock::Acquire(vcl::posix::FolderOf(Target), FolderLockWait,
                                               vcl::posix::EndingSignalPipe());
        if (Lock.Held()) vcl::posix::RemoveStaleTemporaries(Target);
    }

    Old.Fd = FileDescriptor(::open(Target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    Exists = Old.Fd.Valid();
    if (Exists) {
        if (::fstat(Old.Fd.Get(), &Old.Info) != 0 || !S_ISREG(Old.Info.st_mode))
            throw ReplaceFailed("not a regular file");
        if (!MayWrite(Target, Old.Info) || vcl::posix::HasReadOnlyAttribute(Old.Fd.Get()))
            throw ReplaceFailed("read-only");
        // Read again: a read before the lock may be out of date, and a file
        // system with a coarse clock (FAT) would not show it.
        Bytes = vcl::posix::ReadAll(Old.Fd.Get());
        Info = Old.Info;
    } else if (errno == ENOENT) {
        Bytes.clear();
    } else {
        throw ReplaceFailed("cannot open");
    }
    Loaded = true;
    OldBytes = Bytes;
    Pending = true;
}

void TIniFile::Impl::Apply(const Assignment& Write)
{
    const std::optional<vcl::core::IniSplice> change =
        vcl::core::IniAssignment(Bytes, Write.Section, Write.Ident, Write.Value);
    if (change) change->ApplyTo(Bytes);
}

void TIniFile::Impl::Write(const std::string& FileName, const std::string& Section,
                           const std::string& Ident, const std::string& Value)
{
    // The first write locks the folder and checks and reads the file, as a
    // write that reached the file at once would.
    if (!Pending) Prepare(FileName);
    Apply({Section, Ident, Value});
}

// The held writes, in one replacement of the file: it is at every instant
// either the file as it was or the file with all of them.
void TIniFile::Impl::Flush()
{
    if (!Pending) return;
    Pending = false;
    if (Bytes == OldBytes) return;  // writes that undid each other
    const std::string_view now(Bytes), before(OldBytes);
    std::size_t prefix = 0;
    while (prefix < now.size() && prefix < before.size() && now[prefix] == before[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < now.size() - prefix && suffix < before.size() - prefix &&
           now[now.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;
    vcl::posix::ReplaceContent(Target, Exists ? &Old : nullptr, {now, prefix, suffix});
}

TIniFile::TIniFile(std::string FileName)
    : FFileName(std::move(FileName)), FImpl(std::make_unique<Impl>())
{
}

// The release writes what is held back; a failure shows as a failed write.
TIniFile::~TIniFile() noexcept(false)
{
    if (std::uncaught_exceptions() > FImpl->UncaughtAtStart) return;
    try {
        FImpl->Flush();
    } catch (const ReplaceFailed&) {
        throw vcl::core::IniWriteFailed(FFileName);
    }
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const
{
    std::optional<std::string> value = vcl::core::IniLookup(FImpl->Read(FFileName), Section, Ident);
    if (!value) return Default;
    // The Windows program reads through a buffer of IniValueLimit characters.
    if (value->size() > vcl::core::IniValueLimit) value->resize(vcl::core::IniValueLimit);
    return *value;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value)
{
    try {
        FImpl->Write(FFileName, Section, Ident, Value);
    } catch (const ReplaceFailed&) {
        throw vcl::core::IniWriteFailed(FFileName);
    }
}
