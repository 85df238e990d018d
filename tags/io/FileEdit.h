#pragma once

// Changes to a file expressed as byte ranges to replace. A save plans them against the old
// bytes and hands them to a stream: a TFileEditStream then decides whether the file is patched
// in place or rewritten through a temporary file, a memory stream simply changes.

#include "tags/io/Stream.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vantor {

class TFileEditStream;

// Old bytes an edit puts back without holding them (a picture that stays as it was): Length
// bytes from Offset of the old file, inserted in front of Insert[At].
struct TKeptRange {
    size_t At = 0;
    uint64_t Offset = 0;
    uint64_t Length = 0;
    uint64_t NewOffset = 0; // where they are in the new bytes, set by ApplyEdits
};

struct TFileEdit {
    TFileEdit() = default;
    TFileEdit(uint64_t Offset, uint64_t RemoveLength, std::vector<uint8_t> Insert = {})
        : Offset(Offset)
        , RemoveLength(RemoveLength)
        , Insert(std::move(Insert))
    {
    }

    uint64_t Offset = 0; // in the old bytes
    uint64_t RemoveLength = 0;
    std::vector<uint8_t> Insert;
    std::vector<TKeptRange> Kept; // by At, ascending

    uint64_t InsertedLength() const;
    // Puts bytes in front of the inserted ones.
    void Prepend(const std::vector<uint8_t>& Bytes);
    // Puts another edit's inserted bytes, with its kept ranges, behind these.
    void Append(const TFileEdit& Other);
};

// Edits sorted by offset, not overlapping.
using TFileEdits = std::vector<TFileEdit>;

// Applies the edits last to first, so that every offset still names the old bytes. Kept ranges
// need a TFileEditStream, which copies them from the file; any other stream refuses them.
bool ApplyEdits(TStream& Stream, TFileEdits& Edits);

bool HasKeptRanges(const TFileEdits& Edits);

// Whether a file of OldSize changed by these edits can be patched in place once no bytes of it
// have to move: every edit keeps its size, but for a last one that reaches the end of the file.
bool PatchesInPlace(const TFileEdits& Edits, uint64_t OldSize);

// The most bytes of kept pictures a save reads so as to patch a file in place, since patching
// moves them; with more, the file is rewritten with them copied.
constexpr uint64_t InPlaceReadLimit = 1 << 20;

} // namespace vantor
