/*
 * Builds one XML part in a byte buffer. Start opens an element and leaves its start tag open for
 * Attribute calls; the next Start, Text or End then closes that tag with ">", or ends the element
 * as "<a/>" when nothing came in between. The names of open elements sit on a stack, which End and
 * Finish use to write closing tags, and SetDrain lets End pass finished bytes on as the part
 * grows.
 */
#include "reports/docx/xml_writer.h"

namespace rebound::report::docx {
namespace {

bool Allowed(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

XmlWriter::XmlWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n") {}

QByteArray XmlWriter::Escape(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A whole surrogate pair is copied without the Allowed test, because XML 1.0 allows every
        // character above U+FFFF.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else if (c.isSurrogate()) {
            continue; // unpaired
        } else if (Allowed(c.unicode())) {
            switch (c.unicode()) {
            case u'&':
                kept += QLatin1String("&amp;");
                break;
            case u'<':
                kept += QLatin1String("&lt;");
                break;
            case u'>':
                kept += QLatin1String("&gt;");
                break;
            case u'"':
                kept += QLatin1String("&quot;");
                break;
            case u'\r':
                kept += QLatin1String("&#13;"); // kept through the parser's line-end handling
                break;
            default:
                kept += c;
            }
        }
    }
    return kept.toUtf8();
}

void XmlWriter::CloseStartTag()
{
    if (in_start_tag_) {
        out_ += '>';
        in_start_tag_ = false;
    }
}

XmlWriter &XmlWriter::Start(const char *name)
{
    // The parent's start tag may still be waiting for its ">", so it is closed before the child's
    // "<".
    CloseStartTag();
    out_ += '<';
    out_ += name;
    // Only the pointer is kept, so `name` must stay valid until its element is closed.
    open_.push_back(name);
    in_start_tag_ = true;
    return *this;
}

XmlWriter &XmlWriter::Attribute(const char *name, const QString &value)
{
    // Valid only while a start tag is open, that is right after Start or another Attribute; the
    // text goes wherever out_ currently ends.
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += Escape(value);
    out_ += '"';
    return *this;
}

XmlWriter &XmlWriter::Attribute(const char *name, const char *value)
{
    return Attribute(name, QString::fromUtf8(value));
}

XmlWriter &XmlWriter::Attribute(const char *name, long long value)
{
    return Attribute(name, QString::number(value));
}

XmlWriter &XmlWriter::Text(const QString &text)
{
    CloseStartTag();
    out_ += Escape(text);
    return *this;
}

XmlWriter &XmlWriter::End()
{
    if (open_.empty())
        return *this;
    if (in_start_tag_) {
        out_ += "/>";
        in_start_tag_ = false;
    } else {
        out_ += "</";
        out_ += open_.back();
        out_ += '>';
    }
    open_.pop_back();
    // Draining happens only here, after an element has closed, so a piece handed out never ends
    // inside a start tag that can still take attributes. With a threshold of 4096, the bytes are
    // passed on each time an End leaves 4096 or more held.
    if (drain_ && out_.size() >= drain_threshold_)
        drain_(Take());
    return *this;
}

void XmlWriter::SetDrain(qsizetype threshold, std::function<void(const QByteArray &)> drain)
{
    drain_threshold_ = threshold;
    drain_ = std::move(drain);
}

XmlWriter &XmlWriter::Empty(const char *name, std::initializer_list<std::pair<const char *, QString>> attributes)
{
    Start(name);
    for (const auto &[attribute, value] : attributes)
        Attribute(attribute, value);
    return End();
}

QByteArray XmlWriter::Finish()
{
    while (!open_.empty())
        End();
    return out_;
}

} // namespace rebound::report::docx
