#include "tags/ogg/OggPacketReader.h"

#include <algorithm>
#include <cstring>

namespace vantor {

TOggPacketReader::TOggPacketReader(TStream& stream, uint64_t start)
    : FStream(stream)
    , FNext(start)
{
    FHeader.Segments = 0;
}

bool TOggPacketReader::NextPage(bool loadPayload)
{
    for (;;) {
        if (!FStream.Seek(FNext))
            return false;
        const uint64_t at = FNext;
        TOggHeader header;
        if (!ReadOggHeader(FStream, header) || !header.HasCapturePattern())
            return false;
        const uint32_t size = header.PayloadSize();
        if (FStream.Remaining() < size)
            return false;
        FNext = FStream.Position() + size;
        if (!FHasSerial) {
            FSerial = header.Serial;
            FHasSerial = true;
        }
        if (header.Serial != FSerial) {
            ++FForeignPages;
            continue;
        }
        FPayloadStart = FStream.Position();
        FPayloadLoaded = loadPayload;
        if (loadPayload) {
            FPayload.resize(size);
            if (!FStream.ReadExact(FPayload.data(), size))
                return false;
        }
        FHeader = header;
        FSegment = FOffset = 0;
        FPageStart = at;
        FPageEnd = FNext;
        ++FPagesRead;
        return true;
    }
}

bool TOggPacketReader::NextPacket(std::vector<uint8_t>& packet, uint64_t maxSize)
{
    packet.clear();
    if (!BeginPacket())
        return false;
    for (;;) {
        if ((FSegment >= FHeader.Segments && !NextPage()) || !LoadPayload())
            return false;
        while (FSegment < FHeader.Segments) {
            const uint8_t v = FHeader.LacingValues[FSegment++];
            if (packet.size() + v > maxSize)
                return false;
            packet.insert(
                packet.end(), FPayload.begin() + ptrdiff_t(FOffset), FPayload.begin() + ptrdiff_t(FOffset + v));
            FOffset += v;
            if (v < 255)
                return true;
        }
    }
}

bool TOggPacketReader::LoadPayload()
{
    if (FPayloadLoaded)
        return true;
    FPayload.resize(FHeader.PayloadSize());
    FPayloadLoaded = FStream.Seek(FPayloadStart) && FStream.ReadExact(FPayload.data(), FPayload.size());
    return FPayloadLoaded;
}

bool TOggPacketReader::BeginPacket()
{
    FPieceLeft = 0;
    FPieceEnds = false;
    for (;;) {
        if (FSegment >= FHeader.Segments) {
            if (!NextPage(false))
                return false;
            if (FHeader.TypeFlag & OggContinued) {
                while (FSegment < FHeader.Segments) {
                    const uint8_t v = FHeader.LacingValues[FSegment++];
                    FOffset += v;
                    if (v < 255)
                        break;
                }
                continue;
            }
        }
        FPacketStartPage = FPageStart;
        return true;
    }
}

bool TOggPacketReader::NextPiece()
{
    while (FPieceLeft == 0) {
        if (FPieceEnds)
            return false;
        if (FSegment >= FHeader.Segments && (!NextPage(false) || !(FHeader.TypeFlag & OggContinued)))
            return false;
        if (FSegment < FHeader.Segments) {
            FPieceLeft = FHeader.LacingValues[FSegment++];
            FPieceEnds = FPieceLeft < 255;
        }
    }
    return true;
}

uint64_t TOggPacketReader::PassInPacket(uint8_t* buffer, uint64_t count)
{
    uint64_t done = 0;
    while (done < count && NextPiece()) {
        const uint64_t n = std::min(count - done, FPieceLeft);
        if (buffer) {
            if (!LoadPayload())
                break;
            std::memcpy(buffer + done, FPayload.data() + FOffset, size_t(n));
        }
        FOffset += n;
        FPieceLeft -= n;
        done += n;
    }
    return done;
}

size_t TOggPacketReader::ReadInPacket(uint8_t* buffer, size_t count) { return size_t(PassInPacket(buffer, count)); }

uint64_t TOggPacketReader::SkipInPacket(uint64_t count) { return PassInPacket(nullptr, count); }

bool TOggPacketReader::ReadInPacket(std::vector<uint8_t>& bytes, uint64_t count)
{
    constexpr uint64_t Chunk = 1 << 16;
    while (count > 0) {
        const size_t at = bytes.size();
        const uint64_t want = std::min(count, Chunk);
        bytes.resize(at + size_t(want));
        const uint64_t got = PassInPacket(bytes.data() + at, want);
        bytes.resize(at + size_t(got));
        if (got < want)
            return false;
        count -= got;
    }
    return true;
}

bool TOggPacketReader::EndPacket()
{
    SkipInPacket(UINT64_MAX);
    const bool whole = FPieceEnds && FPieceLeft == 0;
    FPieceEnds = false;
    return whole;
}

} // namespace vantor
