/*
 * Writes a zip archive through minizip into a descriptor the caller owns, by giving minizip file
 * callbacks that work on an OpenFile. Writes land at that file's own position through positional
 * writes, seeks move that position within the bytes written so far, and the first system error is
 * kept for Finish. State holds one sticky ok flag, so after any failure Begin, Write and End
 * return false at once. Entries go in one at a time: Begin, any number of Write calls, then End.
 * Finish closes the archive and reads it all back before it reports success.
 */
#include "reports/docx/zip_archive.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>

#include "core/system/error_text.h"
#include "core/system/system.h"
#include "export/zip_check.h"

namespace rebound::report::docx {
namespace {

// The archive's file, where minizip writes next, and the first system error.
struct OpenFile {
    int fd = -1;
    // Moved back by FileSeek when minizip writes headers back once an entry is done.
    qint64 position = 0;
    // The highest position written so far; it is the base for SEEK_END and the limit for every
    // seek.
    qint64 size = 0;
    int error = 0;
};

voidpf ZCALLBACK FileOpen(voidpf opaque, const void *, int)
{
    // The stream is the OpenFile passed as opaque by the constructor; the path and mode are
    // ignored.
    return opaque;
}

uLong ZCALLBACK FileRead(voidpf, voidpf, void *, uLong)
{
    return 0; // written only
}

uLong ZCALLBACK FileWrite(voidpf, voidpf stream, const void *buffer, uLong size)
{
    auto *file = static_cast<OpenFile *>(stream);
    const char *data = static_cast<const char *>(buffer);
    // Loops because a positional write may store fewer bytes than asked. On failure it returns the
    // count done so far, which minizip sees as a short write, and it keeps only the first error,
    // using EIO when nothing was stored and no errno applies.
    for (uLong done = 0; done < size;) {
        const long n = sys::WriteAt(file->fd, data + done, size - done, static_cast<std::uint64_t>(file->position));
        if (n <= 0) {
            if (file->error == 0)
                file->error = n < 0 ? errno : EIO;
            return static_cast<uLong>(done);
        }
        done += static_cast<uLong>(n);
        file->position += n;
        file->size = std::max(file->size, file->position);
    }
    return size;
}

ZPOS64_T ZCALLBACK FileTell(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(static_cast<OpenFile *>(stream)->position);
}

long ZCALLBACK FileSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<OpenFile *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = file->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = file->size;
    }
    const qint64 target = base + static_cast<qint64>(offset);
    // A seek never goes past the bytes written: with size 100, SEEK_END with offset 0 gives 100,
    // while SEEK_SET to 120 returns -1.
    if (target < 0 || target > file->size)
        return -1;
    file->position = target;
    return 0;
}

int ZCALLBACK FileClose(voidpf, voidpf)
{
    // The descriptor stays open because it belongs to the caller.
    return 0;
}

int ZCALLBACK FileError(voidpf, voidpf stream)
{
    return static_cast<OpenFile *>(stream)->error;
}

} // namespace

struct ZipArchive::State {
    OpenFile file;
    zipFile zip = nullptr;
    bool ok = true;
    bool in_entry = false;
    bool zip_opened = false;
    int failure = ZIP_OK; // minizip's answer to the call that failed first

    // Keeps the first failure of a minizip call; true when it succeeded.
    bool Check(int answer)
    {
        if (answer != ZIP_OK && failure == ZIP_OK)
            failure = answer;
        return answer == ZIP_OK;
    }
};

ZipArchive::ZipArchive(int fd) : state_(std::make_unique<State>())
{
    state_->file.fd = fd;
    zlib_filefunc64_def functions{FileOpen, FileRead,  FileWrite, FileTell,
                                  FileSeek, FileClose, FileError, &state_->file};
    // The name goes unused, since FileOpen ignores it.
    state_->zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    state_->ok = state_->zip_opened = state_->zip != nullptr;
}

ZipArchive::~ZipArchive()
{
    if (state_->zip)
        zipClose(state_->zip, nullptr);
}

bool ZipArchive::Add(const QString &name, const QByteArray &data)
{
    return Begin(name) && Write(data.constData(), data.size()) && End();
}

bool ZipArchive::Begin(const QString &name)
{
    // Opening an entry while another is still open also fails, and it stops the archive.
    if (!state_->ok || state_->in_entry)
        return state_->ok = false;
    // Every other field stays zero, so each entry carries the same date and time.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980; // the earliest time a zip entry can carry
    info.tmz_date.tm_mday = 1;
    const QByteArray entry = name.toUtf8();
    state_->ok = zipOpenNewFileInZip(state_->zip, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION) == ZIP_OK;
    state_->in_entry = state_->ok;
    return state_->ok;
}

bool ZipArchive::Write(const char *data, qint64 size)
{
    for (qint64 done = 0; state_->ok && done < size;) {
        // zipWriteInFileInZip takes an unsigned length, so data goes in 1 MiB pieces: 2.5 MiB is
        // written as 1 MiB, 1 MiB, then 0.5 MiB.
        const auto chunk = static_cast<unsigned>(std::min<qint64>(size - done, 1 << 20));
        state_->ok = state_->in_entry && state_->Check(zipWriteInFileInZip(state_->zip, data + done, chunk));
        done += chunk;
    }
    return state_->ok;
}

bool ZipArchive::End()
{
    if (!state_->in_entry)
        return state_->ok = false;
    state_->in_entry = false;
    // Check comes before the &&, so the entry is closed even after a failed Write, and that
    // earlier failure still holds.
    state_->ok = state_->Check(zipCloseFileInZip(state_->zip)) && state_->ok;
    return state_->ok;
}

bool ZipArchive::Finish(QString *error)
{
    // An entry left open is closed with the archive, and is a failure.
    const bool ok = state_->ok && !state_->in_entry;
    // zipClose is called even after a failure. zip is then cleared so the destructor does not
    // close it again, and ok is cleared so every later call fails.
    const bool closed = state_->zip && state_->Check(zipClose(state_->zip, nullptr));
    state_->zip = nullptr;
    state_->ok = false;
    if (ok && closed && state_->file.error == 0) {
        // Read back whole before it replaces anything: every part inflates
        // to its CRC and every XML part is well formed.
        const exporting::ZipReadBack read = exporting::ReadBackZip(state_->file.fd);
        if (read.problem.empty())
            return true;
        if (error)
            *error = QStringLiteral("无法生成 Word 文档：读回时") + QString::fromStdString(read.problem);
        return false;
    }
    // A failed write to the file is reported with its system text; any other failure gets the
    // general packing message.
    if (error) {
        *error = state_->file.error != 0 ? QStringLiteral("无法生成 Word 文档：写入临时文件出错：") +
                                               QString::fromStdString(SystemErrorText(state_->file.error))
                                         : QStringLiteral("无法生成 Word 文档：打包出错");
    }
    return false;
}

} // namespace rebound::report::docx
