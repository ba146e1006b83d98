#pragma once

#include <sys/resource.h>

// Writes beyond this many bytes of a file fail for the life of the object, as on a disk that
// fills up part-way: the write that crosses the limit is cut short, the next one fails with
// "File too large". Holds for root too, needs no mount rights, and covers the whole process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
