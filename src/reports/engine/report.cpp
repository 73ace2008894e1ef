/*
 * Keeps one loaded template as a shared Loaded record that is swapped in only after a read
 * succeeds, so a failed load changes nothing. Field handles are cached per name on that record and
 * write into its RecordSink. Fetch drives the record handler into the sink while generating_ is
 * set, which refuses loads and nested fetches for that time. Lay and GeneratePages each run Fetch
 * and then a layout function. Only Generate keeps the resulting document.
 */
#include "reports/engine/report.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "reports/engine/paginator.h"
#include "reports/engine/record_sink.h"
#include "reports/engine/template_reader.h"
#include "reports/engine/units.h"

namespace rebound::report {

// One loaded template with the sink its field handles write into. Replaced
// whole on every successful load, so handles of the old one find their sink
// gone and set nothing.
struct Report::Loaded {
    Template tpl;
    QString path;
    std::shared_ptr<RecordSink> sink;
    mutable QHash<QString, FieldHandle> handles;
};

namespace {

LoadResult Failure(const QString &source, qint64 line, qint64 column, const QString &reason)
{
    LoadResult r;
    r.line = line;
    r.column = column;
    if (line > 0) {
        r.message = QStringLiteral("报表模板“%1”第 %2 行第 %3 列：%4").arg(source).arg(line).arg(column).arg(reason);
    } else {
        r.message = QStringLiteral("报表模板“%1”：%2").arg(source, reason);
    }
    return r;
}

// Why a file could not be read, in Chinese (Qt's own texts are English).
QString ReadFailure(const QFile &file)
{
    // Error codes other than these three share the generic "cannot open" text.
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("无法读取：没有读取权限");
    case QFileDevice::ReadError:
        return QStringLiteral("无法读取：读取时出错");
    case QFileDevice::ResourceError:
        return QStringLiteral("无法读取：系统资源不足");
    default:
        return QStringLiteral("无法读取：打不开文件");
    }
}

// Clears a flag when leaving scope, also when the record handler throws.
class FlagGuard {
public:
    // Sets the flag on entry and clears it on exit whatever it held before, so two guards on the
    // same flag must not overlap; GeneratePages makes its second one only after Fetch's guard is
    // gone.
    explicit FlagGuard(bool &flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &flag_;
};

} // namespace

Report::Report() = default;
Report::~Report() = default;

LoadResult Report::LoadFromFile(const QString &path)
{
    // A load now would replace the Loaded whose template and sink the running fetch or layout is
    // using.
    if (generating_)
        return Failure(path, 0, 0, QStringLiteral("报表正在生成，不能加载模板"));
    QFileInfo info(path);
    if (!info.exists())
        return Failure(path, 0, 0, QStringLiteral("文件不存在"));
    if (info.isDir())
        return Failure(path, 0, 0, QStringLiteral("这是一个目录，不是文件"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(path, 0, 0, ReadFailure(file));
    // Read at most one byte past the limit to tell an oversized file.
    const QByteArray data = file.read(kMaxTemplateBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure(path, 0, 0, ReadFailure(file));
    // With the 4 MB limit, a file of exactly 4 MB is read whole and passes, while one byte more
    // reads 4 MB + 1 and fails; the message shows kMaxTemplateBytes >> 20, that is 4.
    if (data.size() > kMaxTemplateBytes) {
        return Failure(path, 0, 0, QStringLiteral("文件超过 %1 MB，不像是报表模板").arg(kMaxTemplateBytes >> 20));
    }
    LoadResult r = LoadFromData(data, path);
    if (r.ok)
        loaded_->path = path;
    return r;
}

LoadResult Report::LoadFromData(const QByteArray &data, const QString &source_name)
{
    if (generating_)
        return Failure(source_name, 0, 0, QStringLiteral("报表正在生成，不能加载模板"));
    // Pictures the template names are resolved in source_name's directory; for a bare name
    // QFileInfo takes the current directory.
    TemplateReadResult read = ReadTemplate(data, QFileInfo(source_name).absolutePath());
    if (!read.ok)
        return Failure(source_name, read.line, read.column, read.reason);
    // The new record is complete, with a sink sized to the template's field count, before it
    // replaces loaded_, so nothing ever sees a half-built template.
    auto loaded = std::make_shared<Loaded>();
    loaded->tpl = std::move(read.tpl);
    loaded->path = source_name;
    loaded->sink = std::make_shared<RecordSink>(static_cast<int>(loaded->tpl.fields.size()));
    loaded_ = std::move(loaded);
    // Pages of the old template would no longer match; PageLayout now falls back to the new
    // template's paper.
    document_.reset();
    LoadResult ok;
    ok.ok = true;
    return ok;
}

bool Report::IsLoaded() const
{
    return loaded_ != nullptr;
}
QString Report::TemplatePath() const
{
    return loaded_ ? loaded_->path : QString();
}
QString Report::Title() const
{
    return loaded_ ? loaded_->tpl.name : QString();
}
QStringList Report::FieldNames() const
{
    return loaded_ ? loaded_->tpl.fields : QStringList();
}

FieldHandle Report::FieldByName(const QString &name) const
{
    if (!loaded_)
        return nullptr;
    const int index = static_cast<int>(loaded_->tpl.fields.indexOf(name));
    if (index < 0)
        return nullptr;
    // Cached per name, so each call for one name returns the same handle until the next load;
    // handles is mutable because this method is const.
    FieldHandle &handle = loaded_->handles[name];
    if (!handle)
        handle = std::make_shared<Field>(loaded_->sink, index, name);
    return handle;
}

void Report::SetFetchRecordHandler(std::function<void(bool &eof)> handler)
{
    handler_ = std::move(handler);
}

void Report::SetRecordLimit(int limit)
{
    // Zero or a negative limit becomes 1, so a fetch may keep at most one record.
    record_limit_ = limit > 0 ? limit : 1;
}

bool Report::Fetch(QList<QStringList> &records, QList<bool> &report_fields, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!loaded_)
        return fail(QStringLiteral("没有加载报表模板"));
    if (generating_)
        return fail(QStringLiteral("报表正在生成"));
    FlagGuard guard(generating_);
    RecordSink &sink = *loaded_->sink;
    // Clear drops any records left by an earlier fetch but keeps the report-wide marks, which last
    // as long as the template.
    sink.Clear();
    if (handler_) {
        // Without a handler the loop is skipped and the fetch succeeds with no records.
        bool eof = true;
        for (;;) {
            sink.Begin();
            try {
                handler_(eof);
            } catch (...) {
                // Leaves no half-fetched records behind; the guard clears generating_ as the
                // exception passes.
                sink.Clear();
                throw;
            }
            if (eof) {
                sink.Drop();
                break;
            }
            sink.Keep();
            // Fails only when the count goes past the limit: with a limit of 3, three records are
            // fine and the fourth kept record stops the fetch.
            if (sink.Count() > record_limit_) {
                sink.Clear();
                return fail(QStringLiteral("记录超过 %1 条，取数已停止").arg(record_limit_));
            }
        }
    }
    report_fields = sink.ReportFields();
    // Take leaves the sink empty for the next fetch.
    records = sink.Take();
    return true;
}

std::shared_ptr<Document> Report::Lay(Layout layout, QString *error)
{
    QList<QStringList> records;
    QList<bool> report_fields;
    if (!Fetch(records, report_fields, error))
        return nullptr;
    QString refused;
    auto document = layout(loaded_->tpl, records, report_fields, &refused);
    if (!document) {
        if (error)
            *error = QStringLiteral("报表模板“%1”：%2").arg(loaded_->path, refused);
        return nullptr;
    }
    // An empty document name keeps the title the layout gave from the template.
    if (!document_name_.isEmpty())
        document->title = document_name_;
    // The Word export lays the bands out again from what these pages were made of.
    document->source = std::make_shared<ReportSource>(ReportSource{loaded_->tpl, std::move(records)});
    return document;
}

bool Report::Generate(QString *error)
{
    auto document = Lay(LayoutDocument, error);
    if (!document)
        return false;
    // document_ is replaced only here, after success, so a failed Generate leaves the earlier
    // pages.
    document_ = std::move(document);
    return true;
}

bool Report::GeneratePages(const PageSink &sink, QString *error)
{
    QList<QStringList> records;
    QList<bool> report_fields;
    if (!Fetch(records, report_fields, error))
        return false;
    // The template stays loaded while its pages are handed out, whatever the sink does.
    const std::shared_ptr<const Loaded> loaded = loaded_;
    // Set again, because Fetch's guard has already cleared the flag, so loads stay refused while
    // the sink is handing out pages.
    FlagGuard guard(generating_);
    QString refused;
    if (LayoutPages(loaded->tpl, records, report_fields, document_name_, sink, &refused))
        return true;
    // An empty reason means the sink stopped the layout, so error is left as the sink's owner set
    // it.
    if (error && !refused.isEmpty())
        *error = QStringLiteral("报表模板“%1”：%2").arg(loaded->path, refused);
    return false;
}

std::shared_ptr<const Document> Report::GenerateFrame(QString *error)
{
    return Lay(LayoutFrame, error);
}

std::shared_ptr<const Document> Report::GeneratedDocument() const
{
    return document_;
}

int Report::PageCount() const
{
    return document_ ? document_->PageCount() : 0;
}

QPageLayout Report::PageLayout() const
{
    // Prefers the generated pages' layout, then the template's paper with zero margins, then a
    // default layout.
    if (document_)
        return document_->pageLayout;
    if (loaded_) {
        return QPageLayout(loaded_->tpl.paper.pageSize, loaded_->tpl.paper.orientation, QMarginsF());
    }
    return QPageLayout();
}

QSizeF Report::PageSizeMm() const
{
    // Unlike PageLayout, this prefers the loaded template's paper over the generated document.
    if (loaded_)
        return loaded_->tpl.paper.SizeMm();
    if (document_) {
        return QSizeF(UnitsToMm(document_->pageSize.width()), UnitsToMm(document_->pageSize.height()));
    }
    return QSizeF();
}

} // namespace rebound::report
