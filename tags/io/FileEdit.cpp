#include "tags/io/FileEdit.h"

#include "tags/io/FileEditStream.h"

namespace vantor {

uint64_t TFileEdit::InsertedLength() const
{
    uint64_t Length = Insert.size();
    for (const TKeptRange& Range : Kept)
        Length += Range.Length;
    return Length;
}

void TFileEdit::Prepend(const std::vector<uint8_t>& Bytes)
{
    Insert.insert(Insert.begin(), Bytes.begin(), Bytes.end());
    for (TKeptRange& Range : Kept)
        Range.At += Bytes.size();
}

void TFileEdit::Append(const TFileEdit& Other)
{
    for (TKeptRange Range : Other.Kept) {
        Range.At += Insert.size();
        Kept.push_back(Range);
    }
    Insert.insert(Insert.end(), Other.Insert.begin(), Other.Insert.end());
}

bool HasKeptRanges(const TFileEdits& Edits)
{
    for (const TFileEdit& E : Edits)
        if (!E.Kept.empty())
            return true;
    return false;
}

bool PatchesInPlace(const TFileEdits& Edits, uint64_t OldSize)
{
    for (size_t I = 0; I < Edits.size(); ++I) {
        const TFileEdit& E = Edits[I];
        const bool Last = I + 1 == Edits.size();
        if (E.InsertedLength() != E.RemoveLength && !(Last && E.Offset + E.RemoveLength == OldSize))
            return false;
    }
    return true;
}

bool ApplyEdits(TStream& Stream, TFileEdits& Edits)
{
    auto* File = dynamic_cast<TFileEditStream*>(&Stream);
    if (!File && HasKeptRanges(Edits))
        return false;
    // Where each edit's bytes start in the new content: its old offset moved by the edits in front.
    int64_t Shift = 0;
    for (TFileEdit& E : Edits) {
        uint64_t Before = 0;
        for (TKeptRange& Range : E.Kept) {
            Range.NewOffset = uint64_t(int64_t(E.Offset) + Shift) + Range.At + Before;
            Before += Range.Length;
        }
        Shift += int64_t(E.InsertedLength()) - int64_t(E.RemoveLength);
    }
    for (auto E = Edits.rbegin(); E != Edits.rend(); ++E) {
        if (!Stream.Replace(E->Offset, E->RemoveLength, E->Insert.data(), E->Insert.size()))
            return false;
        uint64_t Before = 0;
        for (const TKeptRange& Range : E->Kept) {
            if (Range.At > E->Insert.size()
                || !File->InsertFromFile(E->Offset + Range.At + Before, Range.Offset, Range.Length))
                return false;
            Before += Range.Length;
        }
    }
    return true;
}

} // namespace vantor
