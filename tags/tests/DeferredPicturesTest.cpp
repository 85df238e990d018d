// Pictures loaded without their bytes: what a listing sees of them, fetching the bytes, and
// saves that keep every picture byte for byte.

#include "tags/Tags.h"
#include "tags/asf/WMATag.h"
#include "tags/flac/FlacTag.h"
#include "tags/id3v2/ID3v2Tag.h"
#include "tags/io/FileStream.h"
#include "tags/ogg/OpusTag.h"
#include "tags/tests/InteropTools.h"
#include "tags/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string_view>

namespace vantor {
namespace {

using namespace vantor::test;

// Noise behind a picture signature (APEv2 knows a PNG by all four bytes of its signature).
std::vector<uint8_t> Noise(size_t size, std::string_view signature, unsigned seed)
{
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(seed);
    for (auto& b : bytes)
        b = uint8_t(random());
    std::copy(signature.begin(), signature.end(), bytes.begin());
    return bytes;
}

struct TPicture {
    std::vector<uint8_t> Bytes;
    std::string MIMEType, Description;
    uint32_t CoverType;
    TTagPictureFormat Format;
    bool Deferred; // large enough to be left in the file
};

std::vector<TPicture> Pictures()
{
    return {
        { Noise(70000, "\xFF\xD8", 1), "image/jpeg", "front", 3, tpfJPEG, true },
        { Noise(600, "\x89PNG", 2), "image/png", "small", 4, tpfPNG, false },
        { Noise(5000, "\x89PNG", 3), "image/png", "", 0, tpfPNG, true },
    };
}

// MD5 of the decoded audio. The pictures are noise that ffmpeg reports as damaged images while
// it looks at the file, so only the audio's result is taken.
std::string AudioMD5(const std::string& path)
{
    const std::string out = RunCommand("ffmpeg -v quiet -nostdin -i '" + path + "' -map 0:a -f md5 - 2>/dev/null");
    return out.rfind("MD5=", 0) == 0 ? out : std::string();
}

void AddPictures(TTags& tags)
{
    for (const TPicture& p : Pictures()) {
        TMemoryView view(p.Bytes.data(), p.Bytes.size());
        TCoverArt* cover = tags.AddCoverArt("picture", view, p.MIMEType);
        ASSERT_NE(cover, nullptr);
        cover->Description = p.Description;
        cover->CoverType = p.CoverType;
    }
}

void ExpectPicturesWhole(const std::string& file)
{
    TTags tags;
    ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
    const std::vector<TPicture> expected = Pictures();
    ASSERT_EQ(tags.CoverArtCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(tags.CoverArts[i]->Deferred());
        EXPECT_EQ(tags.CoverArts[i]->Stream.Bytes(), expected[i].Bytes);
    }
}

// MP3 (ID3v2 and APEv2), FLAC, M4A, Ogg Vorbis and Opus (base64 picture comments, whose
// packet runs across pages). The MP4 covr item keeps no MIME type, description or picture
// type and an APEv2 cover item no MIME type or picture type: those come from the bytes there.
struct TFormatCase {
    const char* Fixture;
    TTagType Type;
    bool KeepsDescription, KeepsType;
};

// One test per format: each decodes the audio twice.
class DeferredPicturesOf : public ::testing::TestWithParam<TFormatCase> { };

TEST_P(DeferredPicturesOf, KnownWithoutTheirBytesAndKeptWholeBySaves)
{
    const bool checkAudio = Have("ffmpeg -version");
    const TFormatCase& c = GetParam();
    // A folder per case: the cases may run at the same time.
    const std::string file = ScratchCopy(
        c.Fixture, ScratchDir(std::string("DeferredPictures-") + c.Fixture + (c.Type == ttAPEv2 ? "-APEv2" : "")));
    {
        TTags tags;
        ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
        tags.SetTag("TITLE", "Before");
        AddPictures(tags);
        ASSERT_EQ(tags.SaveToFile(file, c.Type), tlSuccess);
    }
    const std::string audio = checkAudio ? AudioMD5(file) : std::string();
    EXPECT_TRUE(!checkAudio || !audio.empty());

    TTags tags;
    tags.DeferPictureData = true;
    ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
    const std::vector<TPicture> expected = Pictures();
    ASSERT_EQ(tags.CoverArtCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TCoverArt& cover = *tags.CoverArts[i];
        EXPECT_EQ(cover.Deferred(), expected[i].Deferred);
        EXPECT_EQ(cover.Size(), expected[i].Bytes.size());
        EXPECT_EQ(cover.Stream.Size(), expected[i].Deferred ? 0u : expected[i].Bytes.size());
        EXPECT_EQ(cover.PictureFormat, expected[i].Format);
        EXPECT_EQ(cover.MIMEType, expected[i].MIMEType);
        if (c.KeepsDescription) {
            EXPECT_EQ(cover.Description, expected[i].Description);
        }
        if (c.KeepsType) {
            EXPECT_EQ(cover.CoverType, expected[i].CoverType);
        }
    }
    ASSERT_TRUE(tags.CoverArts[0]->LoadData());
    EXPECT_FALSE(tags.CoverArts[0]->Deferred());
    EXPECT_EQ(tags.CoverArts[0]->Stream.Bytes(), expected[0].Bytes);

    // A comment larger than the padding moves the audio: the pictures still deferred were
    // read before the file changed.
    tags.SetTag("TITLE", "After");
    tags.SetTag("COMMENT", std::string(20000, 'c'));
    ASSERT_EQ(tags.SaveToFile(file, c.Type), tlSuccess);
    ExpectPicturesWhole(file);
    TTags back;
    ASSERT_EQ(back.LoadFromFile(file), tlSuccess);
    EXPECT_EQ(back.GetTag("TITLE"), "After");
    if (checkAudio) {
        EXPECT_EQ(AudioMD5(file), audio);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DeferredPicturesOf,
    ::testing::Values(TFormatCase { "plain.mp3", ttAutomatic, true, true },
        TFormatCase { "plain.mp3", ttAPEv2, true, false }, TFormatCase { "plain.flac", ttAutomatic, true, true },
        TFormatCase { "plain.m4a", ttAutomatic, false, false }, TFormatCase { "plain.ogg", ttAutomatic, true, true },
        TFormatCase { "plain.opus", ttAutomatic, true, true }),
    [](const ::testing::TestParamInfo<TFormatCase>& info) {
        std::string name = info.param.Fixture;
        name = name.substr(name.find('.') + 1) + (info.param.Type == ttAPEv2 ? "APEv2" : "");
        return name;
    });

// A file that changed under a deferred load no longer holds the pictures: the save fails and
// leaves the file as it is instead of writing pictures it cannot read.
TEST(DeferredPictures, SaveFailsWhenTheFileLostThem)
{
    const auto dir = ScratchDir("DeferredPicturesLost");
    for (const auto& [fixture, type] :
        { std::pair { "plain.mp3", ttID3v2 }, { "plain.mp3", ttAPEv2 }, { "plain.opus", ttOpusVorbis } }) {
        SCOPED_TRACE(std::string(fixture) + (type == ttAPEv2 ? " APEv2" : ""));
        const std::string file = ScratchCopy(fixture, dir);
        {
            TTags tags;
            ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
            AddPictures(tags);
            ASSERT_EQ(tags.SaveToFile(file, type), tlSuccess);
        }
        TTags tags;
        tags.DeferPictureData = true;
        ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
        ASSERT_TRUE(tags.CoverArts[0]->Deferred());
        std::filesystem::resize_file(file, 40000);
        const std::vector<uint8_t> cut = ReadBytes(file);
        EXPECT_FALSE(tags.CoverArts[0]->LoadData());
        EXPECT_TRUE(tags.CoverArts[0]->Deferred());
        tags.SetTag("TITLE", "Lost");
        EXPECT_NE(tags.SaveToFile(file), tlSuccess);
        EXPECT_EQ(ReadBytes(file), cut);
    }
}

// A tag saved into the file it was loaded from copies the deferred pictures from the file: they
// stay deferred, now at their new place, through saves that move the audio either way, also
// when the file keeps its date. A tag patched in place reads the pictures it moves: ID3v2, MP4
// and WMA keep them behind the text, FLAC puts them in front, MP4 also patches a moov that
// shrank, padding the rest, and a tag at the end of the file (APEv2 here) is patched whatever
// its size. Ogg rewrites its pages whenever their size changes.
struct TKeptCase {
    const char* Fixture;
    TTagType Type;
    bool ReadBy[3]; // by each of the saves below
};

class KeptPicturesOf : public ::testing::TestWithParam<TKeptCase> { };

TEST_P(KeptPicturesOf, SavesCopyThemFromTheFile)
{
    const bool checkAudio = Have("ffmpeg -version");
    const TKeptCase& c = GetParam();
    const std::string file = ScratchCopy(
        c.Fixture, ScratchDir(std::string("DeferredPicturesKept-") + c.Fixture + (c.Type == ttAPEv2 ? "-APEv2" : "")));
    {
        TTags tags;
        ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
        AddPictures(tags);
        tags.PaddingSizeToWrite = 100;
        ASSERT_EQ(tags.SaveToFile(file, c.Type), tlSuccess);
    }
    const std::string audio = checkAudio ? AudioMD5(file) : std::string();
    const std::vector<TPicture> expected = Pictures();

    TTags tags;
    tags.DeferPictureData = true;
    tags.PaddingSizeToWrite = 100;
    ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
    for (TTagType other : { ttAPEv2, ttID3v1, ttID3v2, ttFlac, ttMP4 })
        ASSERT_EQ(tags.IsLoaded(other), other == c.Type);
    const struct {
        const char* Comment;
        size_t Length;
        bool PreserveDate;
    } saves[] = {
        { "grows past the padding", 30000, false },
        { "shrinks below it", 3000, true },
        { "grows into the padding", 3050, false },
    };
    for (size_t s = 0; s < std::size(saves); ++s) {
        const auto& save = saves[s];
        SCOPED_TRACE(save.Comment);
        std::string comment = save.Comment;
        comment.resize(save.Length, 'c');
        tags.SetTag("COMMENT", comment);
        tags.PreserveFileDate = save.PreserveDate;
        ASSERT_EQ(tags.SaveToFile(file), tlSuccess);
        EXPECT_EQ(tags.CoverArts[0]->Deferred(), !c.ReadBy[s]);
        EXPECT_EQ(tags.CoverArts[2]->Deferred(), !c.ReadBy[s]);
        ExpectPicturesWhole(file);
        if (checkAudio) {
            EXPECT_EQ(AudioMD5(file), audio);
        }
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(tags.CoverArts[i]->LoadData());
        EXPECT_EQ(tags.CoverArts[i]->Stream.Bytes(), expected[i].Bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, KeptPicturesOf,
    ::testing::Values(TKeptCase { "plain.mp3", ttID3v2, { false, false, true } },
        TKeptCase { "plain.flac", ttFlac, { false, false, false } },
        TKeptCase { "mp4/aac-faststart.m4a", ttMP4, { false, true, true } },
        TKeptCase { "plain.mp3", ttAPEv2, { true, true, true } },
        TKeptCase { "plain.ogg", ttOpusVorbis, { false, false, false } },
        TKeptCase { "plain.opus", ttOpusVorbis, { false, false, false } },
        TKeptCase { "asf/plain.wma", ttWMA, { false, true, true } }),
    [](const ::testing::TestParamInfo<TKeptCase>& info) {
        const std::string name = info.param.Fixture;
        return name.substr(name.rfind('.') + 1) + (info.param.Type == ttAPEv2 ? "APEv2" : "");
    });

// A picture stays in the file through saves that cannot patch around it: one too large to be
// read for patching an APEv2 tag at the end of the file, which is rewritten with it copied, and
// a WMA picture given a description longer than everything in front of it in the file.
TEST(DeferredPictures, LargePicturesStayInTheFile)
{
    const struct {
        const char* Fixture;
        TTagType Type;
        size_t Size;
        std::string Description;
    } cases[] = {
        { "plain.mp3", ttAPEv2, 1500000, "front" },
        { "asf/plain.wma", ttWMA, 70000, std::string(3000, 'd') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fixture);
        const std::string file = ScratchCopy(c.Fixture, ScratchDir("DeferredPicturesLarge"));
        const std::vector<uint8_t> picture = Noise(c.Size, "\xFF\xD8", 4);
        {
            TTags tags;
            TMemoryView view(picture.data(), picture.size());
            ASSERT_NE(tags.AddCoverArt("front", view, "image/jpeg"), nullptr);
            ASSERT_EQ(tags.SaveToFile(file, c.Type), tlSuccess);
        }
        TTags tags;
        tags.DeferPictureData = true;
        ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
        ASSERT_TRUE(tags.CoverArts[0]->Deferred());
        tags.CoverArts[0]->Description = c.Description;
        tags.SetTag("TITLE", "Large");
        ASSERT_EQ(tags.SaveToFile(file), tlSuccess);
        EXPECT_TRUE(tags.CoverArts[0]->Deferred());
        ASSERT_TRUE(tags.CoverArts[0]->LoadData());
        EXPECT_EQ(tags.CoverArts[0]->Stream.Bytes(), picture);
        TTags back;
        ASSERT_EQ(back.LoadFromFile(file), tlSuccess);
        EXPECT_EQ(back.GetTag("TITLE"), "Large");
        ASSERT_EQ(back.CoverArtCount(), 1);
        EXPECT_EQ(back.CoverArts[0]->Description, c.Description);
        EXPECT_EQ(back.CoverArts[0]->Stream.Bytes(), picture);
    }
}

// An Opus file saved unchanged after a deferred load comes out byte for byte as it was: its
// header pages are rewritten in place with the pictures read when they are small, or the file
// is written anew with them copied when they are large. A picture whose fields changed is read
// and written with the new ones.
TEST(DeferredPictures, OggPicturesKeptInPlaceCopiedOrRewritten)
{
    const auto dir = ScratchDir("DeferredPicturesOgg");
    const struct {
        size_t Size;
        bool StaysDeferred;
    } cases[] = { { 70000, false }, { 1500000, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        const std::string file = ScratchCopy("plain.opus", dir);
        const std::vector<uint8_t> picture = Noise(c.Size, "\xFF\xD8", 5);
        {
            TTags tags;
            ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
            TMemoryView view(picture.data(), picture.size());
            ASSERT_NE(tags.AddCoverArt("front", view, "image/jpeg"), nullptr);
            ASSERT_EQ(tags.SaveToFile(file), tlSuccess);
        }
        const std::vector<uint8_t> before = ReadBytes(file);
        {
            TOpusTag tag;
            tag.DeferPictureData = true;
            ASSERT_EQ(tag.LoadFromFile(file), otrSuccess);
            ASSERT_EQ(tag.SaveToFile(file), otrSuccess);
            EXPECT_EQ(tag.HasDeferredPictures(), c.StaysDeferred);
            EXPECT_EQ(ReadBytes(file), before);
            TFileStream saved;
            ASSERT_TRUE(saved.Open(file));
            ASSERT_TRUE(tag.LoadDeferredPictures(saved));
            EXPECT_EQ(tag.Picture(0).Data, picture);
        }
        TTags tags;
        tags.DeferPictureData = true;
        ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
        ASSERT_TRUE(tags.CoverArts[0]->Deferred());
        tags.CoverArts[0]->Description = "new";
        tags.CoverArts[0]->CoverType = 4;
        ASSERT_EQ(tags.SaveToFile(file), tlSuccess);
        TTags back;
        ASSERT_EQ(back.LoadFromFile(file), tlSuccess);
        ASSERT_EQ(back.CoverArtCount(), 1);
        EXPECT_EQ(back.CoverArts[0]->Description, "new");
        EXPECT_EQ(back.CoverArts[0]->CoverType, 4u);
        EXPECT_EQ(back.CoverArts[0]->Stream.Bytes(), picture);
    }
}

// A picture whose text no longer decodes whole cannot take new fields: a save keeps its text as
// it stands instead of failing or losing it.
TEST(DeferredPictures, AnUnreadableOggPictureStaysAsItIs)
{
    const std::string file = ScratchCopy("ogg/damaged-picture.opus", ScratchDir("DeferredPicturesDamagedOgg"));
    TTags before;
    ASSERT_EQ(before.LoadFromFile(file), tlSuccess);
    ASSERT_EQ(before.CoverArtCount(), 1);
    ASSERT_TRUE(before.CoverArts[0]->Stream.Bytes().empty());

    TTags tags;
    tags.DeferPictureData = true;
    ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
    ASSERT_TRUE(tags.CoverArts[0]->Deferred());
    tags.CoverArts[0]->Description = "new";
    tags.SetTag("TITLE", "Saved");
    ASSERT_EQ(tags.SaveToFile(file), tlSuccess);

    TTags back;
    ASSERT_EQ(back.LoadFromFile(file), tlSuccess);
    EXPECT_EQ(back.GetTag("TITLE"), "Saved");
    ASSERT_EQ(back.CoverArtCount(), 1);
    EXPECT_EQ(back.CoverArts[0]->Description, before.CoverArts[0]->Description);
    EXPECT_EQ(back.CoverArts[0]->MIMEType, before.CoverArts[0]->MIMEType);
}

// The format objects on their own: an ID3v2.4 tag, a FLAC, an Opus and a WMA file saved
// straight after a deferred load keep the pictures of the file they were loaded from.
TEST(DeferredPictures, FormatObjectsFetchThemBeforeSaving)
{
    const auto dir = ScratchDir("DeferredPicturesNative");
    const std::vector<uint8_t> picture = Pictures()[0].Bytes;

    const std::string mp3 = ScratchCopy("plain.mp3", dir);
    {
        TID3v2Tag tag;
        tag.MajorVersion = 4;
        ASSERT_TRUE(tag.SetUnicodeCoverPictureFromStream(tag.AddFrame("APIC"), "front", picture, "image/jpeg", 3));
        ASSERT_EQ(tag.SaveToFile(mp3), id3v2Success);
    }
    {
        TID3v2Tag tag;
        tag.DeferPictureData = true;
        ASSERT_EQ(tag.LoadFromFile(mp3), id3v2Success);
        ASSERT_EQ(tag.MajorVersion, 4);
        ASSERT_TRUE(tag.HasDeferredData());
        std::vector<uint8_t> bytes;
        std::string mime, description;
        uint32_t type = 0;
        EXPECT_FALSE(tag.GetUnicodeCoverPictureStream(0, bytes, mime, description, type));
        ASSERT_TRUE(tag.SetUnicodeText("TIT2", "Native"));
        ASSERT_EQ(tag.SaveToFile(mp3), id3v2Success);
    }
    {
        TID3v2Tag tag;
        ASSERT_EQ(tag.LoadFromFile(mp3), id3v2Success);
        std::vector<uint8_t> bytes;
        std::string mime, description;
        uint32_t type = 0;
        ASSERT_TRUE(tag.GetUnicodeCoverPictureStream(tag.FrameExists("APIC"), bytes, mime, description, type));
        EXPECT_EQ(bytes, picture);
        EXPECT_EQ(description, "front");
    }

    const std::string flac = ScratchCopy("plain.flac", dir);
    TNativePicture block;
    block.MIMEType = "image/jpeg";
    block.Description = "front";
    block.Data = picture;
    {
        TFlacTag tag;
        ASSERT_EQ(tag.LoadFromFile(flac), ftrSuccess);
        tag.AddPicture(block);
        ASSERT_EQ(tag.SaveToFile(flac), ftrSuccess);
    }
    {
        TFlacTag tag;
        tag.DeferPictureData = true;
        ASSERT_EQ(tag.LoadFromFile(flac), ftrSuccess);
        ASSERT_TRUE(tag.HasDeferredPictures());
        const TNativePicture head = tag.Picture(0);
        EXPECT_EQ(head.DeferredSize, picture.size());
        EXPECT_EQ(head.Description, "front");
        tag.SetTextFrameText("TITLE", "Native");
        ASSERT_EQ(tag.SaveToFile(flac), ftrSuccess);
    }
    {
        TFlacTag tag;
        ASSERT_EQ(tag.LoadFromFile(flac), ftrSuccess);
        ASSERT_EQ(tag.PictureCount(), 1);
        EXPECT_EQ(tag.Picture(0).Data, picture);
        EXPECT_EQ(tag.ReadFrameByNameAsText("TITLE"), "Native");
    }

    const std::string opus = ScratchCopy("plain.opus", dir);
    {
        TOpusTag tag;
        ASSERT_EQ(tag.LoadFromFile(opus), otrSuccess);
        tag.AddPicture(block);
        ASSERT_EQ(tag.SaveToFile(opus), otrSuccess);
    }
    {
        TOpusTag tag;
        tag.DeferPictureData = true;
        ASSERT_EQ(tag.LoadFromFile(opus), otrSuccess);
        ASSERT_TRUE(tag.HasDeferredPictures());
        const TNativePicture head = tag.Picture(0);
        EXPECT_EQ(head.DeferredSize, picture.size());
        EXPECT_EQ(head.Description, "front");
        // The comment grows past its pages: the file is written anew.
        tag.SetTextFrameText("TITLE", std::string(70000, 't'));
        ASSERT_EQ(tag.SaveToFile(opus), otrSuccess);
    }
    {
        TOpusTag tag;
        ASSERT_EQ(tag.LoadFromFile(opus), otrSuccess);
        ASSERT_EQ(tag.PictureCount(), 1);
        EXPECT_EQ(tag.Picture(0).Data, picture);
        EXPECT_EQ(tag.ReadFrameByNameAsText("TITLE"), std::string(70000, 't'));
    }

    // A picture in the Extended Content Description (under 64 KB) and one in the Metadata
    // Library, in that order.
    const std::string wma = ScratchCopy("asf/plain.wma", dir);
    const std::vector<uint8_t> small = Pictures()[2].Bytes;
    {
        TWMATag tag;
        ASSERT_EQ(tag.LoadFromFile(wma), wmaSuccess);
        TNativePicture first = block;
        first.Data = small;
        first.CoverType = 4;
        tag.AddPicture(first);
        tag.AddPicture(block);
        ASSERT_EQ(tag.SaveToFile(wma), wmaSuccess);
    }
    std::vector<uint8_t> eager[2];
    {
        TWMATag tag;
        ASSERT_EQ(tag.LoadFromFile(wma), wmaSuccess);
        ASSERT_EQ(tag.CoverArtCount(), 2);
        for (int i = 0; i < 2; ++i)
            eager[i] = tag.Frames[size_t(tag.GetAttribIndex("WM/Picture") + i)]->Stream;
    }
    {
        TWMATag tag;
        tag.DeferPictureData = true;
        ASSERT_EQ(tag.LoadFromFile(wma), wmaSuccess);
        ASSERT_TRUE(tag.HasDeferredPictures());
        ASSERT_EQ(tag.CoverArtCount(), 2);
        const int first = tag.GetAttribIndex("WM/Picture");
        const TNativePicture head = tag.AttributePicture(first + 1);
        EXPECT_EQ(head.DeferredSize, picture.size()) << "the library's picture comes last";
        EXPECT_EQ(head.Description, "front");
        EXPECT_EQ(head.MIMEType, "image/jpeg");
        EXPECT_EQ(tag.AttributePicture(first).CoverType, 4u);
        const uint64_t size = tag.CalculateTagSize();
        TFileStream file;
        ASSERT_TRUE(file.Open(wma));
        ASSERT_TRUE(tag.LoadDeferredPictures(file));
        EXPECT_FALSE(tag.HasDeferredPictures());
        EXPECT_EQ(tag.CalculateTagSize(), size);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(tag.Frames[size_t(first + i)]->Stream, eager[i]) << "fetched as an eager load reads it";
    }
    {
        TWMATag tag;
        tag.DeferPictureData = true;
        ASSERT_EQ(tag.LoadFromFile(wma), wmaSuccess);
        tag.SetTextFrameText("Title", std::string(5000, 't'));
        ASSERT_EQ(tag.SaveToFile(wma), wmaSuccess);
    }
    TWMATag tag;
    ASSERT_EQ(tag.LoadFromFile(wma), wmaSuccess);
    EXPECT_EQ(tag.ReadFrameByNameAsText("Title"), std::string(5000, 't'));
    const int first = tag.GetAttribIndex("WM/Picture");
    ASSERT_GE(first, 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(tag.Frames[size_t(first + i)]->Stream, eager[i]) << "kept byte for byte";
}

// WMA through the model: a save puts the first picture into the Extended Content Description
// and the larger one into the Metadata Library; a listing knows both without their bytes, a
// save keeps them byte for byte, and a file that lost them is left alone.
TEST(DeferredPictures, WMAPicturesThroughTheModel)
{
    const auto dir = ScratchDir("DeferredPicturesWMA");
    const std::string file = ScratchCopy("asf/plain.wma", dir);
    const std::vector<TPicture> all = Pictures();
    const std::vector<TPicture> pictures = { all[2], all[0] };
    {
        TTags tags;
        ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
        for (const TPicture& p : pictures) {
            TMemoryView view(p.Bytes.data(), p.Bytes.size());
            TCoverArt* cover = tags.AddCoverArt("picture", view, p.MIMEType);
            ASSERT_NE(cover, nullptr);
            cover->Description = p.Description;
            cover->CoverType = p.CoverType;
        }
        ASSERT_EQ(tags.SaveToFile(file), tlSuccess);
    }
    TTags tags;
    tags.DeferPictureData = true;
    ASSERT_EQ(tags.LoadFromFile(file), tlSuccess);
    ASSERT_EQ(tags.CoverArtCount(), 2);
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        const TCoverArt& cover = *tags.CoverArts[i];
        EXPECT_TRUE(cover.Deferred());
        EXPECT_EQ(cover.Size(), pictures[i].Bytes.size());
        EXPECT_EQ(cover.PictureFormat, pictures[i].Format);
        EXPECT_EQ(cover.MIMEType, pictures[i].MIMEType);
        EXPECT_EQ(cover.Description, pictures[i].Description);
        EXPECT_EQ(cover.CoverType, pictures[i].CoverType);
    }
    ASSERT_TRUE(tags.CoverArts[1]->LoadData());
    EXPECT_EQ(tags.CoverArts[1]->Stream.Bytes(), pictures[1].Bytes);

    tags.SetTag("TITLE", "After");
    tags.SetTag("COMMENT", std::string(20000, 'c'));
    ASSERT_EQ(tags.SaveToFile(file), tlSuccess);
    {
        TTags back;
        ASSERT_EQ(back.LoadFromFile(file), tlSuccess);
        EXPECT_EQ(back.GetTag("TITLE"), "After");
        ASSERT_EQ(back.CoverArtCount(), 2);
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_EQ(back.CoverArts[i]->Stream.Bytes(), pictures[i].Bytes) << i;
    }

    TTags lost;
    lost.DeferPictureData = true;
    ASSERT_EQ(lost.LoadFromFile(file), tlSuccess);
    ASSERT_TRUE(lost.CoverArts[1]->Deferred());
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 30000);
    const std::vector<uint8_t> cut = ReadBytes(file);
    EXPECT_FALSE(lost.CoverArts[1]->LoadData());
    lost.SetTag("TITLE", "Lost");
    EXPECT_NE(lost.SaveToFile(file), tlSuccess);
    EXPECT_EQ(ReadBytes(file), cut);
}

} // namespace
} // namespace vantor
