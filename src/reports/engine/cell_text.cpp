/*
 * Turns a cell's text, as collected from a template, into pieces. CellTextBuilder gathers
 * characters along with the source line and column of each. Finish then reads braces into field,
 * page-number and page-count pieces, trims the ends of each source line and joins the lines with
 * line feeds, returning the pieces and every field reference with its piece index. ExpandText
 * later puts values and page numbers into those pieces to give the printed text.
 */
#include "reports/engine/cell_text.h"

namespace rebound::report {
namespace {

// Marks a <br/> inside the collected text; never trimmed away.
constexpr QChar kHardBreak = QChar(0x2028);

bool IsBlank(QChar c)
{
    // '\n' is not blank here, because it separates source lines in Finish.
    return c == u' ' || c == u'\t' || c == u'\r';
}

void AppendLiteral(TextTemplate &out, const QString &s)
{
    if (s.isEmpty())
        return;
    // Adjacent literals are merged, so no two literal pieces ever stand side by side.
    if (!out.isEmpty() && out.last().kind == TextPiece::Kind::Literal) {
        out.last().literal += s;
    } else {
        out.append(TextPiece{TextPiece::Kind::Literal, s, -1});
    }
}

} // namespace

void CellTextBuilder::AddText(const QString &text, SourcePos start)
{
    SourcePos p = start;
    for (QChar c : text) {
        text_.append(c);
        pos_.append(p);
        if (c == u'\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
}

void CellTextBuilder::AddLineBreak()
{
    text_.append(kHardBreak);
    // A break has no source position, which is never needed for an error, since every error points
    // at a "{".
    pos_.append(SourcePos{});
}

bool CellTextBuilder::Finish(TextTemplate *out, QList<FieldRef> *refs, SourcePos *error_pos, QString *error) const
{
    // First split into source lines of pieces; the braces are read here.
    struct Piece {
        TextPiece piece;
        FieldRef ref;
    };
    // Starts with one empty line so that lines.last() always exists.
    QList<QList<Piece>> lines(1);
    auto new_line = [&] { lines.append(QList<Piece>()); };
    auto add_literal = [&](const QString &s) {
        auto &line = lines.last();
        if (!line.isEmpty() && line.last().piece.kind == TextPiece::Kind::Literal) {
            line.last().piece.literal += s;
        } else {
            line.append(Piece{TextPiece{TextPiece::Kind::Literal, s, -1}, {}});
        }
    };
    const qsizetype n = text_.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text_[i];
        if (c == u'\n') {
            new_line();
        } else if (c == u'{') {
            if (i + 1 < n && text_[i + 1] == u'{') {
                add_literal(QStringLiteral("{"));
                ++i;
                continue;
            }
            const qsizetype close = text_.indexOf(u'}', i + 1);
            const qsizetype newline = text_.indexOf(u'\n', i + 1);
            // A field name may not run past the end of its source line. In "{name\n}" the newline
            // comes before the "}", so the error points at the "{".
            if (close < 0 || (newline >= 0 && newline < close)) {
                *error_pos = pos_[i];
                *error = QStringLiteral("“{”没有配对的“}”（字面的大括号请写作“{{”）");
                return false;
            }
            const QString name = text_.mid(i + 1, close - i - 1);
            if (name.isEmpty()) {
                *error_pos = pos_[i];
                *error = QStringLiteral("“{}”中缺少字段名");
                return false;
            }
            TextPiece piece;
            // Only "#page" and "#pages" may start with "#"; every other name is taken as a field.
            if (name.startsWith(u'#')) {
                if (name == QLatin1String("#page")) {
                    piece.kind = TextPiece::Kind::PageNumber;
                } else if (name == QLatin1String("#pages")) {
                    piece.kind = TextPiece::Kind::PageCount;
                } else {
                    *error_pos = pos_[i];
                    *error = QStringLiteral("未知的页码标记“{%1}”，只能用“{#page}”或“{#pages}”").arg(name);
                    return false;
                }
                lines.last().append(Piece{piece, {}});
            } else {
                piece.kind = TextPiece::Kind::Field;
                // The piece index stays -1 until the final list is built below.
                lines.last().append(Piece{piece, FieldRef{name, pos_[i], -1}});
            }
            // Jumps to the "}"; the loop's ++i then moves past it.
            i = close;
        } else if (c == u'}') {
            // A lone "}" is kept as it is, and "}}" also gives a single "}".
            add_literal(QStringLiteral("}"));
            if (i + 1 < n && text_[i + 1] == u'}')
                ++i;
        } else {
            add_literal(QString(c));
        }
    }

    // Blanks at both ends of each source line are layout of the XML file, not
    // of the report.
    for (auto &line : lines) {
        // Trimming reaches only a literal at either end of a line, so blanks next to a field
        // inside a line stay.
        if (!line.isEmpty() && line.first().piece.kind == TextPiece::Kind::Literal) {
            QString &s = line.first().piece.literal;
            qsizetype k = 0;
            while (k < s.size() && IsBlank(s[k]))
                ++k;
            s.remove(0, k);
        }
        if (!line.isEmpty() && line.last().piece.kind == TextPiece::Kind::Literal) {
            QString &s = line.last().piece.literal;
            qsizetype k = s.size();
            while (k > 0 && IsBlank(s[k - 1]))
                --k;
            s.truncate(k);
        }
        // A literal made only of blanks is empty by now and is dropped, so a line of blanks
        // becomes an empty line.
        line.removeIf(
            [](const Piece &p) { return p.piece.kind == TextPiece::Kind::Literal && p.piece.literal.isEmpty(); });
    }
    // Empty lines at the start and end are dropped; empty lines between kept lines stay and give
    // blank lines in the text.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    TextTemplate result;
    QList<FieldRef> found;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        // The line feeds joining lines merge into the literals around them. Lines ["Total: ",
        // {sum}] and ["end"] give "Total: ", {sum}, "\nend", with the reference to sum at piece 1.
        if (l > 0)
            AppendLiteral(result, QStringLiteral("\n"));
        for (const Piece &p : lines[l]) {
            if (p.piece.kind == TextPiece::Kind::Literal) {
                QString s = p.piece.literal;
                // Hard breaks become line feeds only after trimming, so a break at the end of a
                // line is never trimmed away.
                s.replace(kHardBreak, u'\n');
                AppendLiteral(result, s);
            } else {
                if (p.piece.kind == TextPiece::Kind::Field) {
                    FieldRef ref = p.ref;
                    // The reference's index is the field's place in the result, taken just before
                    // the field is appended.
                    ref.piece = static_cast<int>(result.size());
                    found.append(ref);
                }
                result.append(p.piece);
            }
        }
    }
    *out = std::move(result);
    *refs = std::move(found);
    return true;
}

QString ExpandText(const TextTemplate &text, const QStringList *values, const QString &page, const QString &pages)
{
    QString out;
    for (const TextPiece &p : text) {
        switch (p.kind) {
        case TextPiece::Kind::Literal:
            out += p.literal;
            break;
        case TextPiece::Kind::Field:
            // A field expands to nothing when there are no values or its index falls outside them.
            if (values && p.field >= 0 && p.field < values->size())
                out += values->at(p.field);
            break;
        case TextPiece::Kind::PageNumber:
            out += page;
            break;
        case TextPiece::Kind::PageCount:
            out += pages;
            break;
        }
    }
    return out;
}

} // namespace rebound::report
