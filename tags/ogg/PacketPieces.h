#pragma once
// A packet about to be written, in pieces: bytes held in memory, and ranges of a packet of
// the file being rewritten, copied from there as the pages are written, so that large
// pictures left as they were never sit in memory whole.

#include "tags/io/Stream.h"
#include "tags/ogg/OggPacketReader.h"

#include <memory>
#include <vector>

namespace vantor {

struct TPacketPiece {
    std::vector<uint8_t> Bytes;
    // With a size, the piece is that many bytes at SourceOffset of the source packet instead.
    uint64_t SourceOffset = 0;
    uint64_t SourceSize = 0;

    uint64_t Size() const { return SourceSize != 0 ? SourceSize : Bytes.size(); }
};

// The pieces one after another as a read-only stream. The source packet is packet number
// packetIndex (from 0) of the logical stream whose first page is at start of source; source
// is not owned. A read that cannot get its bytes from there returns fewer bytes.
class TPacketPieceStream final : public TStream {
public:
    TPacketPieceStream(std::vector<TPacketPiece> pieces, TStream& source, uint64_t start, size_t packetIndex);
    ~TPacketPieceStream() override;

    uint64_t Size() const override { return FSize; }
    uint64_t Position() const override { return FPosition; }
    bool Seek(uint64_t position) override
    {
        FPosition = position;
        return true;
    }
    size_t Read(void* buffer, size_t count) override;
    bool Write(const void*, size_t) override { return false; }
    bool Truncate(uint64_t) override { return false; }
    bool Replace(uint64_t, uint64_t, const void*, size_t) override { return false; }
    bool Writable() const override { return false; }
    using TStream::Write;

private:
    size_t ReadSource(uint64_t offset, uint8_t* buffer, size_t count);

    std::vector<TPacketPiece> FPieces;
    TStream& FSource;
    uint64_t FStart;
    size_t FPacketIndex;
    uint64_t FSize = 0;
    uint64_t FPosition = 0;
    std::unique_ptr<TOggPacketReader> FReader;
    uint64_t FReaderOffset = 0; // position of FReader in the source packet
};

} // namespace vantor
