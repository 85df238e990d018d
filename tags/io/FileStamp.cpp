#include "tags/io/FileStamp.h"

#include <sys/stat.h>

namespace vantor {

TFileStamp TFileStamp::FromStat(const struct stat& info)
{
    return { uint64_t(info.st_dev), uint64_t(info.st_ino), uint64_t(info.st_size), int64_t(info.st_mtim.tv_sec),
        int64_t(info.st_mtim.tv_nsec) };
}

TFileStamp TFileStamp::OfFile(const std::string& fileName)
{
    struct stat info { };
    return ::stat(fileName.c_str(), &info) == 0 ? FromStat(info) : TFileStamp {};
}

} // namespace vantor
