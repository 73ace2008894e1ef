#include "reports/engine/pdf_stream.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>

#include "reports/engine/page_painter.h"

namespace rebound::report {
namespace {

constexpr int kPdfResolution = 1200;

// An edit of the file as the writer made it: from `at` (the writer's
// offset) on, everything stands `delta` bytes further.
struct Shift {
    qint64 at;
    qint64 delta;
};

} // namespace

// Passes what the PDF writer writes on to the sink, with the JPEG pictures'
// own bytes in place of the writer's second compression of their pixels.
//
// Qt's PDF writer puts a picture it compresses as JPEG into the file the
// moment it is first drawn, in pieces of one write each: the dictionary
// (ending "/Filter /DCTDecode\n>>\nstream\n"), the compressed data,
// "\nendstream\nendobj\n", then the stream's length as an object of its
// own ("N 0 obj\n", "LENGTH\nendobj\n"). The data and the length are
// replaced, and the offsets of the cross-reference table at the end are
// moved by what the file grew. Anything that does not look exactly so is
// passed on as the writer made it.
class PdfStream::Device final : public QIODevice {
public:
    explicit Device(Sink sink) : sink_(std::move(sink)) { open(QIODevice::WriteOnly); }
    bool Failed() const { return failed_; }
    // Takes no more bytes.
    void Abandon()
    {
        failed_ = true;
        out_.clear();
    }

    // A JPEG about to be drawn for the first time: its pixels' size and its file.
    void Expect(QSize size, const QByteArray &jpeg) { expected_.append({size, jpeg}); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed_)
            return -1;
        const QByteArray piece = QByteArray::fromRawData(data, size);
        const qint64 at = in_;
        in_ += size;
        if (!Take(piece, at))
            return -1;
        return size;
    }

private:
    struct Expected {
        QSize size;
        QByteArray jpeg;
    };
    enum class State { Plain, Data, EndStream, LengthObject, Length, Xref };

