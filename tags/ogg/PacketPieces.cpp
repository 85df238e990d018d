#include "tags/ogg/PacketPieces.h"

#include <algorithm>
#include <cstring>

namespace vantor {

TPacketPieceStream::TPacketPieceStream(
    std::vector<TPacketPiece> pieces, TStream& source, uint64_t start, size_t packetIndex)
    : FPieces(std::move(pieces))
    , FSource(source)
    , FStart(start)
    , FPacketIndex(packetIndex)
{
    for (const TPacketPiece& piece : FPieces)
        FSize += piece.Size();
}

TPacketPieceStream::~TPacketPieceStream() = default;

size_t TPacketPieceStream::ReadSource(uint64_t offset, uint8_t* buffer, size_t count)
{
    // Pieces are read front to back, so the reader only goes back for a piece that repeats
    // an earlier part of the packet.
    if (!FReader || FReaderOffset > offset) {
        FReader = std::make_unique<TOggPacketReader>(FSource, FStart);
        FReaderOffset = 0;
        std::vector<uint8_t> skipped;
        for (size_t i = 0; i < FPacketIndex; ++i)
            if (!FReader->NextPacket(skipped, 1 << 16)) {
                FReader.reset();
                return 0;
            }
        if (!FReader->BeginPacket()) {
            FReader.reset();
            return 0;
        }
    }
    FReaderOffset += FReader->SkipInPacket(offset - FReaderOffset);
    if (FReaderOffset != offset)
        return 0;
    const size_t read = FReader->ReadInPacket(buffer, count);
    FReaderOffset += read;
    return read;
}

size_t TPacketPieceStream::Read(void* buffer, size_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    uint64_t pieceStart = 0;
    for (const TPacketPiece& piece : FPieces) {
        if (done == count)
            break;
        const uint64_t pieceEnd = pieceStart + piece.Size();
        if (FPosition < pieceEnd) {
            const uint64_t within = FPosition - pieceStart;
            const size_t n = size_t(std::min<uint64_t>(count - done, pieceEnd - FPosition));
            size_t got = n;
            if (piece.SourceSize != 0)
                got = ReadSource(piece.SourceOffset + within, out + done, n);
            else
                std::memcpy(out + done, piece.Bytes.data() + within, n);
            done += got;
            FPosition += got;
            if (got < n)
                break;
        }
        pieceStart = pieceEnd;
    }
    return done;
}

} // namespace vantor
