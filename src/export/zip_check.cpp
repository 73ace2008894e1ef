/*
 * Reads a zip archive back through minizip, using callbacks that read the caller's descriptor at a
 * position kept in ReadFile rather than at the descriptor's own offset. ReadBackZip takes the file
 * size from the descriptor, opens the archive through these callbacks and walks its directory one
 * entry at a time. ReadEntry inflates each entry in pieces, feeds XML parts to XmlCheck, then
 * checks the entry's CRC and length. The first problem ends the walk, and any system error the
 * read callback caught is added to the message.
 */
#include "export/zip_check.h"

#include "export/xml_check.h"

#include "core/system/error_text.h"
#include "core/system/system.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace rebound::exporting {

namespace {

// The archive's descriptor as minizip reads it, with the first system error.
struct ReadFile {
    int fd = -1;
    std::uint64_t position = 0;
    // The file's length from StatOpen; FileSeek never moves past it.
    std::uint64_t size = 0;
    // The errno of the first failed read only. FileError hands it to minizip, and ReadBackZip
    // appends its text to the problem.
    int error = 0;
};

// Returns the ReadFile given as the function table's opaque pointer, so it becomes the stream that
// every other callback receives; the name and mode are ignored.
voidpf ZCALLBACK FileOpen(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong ZCALLBACK FileRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *file = static_cast<ReadFile *>(stream);
    uLong done = 0;
    // Short reads are repeated until `size` bytes are in. Zero ends the loop at end of file, and a
    // negative result also records errno. The count returned may be less than `size`.
    while (done < size) {
        const long n = sys::ReadAt(file->fd, static_cast<char *>(buffer) + done, size - done, file->position);
        if (n <= 0) {
            if (n < 0 && file->error == 0)
                file->error = errno;
            break;
        }
        done += static_cast<uLong>(n);
        file->position += static_cast<std::uint64_t>(n);
    }
    return done;
}

uLong ZCALLBACK FileWrite(voidpf, voidpf, const void *, uLong)
{
    return 0; // read only
}

ZPOS64_T ZCALLBACK FileTell(voidpf, voidpf stream)
{
    return static_cast<ReadFile *>(stream)->position;
}

long ZCALLBACK FileSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<ReadFile *>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->size;
    // Rejecting offset > size first keeps size - offset from wrapping. For example, with size 100
    // and position 95, a SEEK_CUR of 10 fails because 95 > 90, while SEEK_END with 0 lands on 100.
    if (offset > file->size || base > file->size - offset)
        return -1;
    file->position = base + offset;
    return 0;
}

int ZCALLBACK FileClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK FileError(voidpf, voidpf stream)
{
    return static_cast<ReadFile *>(stream)->error;
}

bool IsXmlPart(const std::string &name)
{
    const auto ends = [&name](const std::string &tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The suffix test is case-sensitive.
    return ends(".xml") || ends(".rels");
}

// Closes the archive on every return from ReadBackZip once it is open.
struct Closer {
    unzFile zip;
    ~Closer() { unzClose(zip); }
};

// Reads the current entry whole; the problem, or empty.
std::string ReadEntry(unzFile zip, const std::string &name, const unz_file_info64 &info, const std::string &counted,
                      ZipReadBack &result)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return "部件" + name + "无法打开";
    const bool xml = IsXmlPart(name);
    XmlCheck check(counted);
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    std::string problem;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            problem = "部件" + name + "无法解压";
            break;
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        if (xml && !check.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            problem = "部件" + name + "不是完整的XML：" + check.Problem();
            break;
        }
    }
    // The entry is closed on every path, including after a failed read or a rejected XML piece.
    const int closed = unzCloseCurrentFile(zip);
    // A read or XML problem takes precedence over whatever the close reports.
    if (!problem.empty())
        return problem;
    if (closed == UNZ_CRCERROR)
        return "部件" + name + "的校验和（CRC）不符";
    // Compares the bytes actually inflated with the uncompressed size in the directory, so an
    // entry that inflates short fails here.
    if (closed != UNZ_OK || total != info.uncompressed_size)
        return "部件" + name + "的长度不符";
    if (xml) {
        if (!check.Finish())
            return "部件" + name + "不是完整的XML：" + check.Problem();
        // Counts are recorded only for XML parts that pass Finish.
        result.counted[name] = check.CountedElements();
    }
    return {};
}

} // namespace

ZipReadBack ReadBackZip(int fd, const std::string &counted)
{
    ZipReadBack result;
    ReadFile file;
    file.fd = fd;
    sys::FileInfo info;
    if (!sys::StatOpen(fd, info)) {
        result.problem = "无法读回：" + SystemErrorText(errno);
        return result;
    }
    file.size = info.size;
    zlib_filefunc64_def functions{FileOpen, FileRead, FileWrite, FileTell, FileSeek, FileClose, FileError, &file};
    // The name is empty because FileOpen ignores it.
    unzFile zip = unzOpen2_64("", &functions);
    if (!zip) {
        // A failed open with a recorded read error reports that error; without one, the archive is
        // treated as lacking its directory.
        result.problem = file.error != 0 ? "无法读回：" + SystemErrorText(file.error) : "不是完整的zip文件（目录缺失）";
        return result;
    }
    Closer closer{zip};
    int step = unzGoToFirstFile(zip);
    if (step == UNZ_END_OF_LIST_OF_FILE)
        result.problem = "zip文件中没有部件";
    // The walk stops at the first entry whose ReadEntry returns a problem.
    for (; step == UNZ_OK && result.problem.empty(); step = unzGoToNextFile(zip)) {
        unz_file_info64 entry{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, &entry, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            result.problem = "zip文件的目录无法读取";
            break;
        }
        result.problem = ReadEntry(zip, name, entry, counted, result);
    }
    // Leaving the loop without a problem but before the end of the list means moving to the next
    // entry failed.
    if (result.problem.empty() && step != UNZ_END_OF_LIST_OF_FILE)
        result.problem = "zip文件的目录无法读取";
    if (!result.problem.empty() && file.error != 0)
        result.problem += "（" + SystemErrorText(file.error) + "）";
    return result;
}

} // namespace rebound::exporting
