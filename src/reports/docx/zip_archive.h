#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A zip archive written into an open file (deflated entries, fixed times so
// that the same report gives the same bytes), for the Word document's parts.
// An entry goes in whole, or piece by piece between Begin and End, so that
// a large part is never held whole.
namespace rebound::report::docx {

class ZipArchive {
public:
    // Writes from the start of `fd`, a file open for reading and writing
    // (the archive's headers are written back once an entry is done); the
    // descriptor stays the caller's.
    explicit ZipArchive(int fd);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False once anything failed; later calls then do nothing.
    bool Add(const QString &name, const QByteArray &data);
    bool Begin(const QString &name);
    bool Write(const char *data, qint64 size);
    bool End();
    // Writes the archive's directory and reads the whole archive back
    // (export/zip_check.h); false (with a Chinese reason) when anything
    // failed.
    bool Finish(QString *error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rebound::report::docx
