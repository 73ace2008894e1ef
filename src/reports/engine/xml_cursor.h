#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <memory>

#include "reports/engine/cell_text.h"

// Walks a template's XML element by element and keeps the first error with
// its line and column. Blank text between elements is skipped; other text,
// DTDs and entity references outside cells are errors.
namespace rebound::report {

// The XML reader's own messages are English; a template author reads them
// in Chinese. Messages with an argument keep it (a tag or entity name).
QString ChineseXmlError(const QXmlStreamReader &xml);

class XmlCursor {
public:
    void Open(const QByteArray &data);
    QXmlStreamReader &Xml() { return *xml_; }

    // Where the reader stands: the end of the token just read.
    SourcePos Here() const;
    // Records the first failure only; always returns false.
    bool Fail(SourcePos pos, const QString &reason);
    // Records the reader's own error, if it has one.
    bool XmlFailed();
    SourcePos ErrorPos() const { return error_pos_; }
    const QString &Error() const { return error_; }

    // Moves to the next child element of the current element: 1 at its start
    // tag, 0 at the end of the current element, -1 on an error.
    int NextChild();
    // Calls `read` at the start tag of each child element of the current
    // element, up to its end; false at the first error, the reader's or
    // one `read` reports by returning false.
    template <typename Read>
    bool ForEachChild(Read read)
    {
        for (;;) {
            const int r = NextChild();
            if (r < 0)
                return false;
            if (r == 0)
                return true;
            if (!read())
                return false;
        }
    }
    // The same where every child must be a `name` element: any other one is
    // reported as unknown.
    template <typename Read>
    bool ForEachChildNamed(const char *name, Read read)
    {
        return ForEachChild([&] {
            if (Xml().name() != QLatin1String(name))
                return UnknownElement();
            return read();
        });
    }
    bool SkipElement();
    bool UnknownElement();

    // Element names entered, for messages about misplaced elements.
    void Push(const QString &element) { stack_.append(element); }
    void Pop()
    {
        if (!stack_.isEmpty())
            stack_.removeLast();
    }

    // Attributes of the current start tag.
    bool CheckAttributes(const QSet<QString> &allowed);
    QString Attr(const char *name) const;
    bool HasAttr(const char *name) const;
    bool Number(const char *name, double min, double max, double *out);
    bool Integer(const char *name, int min, int max, int *out);
    bool Boolean(const char *name, bool *out);

private:
    QString Parent() const { return stack_.isEmpty() ? QString() : stack_.last(); }

    std::unique_ptr<QXmlStreamReader> xml_;
    QStringList stack_;
    SourcePos error_pos_;
    QString error_;
};

} // namespace rebound::report
