#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A zip archive built in memory (deflated entries, fixed times so that the
// same report gives the same bytes), for the Word document's parts.
namespace rebound::report::docx {

class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False once an entry could not be added; later calls do nothing.
    bool Add(const QString &name, const QByteArray &data);
    // The archive's bytes; false (with a Chinese reason) when anything failed.
    bool Finish(QByteArray *archive, QString *error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rebound::report::docx
