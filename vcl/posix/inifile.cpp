// The settings file on Linux: the profile format through the core codec, and
// a save that changes the file whole or leaves it exactly as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "core/ini_codec.h"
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
// milliseconds, but its four syncs can take seconds on a busy disk. Then it
// saves without the lock: a position saved beats a program that never ends.
constexpr std::chrono::seconds FolderLockWait{5};

bool SameState(const struct stat& A, const struct stat& B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino && A.st_size == B.st_size &&
           A.st_mtim.tv_sec == B.st_mtim.tv_sec && A.st_mtim.tv_nsec == B.st_mtim.tv_nsec;
}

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
    // The file's bytes as this object last read or wrote them (empty for a
    // missing or unreadable file), and its state then: an operation reads the
    // file once, however many keys it reads or writes.
    bool Loaded = false;
    std::string Bytes;
    struct stat Info {};

    const std::string& Read(const std::string& FileName);
    void Save(const std::string& FileName, const std::string& Section, const std::string& Ident,
              const std::string& Value);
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

void TIniFile::Impl::Save(const std::string& FileName, const std::string& Section,
                          const std::string& Ident, const std::string& Value)
{
    if (FileName.empty()) throw ReplaceFailed("no file name");
    const std::string target = vcl::posix::ResolveLinks(FileName);
    if (!LockTried) {
        LockTried = true;
        Lock = vcl::posix::FolderLock::Acquire(vcl::posix::FolderOf(target), FolderLockWait,
                                               vcl::posix::EndingSignalPipe());
        if (Lock.Held()) vcl::posix::RemoveStaleTemporaries(target);
        Loaded = false;  // read before the lock: maybe out of date
    }

    ExistingFile old;
    old.Fd = FileDescriptor(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const bool exists = old.Fd.Valid();
    if (exists) {
        if (::fstat(old.Fd.Get(), &old.Info) != 0 || !S_ISREG(old.Info.st_mode))
            throw ReplaceFailed("not a regular file");
        if (!MayWrite(target, old.Info)) throw ReplaceFailed("read-only");
        // Without the lock anyone may have changed it since.
        if (!Loaded || !Lock.Held() || !SameState(Info, old.Info)) {
            Loaded = false;
            Bytes = vcl::posix::ReadAll(old.Fd.Get());
            Info = old.Info;
            Loaded = true;
        }
    } else if (errno == ENOENT) {
        Bytes.clear();
        Loaded = false;
    } else {
        throw ReplaceFailed("cannot open");
    }

    const std::optional<vcl::core::IniSplice> change =
        vcl::core::IniAssignment(Bytes, Section, Ident, Value);
    if (!change) return;  // an equal value leaves the file untouched

    const std::string_view bytes(Bytes);
    const vcl::posix::NewContent content{{bytes.substr(0, change->Offset), change->Inserted,
                                          bytes.substr(change->Offset + change->Removed)},
                                         change->Offset};
    Loaded = false;
    vcl::posix::ReplaceContent(target, exists ? &old : nullptr, content);
    // The file now holds what this object knows; edited in place, so that a
    // big file is held at most about twice.
    Bytes.replace(change->Offset, change->Removed, change->Inserted);
    Loaded = ::stat(target.c_str(), &Info) == 0;
}

TIniFile::TIniFile(std::string FileName)
    : FFileName(std::move(FileName)), FImpl(std::make_unique<Impl>())
{
}

TIniFile::~TIniFile() = default;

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
        FImpl->Save(FFileName, Section, Ident, Value);
    } catch (const ReplaceFailed&) {
        throw EIniFileException("Unable to write to " + FFileName);
    }
}
