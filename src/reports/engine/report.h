#pragma once

#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "reports/engine/field.h"
#include "reports/engine/page_model.h"
#include "reports/engine/paginator.h"

namespace rebound::report {

struct LoadResult {
    bool ok = false;
    QString message; // names the file, the line and column where known, and the reason
    qint64 line = 0; // 0 when the failure has no place in the file
    qint64 column = 0;
};

// The report object: holds one template, hands out field handles, pulls the
// records through the record handler and lays them out into pages.
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Loads a template. A failed load leaves the template loaded before, its
    // fields and its generated pages exactly as they were.
    LoadResult LoadFromFile(const QString &path);
    // The same from bytes; `source_name` stands for the file in messages, and
    // pictures the template names are looked up beside it.
    LoadResult LoadFromData(const QByteArray &data, const QString &source_name);

    bool IsLoaded() const;
    QString TemplatePath() const;
    QString Title() const;
    QStringList FieldNames() const;
    // The name the generated pages carry (print job, PDF title, the file the
    // preview proposes) in place of the template's report name; empty for
    // the template's. Kept across template loads.
    void SetDocumentName(const QString &name) { document_name_ = name; }

    // The field of that name in the loaded template; empty when it declares none.
    FieldHandle FieldByName(const QString &name) const;

    // The record event. Before the first call eof is set true, once. For each
    // call the engine appends an empty record and calls the handler, which
    // fills it through field handles and sets eof; with eof false the record is
    // kept and the handler called again, with eof true the fetch ends and the
    // record appended for that call is dropped.
    void SetFetchRecordHandler(std::function<void(bool &eof)> handler);
    // Records beyond this many end the fetch with an error, so that a handler
    // which never sets eof cannot hang the program.
    void SetRecordLimit(int limit);
    static constexpr int kDefaultRecordLimit = 100000;

    // Fetches all records afresh through the handler, then lays out the
    // pages. False (with a message) when no template is loaded, while a
    // generation is already running, past the record limit, or when the page
    // header and footer leave less than a quarter of the page for the body
    // (the message names the template and the field that makes them tall);
    // the pages of the previous generation then stay.
    bool Generate(QString *error = nullptr);

    // Fetches the records and hands the pages to `sink` one by one as they
    // are laid out, each with its final page numbers, keeping none: memory
    // stays that of a few pages however long the report. False as Generate,
    // or when the sink stops it (then `error` is left to the sink's owner).
    // GeneratedDocument() is not changed.
    bool GeneratePages(const PageSink &sink, QString *error = nullptr);

    // Fetches the records as Generate does but keeps only the first page's
    // page header and footer (see LayoutFrame): a document with that one
    // page, the count of all (pageTotal) and the records' source, for the
    // Word document, which makes its own pages. Null (with a message) as Generate for those bands;
    // GeneratedDocument() is not changed.
    std::shared_ptr<const Document> GenerateFrame(QString *error = nullptr);

    // The pages of the last successful Generate (null before it, or after a
    // new template loaded).
    std::shared_ptr<const Document> GeneratedDocument() const;
    int PageCount() const;
    QPageLayout PageLayout() const;
    QSizeF PageSizeMm() const;

    static constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;

private:
    struct Loaded;
    bool Fetch(QList<QStringList> &records, QList<bool> &report_fields, QString *error);
    using Layout = std::shared_ptr<Document> (*)(const Template &, const QList<QStringList> &, const QList<bool> &,
                                                 QString *);
    // Fetches the records and lays them out with `layout`: the document,
    // named and with its source, or null with the reason in `error`.
    std::shared_ptr<Document> Lay(Layout layout, QString *error);
    std::shared_ptr<Loaded> loaded_;
    std::function<void(bool &)> handler_;
    std::shared_ptr<const Document> document_;
    QString document_name_;
    int record_limit_ = kDefaultRecordLimit;
    bool generating_ = false;
};

} // namespace rebound::report
