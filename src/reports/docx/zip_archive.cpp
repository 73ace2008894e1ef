#include "reports/docx/zip_archive.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>

namespace rebound::report::docx {
namespace {

// The archive's bytes and where minizip writes next.
struct MemoryFile {
    QByteArray bytes;
    qint64 position = 0;
};

voidpf ZCALLBACK Open(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong ZCALLBACK Read(voidpf, voidpf, void *, uLong)
{
    return 0; // written only
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void *buffer, uLong size)
{
    auto *file = static_cast<MemoryFile *>(stream);
    const qint64 end = file->position + static_cast<qint64>(size);
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, buffer, size);
    file->position = end;
    return size;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(static_cast<MemoryFile *>(stream)->position);
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<MemoryFile *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = file->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = file->bytes.size();
    }
    const qint64 target = base + static_cast<qint64>(offset);
    if (target < 0 || target > file->bytes.size())
        return -1;
    file->position = target;
    return 0;
}

int ZCALLBACK Close(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK Error(voidpf, voidpf)
{
    return 0;
}

} // namespace

struct ZipArchive::State {
    MemoryFile file;
    zipFile zip = nullptr;
    bool ok = true;
};

ZipArchive::ZipArchive() : state_(std::make_unique<State>())
{
    zlib_filefunc64_def functions{Open, Read, Write, Tell, Seek, Close, Error, &state_->file};
    state_->zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    state_->ok = state_->zip != nullptr;
}

ZipArchive::~ZipArchive()
{
    if (state_->zip)
        zipClose(state_->zip, nullptr);
}

bool ZipArchive::Add(const QString &name, const QByteArray &data)
{
    if (!state_->ok)
        return false;
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980; // the earliest time a zip entry can carry
    info.tmz_date.tm_mday = 1;
    const QByteArray entry = name.toUtf8();
    bool ok = zipOpenNewFileInZip(state_->zip, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION) == ZIP_OK;
    for (qsizetype done = 0; ok && done < data.size();) {
        const auto chunk = static_cast<unsigned>(std::min<qsizetype>(data.size() - done, 1 << 20));
        ok = zipWriteInFileInZip(state_->zip, data.constData() + done, chunk) == ZIP_OK;
        done += chunk;
    }
    ok = zipCloseFileInZip(state_->zip) == ZIP_OK && ok;
    state_->ok = ok;
    return ok;
}

bool ZipArchive::Finish(QByteArray *archive, QString *error)
{
    const bool closed = state_->zip && zipClose(state_->zip, nullptr) == ZIP_OK;
    state_->zip = nullptr;
    if (!state_->ok || !closed) {
        if (error)
            *error = QStringLiteral("无法生成 Word 文档：打包出错");
        return false;
    }
    *archive = std::move(state_->file.bytes);
    return true;
}

} // namespace rebound::report::docx
