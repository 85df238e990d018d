#pragma once
// What tells one state of a file from another: which file it is (device and inode), its size
// and its modification time. Byte offsets remembered from a load are only trusted while the
// file still has the stamp it had then.

#include <compare>
#include <cstdint>
#include <string>

struct stat;

namespace vantor {

struct TFileStamp {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    uint64_t Size = 0;
    int64_t ModifiedSeconds = 0;
    int64_t ModifiedNanoseconds = 0;

    bool Valid() const { return Inode != 0; }
    bool operator==(const TFileStamp&) const = default;

    static TFileStamp FromStat(const struct stat& info);
    // Invalid when the path names no file.
    static TFileStamp OfFile(const std::string& fileName);
};

} // namespace vantor
