#include "tags/mp4/MP4CoverCuts.h"

#include "tags/NativeTag.h"
#include "tags/io/Bytes.h"
#include "tags/mp4/MP4Atoms.h"

#include <algorithm>

namespace vantor {

bool ReadMoovCuttingCovers(
    TStream& stream, uint64_t begin, uint64_t end, int depth, std::vector<uint8_t>& out, std::vector<TCoverCut>& cuts)
{
    static constexpr const char* Path[] = { "udta", "meta", "ilst", "covr" };
    uint64_t at = begin;
    while (end - at >= 8) {
        TAtomHeader header;
        stream.Seek(at);
        if (!ReadAtomHeader(stream, header, true) || header.ToEnd || header.Size > end - at)
            return false;
        const size_t start = out.size();
        if (depth < 4 && header.Type == Path[depth]) {
            if (header.HeaderSize != 8)
                return false;
            uint64_t children = header.BodyStart();
            std::vector<uint8_t> head = stream.ReadAt(at, header.HeaderSize);
            if (depth == 1) {
                // meta: version and flags, when there, go along as they are.
                const std::vector<uint8_t> body =
                    stream.ReadAt(children, std::min<uint64_t>(8, header.End() - children));
                if (body.size() < 4)
                    return false;
                const size_t versionBytes = MetaVersionBytes(body.data(), body.size());
                head.insert(head.end(), body.begin(), body.begin() + versionBytes);
                children += versionBytes;
            }
            out.insert(out.end(), head.begin(), head.end());
            if (!ReadMoovCuttingCovers(stream, children, header.End(), depth + 1, out, cuts))
                return false;
            PutBE32(out.data() + start, uint32_t(out.size() - start));
        } else if (depth == 4 && header.Type == "data" && header.Size - header.HeaderSize > 8 + 2 * PictureLeadBytes) {
            // Type, reserved bytes and the lead of the value.
            const uint64_t kept = header.HeaderSize + 8 + PictureLeadBytes;
            const std::vector<uint8_t> bytes = stream.ReadAt(at, kept);
            if (bytes.size() != kept)
                return false;
            out.insert(out.end(), bytes.begin(), bytes.end());
            if (header.HeaderSize == 16)
                PutBE64(out.data() + start + 8, kept);
            else
                PutBE32(out.data() + start, uint32_t(kept));
            const uint64_t valueStart = header.BodyStart() + 8;
            cuts.push_back({ start + header.HeaderSize + 8, valueStart, header.End() - valueStart });
        } else {
            const std::vector<uint8_t> bytes = stream.ReadAt(at, header.Size);
            if (bytes.size() != header.Size)
                return false;
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        at = header.End();
    }
    const std::vector<uint8_t> tail = stream.ReadAt(at, end - at);
    out.insert(out.end(), tail.begin(), tail.end());
    return true;
}

} // namespace vantor
