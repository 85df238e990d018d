// Saves an APEv2, ID3v2, FLAC, MP4, Ogg comment or WMA tag into a file loaded with deferred
// pictures, which the save copies from the file instead of reading them: the file must come out
// byte for byte as the same save of a model holding every picture makes it (in memory, or for
// WMA in a copy of the file), and the pictures must still read whole afterwards. Ogg pictures
// are copied as their base64 text stands, which need not be the text a new encoding gives: there
// both files must load the same.
#include "tags/Tags.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vantor;

std::string ScratchFile()
{
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vantor-kept-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        std::abort();
    ::close(fd);
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            for (const std::string& scratch : made)
                ::unlink(scratch.c_str());
        });
    made.push_back(name);
    return name;
}

void Write(const std::string& file, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
        std::abort();
}

std::vector<uint8_t> Read(const std::string& file)
{
    std::vector<uint8_t> bytes;
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        std::abort();
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(in);
    return bytes;
}

// A picture the whole model could not read (damaged) is left out: the whole save writes it
// empty, a kept one keeps its text as it was.
bool SameLoad(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const TTags& whole)
{
    TTags left, right;
    TMemoryStream leftBytes(a), rightBytes(b);
    if (left.LoadFromStream(leftBytes) != tlSuccess || right.LoadFromStream(rightBytes) != tlSuccess
        || left.Tags.size() != right.Tags.size() || left.CoverArts.size() != right.CoverArts.size())
        return false;
    for (size_t i = 0; i < left.Tags.size(); ++i)
        if (left.Tags[i]->Name != right.Tags[i]->Name || left.Tags[i]->Value != right.Tags[i]->Value)
            return false;
    for (size_t i = 0; i < left.CoverArts.size(); ++i) {
        if (i < whole.CoverArts.size() && whole.CoverArts[i]->Stream.Bytes().empty())
            continue;
        const TCoverArt& l = *left.CoverArts[i];
        const TCoverArt& r = *right.CoverArts[i];
        if (l.Stream.Bytes() != r.Stream.Bytes() || l.Description != r.Description || l.CoverType != r.CoverType
            || l.MIMEType != r.MIMEType)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::string file = ScratchFile();
    Write(file, data, size);
    TTags whole, deferred;
    deferred.DeferPictureData = true;
    if (whole.LoadFromFile(file) != tlSuccess || deferred.LoadFromFile(file) != tlSuccess)
        return 0;
    // The kinds whose saves keep pictures in the file, each the one loaded (beside an ID3v1 tag).
    // Pictures of the other kinds are read before a save, as they always were.
    TTagType type = ttNone;
    for (TTagType kind : { ttAPEv2, ttFlac, ttID3v2, ttMP4, ttOpusVorbis, ttWAV, ttWMA }) {
        if (!deferred.IsLoaded(kind))
            continue;
        if (type != ttNone || kind == ttWAV)
            return 0;
        type = kind;
    }
    if (type == ttNone)
        return 0;
    // A title that fits the padding most tags have, or one that grows the tag past it (the
    // last byte chooses).
    const std::string title = (data[size - 1] & 1) ? std::string(5000, 't') : "Fuzzed title";
    for (TTags* tags : { &whole, &deferred })
        tags->SetTag("TITLE", title);

    TMemoryStream expected(data, size);
    if (type == ttWMA) {
        // WMA tags are saved into files only.
        static const std::string copy = ScratchFile();
        Write(copy, data, size);
        if (whole.SaveToFile(copy, type) != tlSuccess)
            return 0;
        expected.Bytes() = Read(copy);
    } else if (whole.SaveToStream(expected, type) != tlSuccess) {
        return 0;
    }
    if (deferred.SaveToFile(file, type) != tlSuccess)
        std::abort();
    const std::vector<uint8_t> saved = Read(file);
    if (type == ttOpusVorbis ? !SameLoad(saved, expected.Bytes(), whole) : saved != expected.Bytes())
        std::abort();
    if (deferred.CoverArtCount() != whole.CoverArtCount())
        std::abort();
    // A damaged picture that the whole load read as empty stays unreadable, kept as it was.
    for (int i = 0; i < whole.CoverArtCount(); ++i) {
        TCoverArt& picture = *deferred.CoverArts[size_t(i)];
        const std::vector<uint8_t>& bytes = whole.CoverArts[size_t(i)]->Stream.Bytes();
        if (picture.LoadData() ? picture.Stream.Bytes() != bytes : !bytes.empty())
            std::abort();
    }
    return 0;
}
