#pragma once
// The poppler tools (pdftotext, pdfinfo, pdfimages) that read back the PDFs
// the tests write.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace rebound::test {

// The tool's standard output; an empty text when it fails; nullopt when it
// is not installed (the test then checks less).
inline std::optional<QString> RunPopplerTool(const QString &program, const QStringList &args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace rebound::test
