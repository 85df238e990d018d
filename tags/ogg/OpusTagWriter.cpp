// Saving the comment header of Ogg Opus, Vorbis and Theora streams: the
// header pages are rebuilt, written in place when they take exactly the old
// bytes and pages, otherwise into a new copy of the file with the pages that
// follow renumbered. Pictures left in the loaded file are copied from it into
// the new pages rather than read first.

#include "tags/ogg/OpusTag.h"

#include "tags/PictureBlock.h"
#include "tags/io/Base64.h"
#include "tags/io/Bytes.h"
#include "tags/io/FileEdit.h"
#include "tags/io/FileEditStream.h"
#include "tags/io/FileStream.h"
#include "tags/io/TextCodec.h"
#include "tags/ogg/CommentValues.h"
#include "tags/ogg/OggStream.h"
#include "tags/ogg/PacketPieces.h"
#include "tags/ogg/ReplacementFile.h"

#include <algorithm>
#include <unistd.h>

namespace vantor {

namespace {

const char PaddingName[] = "PADDING";

} // namespace

std::vector<TPacketPiece> TOpusTag::CommentPieces(TOggFormat format, uint64_t padding) const
{
    std::vector<TPacketPiece> pieces(1);
    std::vector<uint8_t>* packet = &pieces.back().Bytes;
    const std::string_view magic = CommentMagic(format);
    packet->insert(packet->end(), magic.begin(), magic.end());
    AppendLE32(*packet, uint32_t(VendorString.size()));
    packet->insert(packet->end(), VendorString.begin(), VendorString.end());
    AppendLE32(*packet, uint32_t(Frames.size()));
    for (const auto& frame : Frames) {
        const std::string name = UpperCaseFieldNamesToWrite ? UpperAscii(frame->Name) : frame->Name;
        AppendLE32(*packet, uint32_t(name.size() + 1 + frame->Value.size() + frame->DeferredTextSize));
        packet->insert(packet->end(), name.begin(), name.end());
        packet->push_back('=');
        if (frame->DeferredTextSize == 0) {
            packet->insert(packet->end(), frame->Value.begin(), frame->Value.end());
            continue;
        }
        // The whole text as it is in the file, its lead included.
        pieces.push_back({ {}, frame->TextOffset, frame->Value.size() + frame->DeferredTextSize });
        pieces.emplace_back();
        packet = &pieces.back().Bytes;
    }
    if (format == ofVorbis) {
        packet->push_back(0x01);
        packet->insert(packet->end(), size_t(padding), 0);
    }
    return pieces;
}

// Counted without building the packet, which would copy every value.
uint64_t TOpusTag::CommentPacketSize(TOggFormat format, uint64_t padding) const
{
    uint64_t size = CommentMagic(format).size() + 4 + VendorString.size() + 4;
    for (const auto& frame : Frames)
        size += 4 + frame->Name.size() + 1 + frame->Value.size() + frame->DeferredTextSize;
    return format == ofVorbis ? size + 1 + padding : size;
}

bool TOpusTag::AdjustPadding(uint64_t tagSize)
{
    const bool allowed = WritePadding && PaddingSizeToWrite > 0;
    const uint64_t limit = std::max<uint64_t>(PaddingSizeToWrite, 13);
    while (DeleteFrameByName(PaddingName)) { }
    const uint64_t base = CommentPacketSize(ofOpus, 0);
    if (TOGGStream::CalculateWrappedStreamSize(base) == tagSize)
        return true;
    if (!allowed)
        return false;
    // A "PADDING=###..." comment adds 4 + 8 + k bytes to the packet.
    for (uint64_t k = 1; k + 6 <= limit; ++k) {
        const uint64_t size = TOGGStream::CalculateWrappedStreamSize(base + 12 + k);
        if (size == tagSize) {
            AddTextFrame(PaddingName, std::string(size_t(k), '#'));
            return true;
        }
        if (size > tagSize)
            break;
    }
    AddTextFrame(PaddingName, std::string(size_t(limit - 11), '#'));
    return false;
}

bool TOpusTag::PlanHeader(const TOpusTag& old, THeaderPlan& plan)
{
    if (!old.Info.Rewritable)
        return false;
    if (!old.VendorString.empty())
        VendorString = old.VendorString;
    else if (VendorString.empty())
        VendorString = "Unknown vendor";
    const uint64_t tagSize = old.Info.TagEndPos - old.Info.SPagePos;
    uint64_t padding = 0;
    if (old.Format == ofOpus) {
        AdjustPadding(tagSize);
    } else if (old.Format == ofVorbis) {
        while (DeleteFrameByName(PaddingName)) { }
        const bool allowed = WritePadding && PaddingSizeToWrite > 0;
        const uint64_t base = CommentPacketSize(ofVorbis, 0);
        const uint64_t setup = old.VorbisData.size();
        bool fits = false;
        if (allowed)
            for (uint64_t p = 0; p <= PaddingSizeToWrite && !fits; ++p) {
                const uint64_t size = TOGGStream::CalculateWrappedStreamSizeVorbis(base + p, base + p + setup);
                if (size > tagSize)
                    break;
                fits = size == tagSize;
                padding = p;
            }
        if (!fits)
            padding = allowed ? PaddingSizeToWrite : 0;
    }
    plan.Pieces = CommentPieces(old.Format, padding);
    plan.CommentSize = CommentPacketSize(old.Format, padding);
    std::vector<uint64_t> sizes { plan.CommentSize };
    if (old.Format != ofOpus) {
        plan.Pieces.push_back({ old.VorbisData, 0, 0 });
        sizes.push_back(old.VorbisData.size());
    }
    const std::vector<TOggPageLayout> layout = LayoutOggPackets(sizes);
    plan.PageCount = layout.size();
    plan.Bytes = 0;
    for (const TOggPageLayout& page : layout)
        plan.Bytes += OggHeaderSize + page.Lacing.size() + page.PayloadSize();
    return true;
}

bool TOpusTag::WriteHeaderPages(const TOpusTag& old, THeaderPlan& plan, TStream& source, TStream& out)
{
    source.Seek(old.Info.SPagePos);
    TOGGStream pager(source);
    TPacketPieceStream packets(std::move(plan.Pieces), source, old.Info.ID3v2Size, 1);
    const int count = old.Format == ofOpus ? pager.CreateTagStream(packets, out, pager.FirstOGGHeader.PageNumber)
                                           : pager.CreateTagStreamVorbis(plan.CommentSize, packets, out);
    return count > 0 && uint64_t(count) == plan.PageCount;
}

bool TOpusTag::ResolveKeptPictures(TStream& source)
{
    constexpr uint64_t LeadText = PictureLeadBytes / 3 * 4;
    for (const auto& frame : Frames) {
        if (frame->KeptHead.empty())
            continue;
        const uint64_t textSize = frame->DeferredTextSize;
        const uint64_t lead = std::min(textSize, LeadText);
        std::vector<uint8_t> text;
        if (!ReadOggCommentText(source, frame->TextOffset, lead, text))
            return false;
        const std::vector<uint8_t> head = DecodeBase64Leniently(text.data(), text.size(), true);
        if (head.size() >= frame->KeptHead.size()
            && std::equal(frame->KeptHead.begin(), frame->KeptHead.end(), head.begin())) {
            // The file has the block as it is to be written: its text is copied.
            frame->Value = std::move(text);
            frame->DeferredTextSize = textSize - lead;
            frame->KeptHead.clear();
            continue;
        }
        // Other fields in front of the picture: it is read, and written with the new ones. A
        // picture that cannot be read stays as it is, text and all, rather than be lost.
        TNativePicture picture;
        if (!ReadOggCommentText(source, frame->TextOffset, textSize, text))
            return false;
        const std::vector<uint8_t> block = DecodeBase64Leniently(text.data(), text.size());
        size_t start = 0;
        uint32_t length = 0;
        if (!ParsePictureBlockHead(block.data(), block.size(), picture, start, length) || block.size() - start < length
            || frame->KeptHead.size() < 4 || GetBE32(frame->KeptHead.data() + frame->KeptHead.size() - 4) != length) {
            text.resize(size_t(lead));
            frame->Value = std::move(text);
            frame->DeferredTextSize = textSize - lead;
            frame->KeptHead.clear();
            continue;
        }
        std::vector<uint8_t> rebuilt = std::move(frame->KeptHead);
        rebuilt.insert(rebuilt.end(), block.begin() + ptrdiff_t(start), block.begin() + ptrdiff_t(start + length));
        const std::string encoded = Base64Encode(rebuilt.data(), rebuilt.size());
        frame->Value.assign(encoded.begin(), encoded.end());
        frame->DeferredTextSize = 0;
        frame->KeptHead.clear();
    }
    return true;
}

// Deferred pictures come in from the loaded file, unchanged since, before anything is written.
bool TOpusTag::FetchDeferredPictures()
{
    if (!HasDeferredPictures())
        return true;
    TFileStream file;
    return !FileName.empty() && file.Open(FileName) && (!LoadedStamp.Valid() || file.Stamp() == LoadedStamp)
        && LoadDeferredPictures(file);
}

uint64_t TOpusTag::DeferredTextBytes() const
{
    uint64_t bytes = 0;
    for (const auto& frame : Frames)
        bytes += frame->DeferredTextSize;
    return bytes;
}

int TOpusTag::SaveToFile(const std::string& fileName)
{
    try {
        TFileStream source;
        if (!FileExists(fileName) || !source.Open(fileName))
            return otrCannotOpen;
        // Pictures left in the file as it was loaded are copied from it; from any other file
        // they are read first. The stamp tells the file loaded.
        const bool loaded = LoadedStamp.Valid() && source.Stamp() == LoadedStamp;
        if (!(loaded ? ResolveKeptPictures(source) : FetchDeferredPictures()))
            return otrCannotOpen;
        TOpusTag old;
        old.DeferPictureData = true;
        if (old.LoadFromStream(source) != otrSuccess)
            return otrNotOgg;
        THeaderPlan plan;
        if (!PlanHeader(old, plan))
            return otrError;
        const uint64_t oldBytes = old.Info.TagEndPos - old.Info.SPagePos;
        bool inPlace = plan.Bytes == oldBytes && plan.PageCount == old.Info.HeaderPages;
        if (inPlace && HasDeferredPictures()) {
            // Pages rewritten in place would overwrite the pictures they copy: they are read.
            inPlace = DeferredTextBytes() <= InPlaceReadLimit;
            if (inPlace && (!LoadDeferredPictures(source) || !PlanHeader(old, plan)))
                return otrCannotOpen;
        }

        if (inPlace) {
            TMemoryStream pages;
            if (!WriteHeaderPages(old, plan, source, pages) || pages.Size() != oldBytes)
                return otrError;
            TFileEditStream edit;
            if (edit.Open(fileName) != TFileEditResult::Success)
                return otrCannotWrite;
            edit.Seek(old.Info.SPagePos);
            edit.Write(pages.Bytes());
            if (edit.Commit() != TFileEditResult::Success)
                return otrError;
            LoadedStamp = edit.Stamp();
            return otrSuccess;
        }

        if (::access(fileName.c_str(), W_OK) != 0)
            return otrCannotWrite;
        TReplacementFile out;
        if (!out.Create(fileName))
            return otrCannotCreate;
        // Where the kept texts land in the new comment packet.
        std::vector<uint64_t> keptOffsets;
        for (uint64_t at = 0; const TPacketPiece& piece : plan.Pieces) {
            if (piece.SourceSize != 0)
                keptOffsets.push_back(at);
            at += piece.Size();
        }
        if (!CopyStreamRange(source, 0, old.Info.SPagePos, out) || !WriteHeaderPages(old, plan, source, out))
            return otrError;
        source.Seek(old.Info.SPagePos);
        TOGGStream pager(source);
        source.Seek(old.Info.TagEndPos);
        if (!pager.ReNumberPages(old.Info.CommentPage.PageNumber + uint32_t(plan.PageCount), source, out))
            return otrError;
        source.Close();
        if (!out.Commit())
            return otrError;
        auto offset = keptOffsets.begin();
        for (const auto& frame : Frames)
            if (frame->DeferredTextSize != 0 && offset != keptOffsets.end())
                frame->TextOffset = *offset++;
        LoadedStamp = TFileStamp::OfFile(fileName);
        return otrSuccess;
    } catch (...) {
        return otrError;
    }
}

int TOpusTag::SaveToStream(TStream& stream)
{
    try {
        if (!FetchDeferredPictures())
            return otrCannotOpen;
        TOpusTag old;
        old.DeferPictureData = true;
        if (old.LoadFromStream(stream) != otrSuccess)
            return otrNotOgg;
        THeaderPlan plan;
        if (!PlanHeader(old, plan))
            return otrError;
        TMemoryStream pages;
        if (!WriteHeaderPages(old, plan, stream, pages))
            return otrError;
        if (pages.Size() == old.Info.TagEndPos - old.Info.SPagePos && plan.PageCount == old.Info.HeaderPages) {
            stream.Seek(old.Info.SPagePos);
            const bool written = stream.Write(pages.Bytes());
            stream.Seek(0);
            return written ? otrSuccess : otrError;
        }
        TMemoryStream out;
        stream.Seek(old.Info.SPagePos);
        TOGGStream pager(stream);
        if (!CopyStreamRange(stream, 0, old.Info.SPagePos, out) || !out.Write(pages.Bytes()))
            return otrError;
        stream.Seek(old.Info.TagEndPos);
        if (!pager.ReNumberPages(old.Info.CommentPage.PageNumber + uint32_t(plan.PageCount), stream, out))
            return otrError;
        if (!stream.Truncate(0) || !stream.Seek(0) || !stream.Write(out.Bytes()))
            return otrError;
        stream.Seek(0);
        return otrSuccess;
    } catch (...) {
        return otrError;
    }
}

} // namespace vantor
