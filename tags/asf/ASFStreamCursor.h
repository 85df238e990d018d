#pragma once
// Reading an ASF header from a stream through a cursor: the objects' places first, then only
// the bodies that are needed, so that large values (pictures) are stepped over unread.

#include "tags/asf/ASFObjects.h"
#include "tags/io/Bytes.h"
#include "tags/io/Stream.h"

#include <algorithm>
#include <vector>

namespace vantor {

// Little-endian reads from a range of a stream through one window, so that a header is read
// in a few calls while the values stepped over (pictures) are never read. A read that does
// not fit in the range sets Failed and yields nothing.
class TStreamCursor {
public:
    explicit TStreamCursor(TStream& stream)
        : FStream(stream)
    {
    }

    // Reads from at up to end from now on; the window is kept.
    void Range(uint64_t at, uint64_t end)
    {
        FAt = at;
        FEnd = end;
        FFailed = false;
    }

    uint64_t Position() const { return FAt; }
    uint64_t Remaining() const { return FEnd - FAt; }
    bool Failed() const { return FFailed; }

    // The next count bytes, valid until the next call; nullptr when they are not there.
    const uint8_t* Take(uint64_t count)
    {
        if (FFailed || count > FEnd - FAt) {
            FFailed = true;
            return nullptr;
        }
        if (FAt < FWindowAt || FAt - FWindowAt > FWindow.size() || FWindow.size() - (FAt - FWindowAt) < count) {
            FWindowAt = FAt;
            FWindow = FStream.ReadAt(FAt, std::max<uint64_t>(count, std::min<uint64_t>(WindowBytes, FEnd - FAt)));
            if (FWindow.size() < count) {
                FFailed = true;
                return nullptr;
            }
        }
        const uint8_t* bytes = FWindow.data() + (FAt - FWindowAt);
        FAt += count;
        return bytes;
    }

    std::vector<uint8_t> Bytes(uint64_t count)
    {
        const uint8_t* bytes = Take(count);
        return bytes ? std::vector<uint8_t>(bytes, bytes + count) : std::vector<uint8_t>();
    }

    bool Skip(uint64_t count)
    {
        if (FFailed || count > FEnd - FAt)
            FFailed = true;
        else
            FAt += count;
        return !FFailed;
    }

    uint16_t U16()
    {
        const uint8_t* p = Take(2);
        return p ? GetLE16(p) : 0;
    }
    uint32_t U32()
    {
        const uint8_t* p = Take(4);
        return p ? GetLE32(p) : 0;
    }
    uint64_t U64()
    {
        const uint8_t* p = Take(8);
        return p ? GetLE64(p) : 0;
    }
    TASFGuid Guid()
    {
        TASFGuid guid;
        if (const uint8_t* p = Take(16))
            std::copy(p, p + 16, guid.Bytes.begin());
        return guid;
    }

private:
    // Enough for the usual header in one read, little of a large picture.
    static constexpr uint64_t WindowBytes = 16 * 1024;
    TStream& FStream;
    uint64_t FAt = 0, FEnd = 0;
    std::vector<uint8_t> FWindow;
    uint64_t FWindowAt = 0;
    bool FFailed = false;
};

// Where an object's body lies in the stream.
struct TObjectPlace {
    TASFGuid Guid;
    uint64_t At = 0;
    uint64_t Size = 0;
};

// The objects from the cursor's position to the end of its range; false when one is shorter
// than its own header or runs past the end.
inline bool PlaceObjects(TStreamCursor& cursor, std::vector<TObjectPlace>& places)
{
    while (cursor.Remaining() > 0) {
        TObjectPlace place;
        place.Guid = cursor.Guid();
        const uint64_t size = cursor.U64();
        if (cursor.Failed() || size < asf::ObjectHeaderSize)
            return false;
        place.At = cursor.Position();
        place.Size = size - asf::ObjectHeaderSize;
        if (!cursor.Skip(place.Size))
            return false;
        places.push_back(place);
    }
    return true;
}

} // namespace vantor
