// A file with changes, as runs of the file and of new text.
#include "posix/edited_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vcl::posix {

namespace {

// How much of the file is read at a time.
constexpr std::size_t WindowSize = 64 * 1024;

}  // namespace

// Starts as one run covering the whole file from offset 0; an empty file gets no run, so Size is 0
// and At and Find see nothing. The window starts empty, so the first read always loads.
EditedFile::EditedFile(int Fd, std::size_t Size) : FFd(Fd), FSize(Size), FFileSize(Size)
{
    if (Size > 0) FContent.Pieces.push_back({true, 0, Size, {}});
}

// The file's bytes from At (which is below the file's size), as many as the
// window holds from there.
const char* EditedFile::Window(std::size_t At, std::size_t& Available) const
{
    // The window holds the file's bytes [FWindowStart, FWindowStart + FWindowLength); a position
    // outside it loads the WindowSize-aligned block around it.
    if (At < FWindowStart || At >= FWindowStart + FWindowLength) {
        FWindow.resize(WindowSize);
        // For example, At 70000 in a file of 100000 bytes gives start 65536 and want min(65536,
        // 34464) = 34464.
        const std::size_t start = At - At % WindowSize;
        const std::size_t want = std::min(WindowSize, FFileSize - start);
        std::size_t got = 0;
        // Cleared before reading, so a read that throws leaves no half-filled window counted as
        // loaded, and the next call reads again.
        FWindowLength = 0;
        while (got < want) {
            const ssize_t n =
                ::pread(FFd, FWindow.data() + got, want - got, static_cast<off_t>(start + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                throw ReplaceFailed(std::string("cannot read the file: ") + std::strerror(errno));
            if (n == 0) throw ReplaceFailed("the file became shorter while it was read");
            got += static_cast<std::size_t>(n);
        }
        FWindowStart = start;
        FWindowLength = got;
    }
    // Counts only to the end of the window, which may be less than the caller needs, so callers
    // that scan further call again from the next position.
    Available = FWindowStart + FWindowLength - At;
    return FWindow.data() + (At - FWindowStart);
}

unsigned char EditedFile::At(std::size_t I) const
{
    for (const ContentPiece& piece : FContent.Pieces) {
        if (I >= piece.Length) {
            I -= piece.Length;
            continue;
        }
        if (!piece.FromOld) return static_cast<unsigned char>(piece.Text[I]);
        std::size_t available = 0;
        return static_cast<unsigned char>(*Window(piece.From + I, available));
    }
    return 0;
}

// Returns the position of the first B in [Begin, End), counted over all runs, or End when there is
// none. Runs that end before Begin are skipped, and the walk stops at the first run that starts at
// or after End.
std::size_t EditedFile::Find(unsigned char B, std::size_t Begin, std::size_t End) const
{
    std::size_t pieceStart = 0;
    for (const ContentPiece& piece : FContent.Pieces) {
        const std::size_t pieceEnd = pieceStart + piece.Length;
        if (pieceEnd <= Begin) {
            pieceStart = pieceEnd;
            continue;
        }
        if (pieceStart >= End) break;
        std::size_t from = std::max(Begin, pieceStart) - pieceStart;
        const std::size_t to = std::min(End, pieceEnd) - pieceStart;
        while (from < to) {
            std::size_t available = to - from;
            const char* bytes =
                piece.FromOld ? Window(piece.From + from, available) : piece.Text.data() + from;
            // The window may reach past this run's part of the file, so it is clipped to the run's
            // remaining range.
            available = std::min(available, to - from);
            if (const void* found = std::memchr(bytes, B, available))
                return pieceStart + from +
                       static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
            from += available;
        }
        pieceStart = pieceEnd;
    }
    return End;
}

// Rebuilds the run list around the cut [Offset, Offset + Removed). It keeps each run's part before
// the cut, adds the new text once, and keeps each run's part after the cut. For example, one run
// of 100 bytes with Offset 10, Removed 5 and Inserted "ab" becomes file[0,10), "ab", file[15,100),
// and the size becomes 97.
void EditedFile::Apply(const vcl::core::IniSplice& Change)
{
    std::vector<ContentPiece> pieces;
    std::size_t pieceStart = 0;
    const std::size_t cutFrom = Change.Offset;
    const std::size_t cutTo = Change.Offset + Change.Removed;
    bool inserted = false;
    const auto insert = [&] {
        if (!inserted && !Change.Inserted.empty())
            pieces.push_back({false, 0, Change.Inserted.size(), Change.Inserted});
        inserted = true;
    };
    for (ContentPiece& piece : FContent.Pieces) {
        const std::size_t pieceEnd = pieceStart + piece.Length;
        // The part before the cut, the new text, the part after it.
        if (pieceStart < cutFrom) {
            ContentPiece before = piece;
            before.Length = std::min(pieceEnd, cutFrom) - pieceStart;
            if (!before.FromOld) before.Text.resize(before.Length);
            pieces.push_back(std::move(before));
        }
        // A run that ends exactly at the cut puts the new text right after it. The call after the
        // loop covers an empty list or a cut at the very end.
        if (pieceEnd >= cutFrom) insert();
        if (pieceEnd > cutTo) {
            // The number of bytes at the run's start that lie inside the cut; for a run wholly
            // after the cut this is 0.
            const std::size_t skip = std::max(pieceStart, cutTo) - pieceStart;
            ContentPiece after = piece;
            after.Length = piece.Length - skip;
            if (after.FromOld)
                after.From += skip;
            else
                after.Text.erase(0, skip);
            pieces.push_back(std::move(after));
        }
        pieceStart = pieceEnd;
    }
    insert();
    // Neighbouring runs of new text become one.
    std::vector<ContentPiece> merged;
    for (ContentPiece& piece : pieces) {
        if (!merged.empty() && !merged.back().FromOld && !piece.FromOld) {
            merged.back().Text += piece.Text;
            merged.back().Length += piece.Length;
        } else {
            merged.push_back(std::move(piece));
        }
    }
    FContent.Pieces = std::move(merged);
    FSize = FSize - Change.Removed + Change.Inserted.size();
}

// Runs of the file still at their own offset need no reading. Moved runs and new text are compared
// with the file's bytes, so writes that put back the old text count as unchanged.
bool EditedFile::Unchanged() const
{
    if (FSize != FFileSize) return false;
    std::size_t at = 0;
    for (const ContentPiece& piece : FContent.Pieces) {
        if (piece.FromOld && piece.From != at) {
            // A run moved within a file of the same size: compared byte by byte.
            for (std::size_t i = 0; i < piece.Length; ++i) {
                std::size_t available = 0;
                // Copied out before the second Window call, because that call may reload the
                // window and the first pointer would then point at other bytes.
                const char moved = *Window(piece.From + i, available);
                if (*Window(at + i, available) != moved) return false;
            }
        } else if (!piece.FromOld) {
            for (std::size_t i = 0; i < piece.Length; ++i) {
                std::size_t available = 0;
                if (*Window(at + i, available) != piece.Text[i]) return false;
            }
        }
        at += piece.Length;
    }
    return true;
}

}  // namespace vcl::posix
