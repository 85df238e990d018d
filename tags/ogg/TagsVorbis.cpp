// Vorbis comments of FLAC and Ogg ↔ unified fields (comment names, no mapping).

#include "tags/Tags.h"

#include "tags/VorbisCommentTagBase.h"
#include "tags/io/TextCodec.h"

namespace vantor {

namespace {

bool IsListName(const std::string& name) { return SameTextAscii(name, "TIPL") || SameTextAscii(name, "TMCL"); }

// The bytes are moved: a 100 KB cover is not copied once more on every load. A deferred
// picture stays in fileName, the file loaded.
void TakePicture(TNativePicture&& from, TCoverArt& to, const std::string& fileName)
{
    to.PictureFormat = PictureFormatFromBytes(from.Data.data(), from.Data.size());
    if (from.DeferredSize != 0) {
        to.DeferredFile = fileName;
        to.DeferredOffset = from.DeferredOffset;
        to.DeferredSize = from.DeferredSize;
        to.DeferredTextSize = from.DeferredTextSize;
    } else {
        to.Stream.Bytes() = std::move(from.Data);
    }
    to.CoverType = from.CoverType;
    to.MIMEType = from.MIMEType;
    to.Description = from.Description;
    to.Width = from.Width;
    to.Height = from.Height;
    to.ColorDepth = from.ColorDepth;
    to.NoOfColors = from.NoOfColors;
}

// FLAC names its pictures by ordinal, Ogg after their comment.
void LoadComments(TTags& tags, const TVorbisCommentTagBase& tag, bool namedByOrdinal)
{
    for (int i = 0; i < tag.CommentCount(); ++i)
        if (tag.CommentIsText(i))
            tags.RemoveFieldsNamed(tag.CommentName(i));
    if (tag.PictureCount() > 0)
        tags.DeleteAllCoverArts();

    for (int i = 0; i < tag.CommentCount(); ++i) {
        if (!tag.CommentIsText(i))
            continue;
        const std::string name = tag.CommentName(i);
        const std::string text = tag.CommentText(i);
        const bool track = SameTextAscii(name, "TRACKNUMBER") || SameTextAscii(name, "TRACK");
        if (track && text.find('/') != std::string::npos)
            tags.AddNumberAndTotal("TRACKNUMBER", "TOTALTRACKS", text);
        else if (IsListName(name))
            tags.AddField(name, JoinTextLines(tag.CommentList(i)));
        else
            tags.AddField(name, text);
    }
    for (int i = 0; i < tag.PictureCount(); ++i) {
        TNativePicture picture = tag.Picture(i);
        const std::string name = namedByOrdinal ? "Cover art " + std::to_string(i + 1) : picture.Name;
        if (TCoverArt* cover = tags.AddCoverArt(name))
            TakePicture(std::move(picture), *cover, tags.FileName);
    }
}

// With keepFrom, a picture still deferred in that file, as it was when loaded, goes to the
// format object without its bytes, to be copied from the file by the save; any other picture
// is read first. Ogg keeps its pictures as comment text. False when a picture cannot be read.
bool SaveComments(TTags& tags, TVorbisCommentTagBase& tag, const std::string* keepFrom, bool asText)
{
    tag.UpperCaseFieldNamesToWrite = tags.UpperCaseFieldNamesToWrite;
    tag.PaddingSizeToWrite = tags.PaddingSizeToWrite;
    for (const auto& field : tags.Tags)
        for (int i = tag.CommentCount() - 1; i >= 0; --i)
            if (tag.CommentIsText(i) && SameTextAscii(tag.CommentName(i), field->Name))
                tag.DeleteComment(i);
    for (const auto& field : tags.Tags) {
        if (IsListName(field->Name)) {
            // Lists load as "role=person" lines and go back the same way.
            tag.AddListComment(field->Name, SplitTextLines(field->Value));
        } else {
            tag.AddTextComment(field->Name, field->Value);
        }
    }
    tag.DeleteAllPictures();
    for (const auto& cover : tags.CoverArts) {
        const bool keep = keepFrom && cover->LeftIn(*keepFrom, tag.LoadedStamp, asText);
        if (!keep && !cover->LoadData())
            return false;
        TNativePicture picture;
        picture.Name = cover->Name;
        picture.CoverType = cover->CoverType;
        picture.MIMEType = cover->MIMEType;
        picture.Description = cover->Description;
        picture.Width = cover->Width;
        picture.Height = cover->Height;
        picture.ColorDepth = cover->ColorDepth;
        picture.NoOfColors = cover->NoOfColors;
        picture.Data = cover->Stream.Bytes();
        if (keep) {
            picture.DeferredOffset = cover->DeferredOffset;
            picture.DeferredSize = cover->DeferredSize;
            picture.DeferredTextSize = cover->DeferredTextSize;
        }
        tag.AddPicture(picture);
    }
    return true;
}

// Pictures the save kept follow it: to where it put them in the file, or into memory when it
// read them after all.
void FollowKeptPictures(TTags& tags, const TVorbisCommentTagBase& tag)
{
    for (int i = 0; i < tag.PictureCount() && i < int(tags.CoverArts.size()); ++i) {
        TCoverArt& cover = *tags.CoverArts[size_t(i)];
        if (!cover.Deferred())
            continue;
        TNativePicture picture = tag.Picture(i);
        if (picture.DeferredSize != 0)
            cover.MovedTo(picture.DeferredOffset, tag.LoadedStamp);
        else if (!picture.Data.empty())
            cover.Take(std::move(picture.Data));
    }
}

} // namespace

void TTags::LoadFlacTags()
{
    if (FlacTag)
        LoadComments(*this, *FlacTag, true);
}

void TTags::LoadOggVorbisAndOpusTags()
{
    if (OggVorbisAndOpusTag)
        LoadComments(*this, *OggVorbisAndOpusTag, false);
}

int TTags::SaveFlacTag(const std::string& fileName, TStream* stream)
{
    if (!FlacTag)
        return FormatErrorCode;
    if (!SaveComments(*this, *FlacTag, stream || fileName != FileName ? nullptr : &fileName, false))
        return FormatErrorCode;
    if (stream)
        return FlacTag->SaveToStream(*stream);
    const int result = FlacTag->SaveToFile(fileName);
    FollowKeptPictures(*this, *FlacTag);
    return result;
}

int TTags::SaveOggVorbisAndOpusTag(const std::string& fileName, TStream* stream)
{
    if (!OggVorbisAndOpusTag)
        return FormatErrorCode;
    if (!SaveComments(*this, *OggVorbisAndOpusTag, stream || fileName != FileName ? nullptr : &fileName, true))
        return FormatErrorCode;
    if (stream)
        return OggVorbisAndOpusTag->SaveToStream(*stream);
    const int result = OggVorbisAndOpusTag->SaveToFile(fileName);
    FollowKeptPictures(*this, *OggVorbisAndOpusTag);
    return result;
}

} // namespace vantor
