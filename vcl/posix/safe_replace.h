// Changing a file's content on POSIX systems so that a crash, a full disk or
// a second writer leaves the old file or the new one, save where
// ReplaceContent says otherwise: the file a path names through its links, a
// lock on its folder, and a replacement that keeps what the user set on the
// file (owner, group, mode, ACL and extended attributes, hard links).
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace vcl::posix {

// A step of a change that failed; the file is as it was before the change.
class ReplaceFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open file descriptor, closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int Fd) : FFd(Fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& Other) noexcept : FFd(Other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& Other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    int Release();
    void Reset();

private:
    int FFd = -1;
};

std::string FolderOf(const std::string& Path);

// The file a chain of symbolic links ends at (Path itself when it is no
// link), so that a linked file stays a link and the file it names changes.
// Throws ReplaceFailed on a loop or an unreadable link.
std::string ResolveLinks(std::string Path);

// An exclusive lock on a folder (flock on the folder itself: no lock file).
class FolderLock {
public:
    FolderLock() = default;
    // Waits at most Wait for the lock, and not at all once Interrupt (a
    // descriptor, or -1 for none) is readable. Holds nothing when the folder
    // cannot be opened or the wait ends without the lock.
    static FolderLock Acquire(const std::string& Folder, std::chrono::milliseconds Wait,
                              int Interrupt);
    bool Held() const { return FFolder.Valid(); }

private:
    FileDescriptor FFolder;
};

// A file as it stood before a change: open for reading, with its state.
struct ExistingFile {
    FileDescriptor Fd;
    struct stat Info {};
};

// A run of a file's new content: Length bytes of the file it replaces from
// offset From, or Text.
struct ContentPiece {
    bool FromOld = false;
    std::size_t From = 0;
    std::size_t Length = 0;
    std::string Text;
};

// The new content of a file as runs, in order: the unchanged bytes are copied
// from the old file, never held in memory.
struct NewContent {
    std::vector<ContentPiece> Pieces;
    std::size_t Size() const;
};

// Removes the temporaries that earlier changes of Target left behind when
// they were killed; a change under way keeps its own. Call it while holding
// Target's folder lock.
void RemoveStaleTemporaries(const std::string& Target);

// Gives Target the content New (whose runs of the old file are read from
// Old). An ordinary file is replaced at once: a new
// file beside it, with Old's owner, group, mode, ACL and extended attributes,
// renamed over it. A file with more than one name is written in place so that
// it stays one file under all of them: whole at every instant when the change
// is one write within one block that does not shorten the file, in several
// steps otherwise (then a crash between them leaves it part old, part new).
// Old is null when Target is missing; it is then created with the umask's
// bits. Throws ReplaceFailed, with Target as it was, when a step fails or
// Old's owner and group cannot be kept.
void ReplaceContent(const std::string& Target, const ExistingFile* Old, const NewContent& New);

// Whether a file the system would let this user write is read-only all the
// same: a file system that keeps the Windows read-only attribute shows it.
bool HasReadOnlyAttribute(int Fd);

}  // namespace vcl::posix
