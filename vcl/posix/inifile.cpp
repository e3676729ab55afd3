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
#include "posix/edited_file.h"
#include "posix/ending_signals.h"
#include "posix/safe_replace.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {

using vcl::posix::EditedFile;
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
    // The file as this object last opened it, with this object's writes
    // applied (no bytes for a missing or unreadable file): an operation opens
    // the file once, however many keys it reads or writes, and reads it
    // through a small window, so that a file of any size costs little memory.
    bool Loaded = false;
    FileDescriptor ReadFd;
    EditedFile Bytes;
    // Writes held back until the object is released: the file as it was when
    // the first write came.
    bool Pending = false;
    struct Assignment {
        std::string Section, Ident, Value;
    };
    std::string Target;
    ExistingFile Old;
    bool Exists = false;
    // Exceptions under way when the object was made: a release during the
    // unwinding of a failed write drops what is held back.
    int UncaughtAtStart = std::uncaught_exceptions();

    const EditedFile& Read(const std::string& FileName);
    void Prepare(const std::string& FileName);
    void Apply(const Assignment& Write);
    void Write(const std::string& FileName, const std::string& Section, const std::string& Ident,
               const std::string& Value);
    void Flush();
};

const EditedFile& TIniFile::Impl::Read(const std::string& FileName)
{
    if (Loaded) return Bytes;
    Loaded = true;
    Bytes = EditedFile();
    // O_NONBLOCK keeps a FIFO from hanging us; it is no settings file anyway.
    ReadFd = FileDescriptor(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!ReadFd.Valid() || ::fstat(ReadFd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Bytes;
    Bytes = EditedFile(ReadFd.Get(), static_cast<std::size_t>(info.st_size));
    return Bytes;
}

// At the first write: the folder locked, and the file as it stands checked
// and opened, so that a file that cannot be written fails that write.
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
        // Opened again: a read before the lock may be out of date, and a file
        // system with a coarse clock (FAT) would not show it.
        Bytes = EditedFile(Old.Fd.Get(), static_cast<std::size_t>(Old.Info.st_size));
    } else if (errno == ENOENT) {
        Bytes = EditedFile();
    } else {
        throw ReplaceFailed("cannot open");
    }
    ReadFd.Reset();
    Loaded = true;
    Pending = true;
}

void TIniFile::Impl::Apply(const Assignment& Write)
{
    const std::optional<vcl::core::IniSplice> change =
        vcl::core::IniAssignment(Bytes, Write.Section, Write.Ident, Write.Value);
    if (change) Bytes.Apply(*change);
}

void TIniFile::Impl::Write(const std::string& FileName, const std::string& Section,
                           const std::string& Ident, const std::string& Value)
{
    // The first write locks the folder and checks and opens the file, as a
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
    if (Bytes.Unchanged()) return;  // no writes, or writes that undid each other
    vcl::posix::ReplaceContent(Target, Exists ? &Old : nullptr, Bytes.Content());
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
    std::optional<std::string> value;
    try {
        // The Windows program reads through a buffer of IniValueLimit characters.
        value =
            vcl::core::IniLookup(FImpl->Read(FFileName), Section, Ident, vcl::core::IniValueLimit);
    } catch (const ReplaceFailed&) {
        // A file that cannot be read holds nothing.
    }
    if (!value) return Default;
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