    // Passes bytes on in pieces of about kChunk: the writer's own writes
    // are mostly a few bytes each.
    bool Forward(const QByteArray &bytes)
    {
        out_.append(bytes);
        return out_.size() < kChunk || Flush();
    }

public:
    bool Flush()
    {
        if (!failed_ && !out_.isEmpty() && !sink_(out_.constData(), out_.size()))
            failed_ = true;
        out_.clear();
        return !failed_;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;

    // Holds back the pieces of a replaced picture until its length is seen.
    bool Take(const QByteArray &piece, qint64 at)
    {
        switch (state_) {
        case State::Data:
            return TakeData(piece, at);
        case State::EndStream:
            return Hold(piece, piece == "\nendstream\nendobj\n", State::LengthObject);
        case State::LengthObject:
            return Hold(piece, kObject.match(QString::fromLatin1(piece)).hasMatch(), State::Length);
        case State::Length:
            return TakeLength(piece);
        case State::Plain:
        case State::Xref:
            break;
        }
        if (piece.startsWith("xref\n"))
            state_ = State::Xref;
        if (state_ == State::Xref)
            return Forward(MovedOffsets(piece));
        tail_.append(piece);
        if (tail_.size() > 1024)
            tail_ = tail_.right(256);
        if (tail_.endsWith("/Filter /DCTDecode\n>>\nstream\n"))
            state_ = State::Data;
        return Forward(piece);
    }

    bool TakeData(const QByteArray &piece, qint64 at)
    {
        state_ = State::Plain;
        const QSize size = DictionarySize();
        const auto match =
            std::find_if(expected_.begin(), expected_.end(), [&](const Expected &e) { return e.size == size; });
        if (match == expected_.end() || !piece.startsWith("\xFF\xD8"))
            return Forward(piece);
        held_ = {QByteArray(piece.constData(), piece.size())}; // the writer's buffer is its own
        replacement_ = match->jpeg;
        expected_.erase(match);
        data_at_ = at;
        written_length_ = piece.size();
        state_ = State::EndStream;
        return true;
    }

    bool Hold(const QByteArray &piece, bool expected, State next)
    {
        held_.append(QByteArray(piece.constData(), piece.size()));
        if (!expected)
            return GiveUp();
        state_ = next;
        return true;
    }

    bool TakeLength(const QByteArray &piece)
    {
        state_ = State::Plain;
        if (piece != QByteArray::number(written_length_) + "\nendobj\n") {
            held_.append(QByteArray(piece.constData(), piece.size()));
            return GiveUp();
        }
        // The JPEG's own bytes and their length in place of the writer's.
        const QByteArray length = QByteArray::number(replacement_.size()) + "\nendobj\n";
        shifts_.append({data_at_ + 1, replacement_.size() - written_length_});
        shifts_.append(
            {data_at_ + written_length_ + held_[1].size() + held_[2].size() + 1, length.size() - piece.size()});
        bool ok = Forward(replacement_);
        for (int i = 1; ok && i < held_.size(); ++i)
            ok = Forward(held_[i]);
        held_.clear();
        return ok && Forward(length);
    }

    // Not the expected shape: everything as the writer made it.
    bool GiveUp()
    {
        state_ = State::Plain;
        bool ok = true;
        for (const QByteArray &held : std::as_const(held_))
            ok = ok && Forward(held);
        held_.clear();
        return ok;
    }

    QSize DictionarySize() const
    {
        static const QRegularExpression width(QStringLiteral("/Width (\\d+)\\n/Height (\\d+)\\n"));
        QRegularExpressionMatch last;
        auto it = width.globalMatch(QString::fromLatin1(tail_));
        while (it.hasNext())
            last = it.next();
        return last.hasMatch() ? QSize(last.captured(1).toInt(), last.captured(2).toInt()) : QSize();
    }

    qint64 Moved(qint64 offset) const
    {
        qint64 moved = offset;
        for (const Shift &s : shifts_) {
            if (offset >= s.at)
                moved += s.delta;
        }
        return moved;
    }

    // The cross-reference entries ("%010d 00000 n \n") and the offset after
    // "startxref", moved by the edits before them.
    QByteArray MovedOffsets(const QByteArray &piece) const
    {
        if (shifts_.isEmpty())
            return piece;
        static const QRegularExpression entry(QStringLiteral("^(\\d{10}) 00000 n \\n$"));
        static const QRegularExpression start(QStringLiteral("startxref\\n(\\d+)"));
        QString text = QString::fromLatin1(piece);
        const QRegularExpressionMatch e = entry.match(text);
        if (e.hasMatch())
            return QByteArray::number(Moved(e.captured(1).toLongLong())).rightJustified(10, '0') + " 00000 n \n";
        const QRegularExpressionMatch s = start.match(text);
        if (s.hasMatch())
            text.replace(s.capturedStart(1), s.capturedLength(1), QString::number(Moved(s.captured(1).toLongLong())));
        return text.toLatin1();
    }

    static inline const QRegularExpression kObject{QStringLiteral("^\\d+ 0 obj\\n$")};

    Sink sink_;
    bool failed_ = false;
    QByteArray out_; // passed on, not yet given to the sink
    qint64 in_ = 0;  // bytes the writer has written
    State state_ = State::Plain;
    QByteArray tail_; // the last bytes passed on, for the picture's dictionary
    QList<Expected> expected_;
    QList<QByteArray> held_;
    QByteArray replacement_;
    qint64 data_at_ = 0;
    qint64 written_length_ = 0;
    QList<Shift> shifts_;
};

struct PdfStream::Writer {
    explicit Writer(QIODevice *device) : pdf(device) {}
    QPdfWriter pdf;
    QPainter painter;
    QSet<const ReportImage *> drawn; // pictures already in the file
};

PdfStream::PdfStream(Sink sink, const QString &title)
    : device_(std::make_unique<Device>(std::move(sink))), title_(title)
{}

PdfStream::~PdfStream()
{
    // Not finished (a failure, or an exception such as running out of
    // memory on its way out): the rest of the file is not wanted, and
    // nothing may throw from here.
    device_->Abandon();
    if (std::uncaught_exceptions() > 0) {
        // Unwinding (out of memory, most likely): ending the writer would
        // embed the fonts, which needs memory, and Qt does not check its
        // allocations there. The writer is left as it is.
        (void)writer_.release();
        return;
    }
    try {
        if (writer_ && writer_->painter.isActive())
            writer_->painter.end();
    } catch (...) {
    }
}

bool PdfStream::AddPage(const Document &doc, const Page &page)
{
    if (failed_ || device_->Failed())
        return false;
    if (!writer_) {
        writer_ = std::make_unique<Writer>(device_.get());
        writer_->pdf.setResolution(kPdfResolution);
        writer_->pdf.setCreator(QStringLiteral("回弹仪"));
        writer_->pdf.setTitle(title_.isEmpty() ? doc.title : title_);
    }
    // Set before each page: a report on other paper takes effect with its
    // first page.
    writer_->pdf.setPageLayout(doc.pageLayout);
    if (pages_ == 0) {
        if (!writer_->painter.begin(&writer_->pdf))
            failed_ = true;
    } else if (!writer_->pdf.newPage()) {
        failed_ = true;
    }
    if (failed_)
        return false;
    // The JPEGs this page draws for the first time, in the order it draws them.
    for (const PageCell &cell : page.cells) {
        if (cell.image < 0 || cell.image >= doc.images.size() || !doc.images[cell.image] || cell.imageRect.isEmpty())
            continue;
        const ReportImage *image = doc.images[cell.image].get();
        if (!image->Jpeg().isEmpty() && !writer_->drawn.contains(image))
            device_->Expect(image->Raster().size(), image->Jpeg());
        writer_->drawn.insert(image);
    }
    const QRectF full = doc.pageLayout.fullRectPixels(kPdfResolution);
    paintPage(writer_->painter, doc, page, QRectF(QPointF(0, 0), full.size()));
    ++pages_;
    return !device_->Failed();
}

bool PdfStream::Finish(QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (pages_ == 0 && !failed_)
        return fail(QStringLiteral("没有可以写入 PDF 的页"));
    if (writer_ && writer_->painter.isActive())
        writer_->painter.end();
    if (failed_)
        return fail(pages_ == 0 ? QStringLiteral("无法创建 PDF") : QStringLiteral("无法在 PDF 里新建一页"));
    if (!device_->Flush())
        return fail(QStringLiteral("无法写入 PDF"));
    return true;
}

} // namespace rebound::report
