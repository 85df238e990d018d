#pragma once
// Reading a moov atom without the bytes of its large covers, for loads that leave them in the
// file and for saves, which rebuild the item list anyway.

#include "tags/io/Stream.h"

#include <cstdint>
#include <vector>

namespace vantor {

// A cover value cut short while the moov atom was read: its first bytes are at Offset of the
// buffer, the whole value is Size bytes at FileOffset.
struct TCoverCut {
    size_t Offset = 0;
    uint64_t FileOffset = 0;
    uint64_t Size = 0;
};

// Reads the moov body [begin, end) into out with the data atoms of covr cut to their lead:
// udta, meta, ilst and covr are walked into and shrink by what was cut. False, with out
// unfinished, for any structure the walk does not expect; the caller then reads it whole.
bool ReadMoovCuttingCovers(
    TStream& stream, uint64_t begin, uint64_t end, int depth, std::vector<uint8_t>& out, std::vector<TCoverCut>& cuts);

} // namespace vantor
