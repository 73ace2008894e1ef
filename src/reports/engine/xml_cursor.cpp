/*
 * XmlCursor wraps a QXmlStreamReader for the template reader: NextChild and ForEachChild step from
 * one child element to the next, and the attribute helpers check and convert values at the current
 * start tag. Every failure goes through Fail, which keeps only the first reason and its position,
 * and each helper reports failure by returning false so callers can return at once. Push and Pop
 * keep the names of open elements so that messages can name the parent. The reader's English
 * errors are mapped to Chinese text by ChineseXmlError.
 */
#include "reports/engine/xml_cursor.h"

#include <QRegularExpression>

#include <cmath>

namespace rebound::report {

void XmlCursor::Open(const QByteArray &data)
{
    // Each Open starts a new reader over data and empties the element stack.
    xml_ = std::make_unique<QXmlStreamReader>(data);
    stack_.clear();
}

SourcePos XmlCursor::Here() const
{
    return SourcePos{xml_->lineNumber(), xml_->columnNumber()};
}

bool XmlCursor::Fail(SourcePos pos, const QString &reason)
{
    // Later failures during unwinding keep the first message and position, which is the one
    // nearest the cause.
    if (error_.isEmpty()) {
        error_pos_ = pos;
        error_ = reason;
    }
    return false;
}

QString ChineseXmlError(const QXmlStreamReader &xml)
{
    struct Pattern {
        const char *english; // a regular expression over the reader's message
        const char *chinese; // %1, %2: the captured parts
    };
    static const Pattern kPatterns[] = {
        {R"(^Opening and ending tag mismatch\.$)", "开始标签和结束标签不配对"},
        {R"(^Premature end of document\.$)", "文件在元素结束之前就结束了（缺少结束标签或文件不完整）"},
        {R"(^Extra content at end of document\.$)", "根元素结束后还有多余的内容"},
        {R"(^Unexpected '(.*)'\.$)", "这里不应出现“%1”"},
        {R"(^Expected (.*), but got '(.*)'\.$)", "这里应是 %1，却是“%2”"},
        {R"(^Invalid XML name\.$)", "元素名或属性名不合法"},
        {R"(^Invalid XML character\.$)", "含有 XML 不允许的字符"},
        {R"(^Attribute '(.*)' redefined\.$)", "属性“%1”写了两次"},
        {R"(^Unexpected character '(.*)' in public id literal\.$)", "公共标识符里有不允许的字符“%1”"},
        {R"(^Invalid entity value\.$)", "实体的值不合法"},
        {R"(^Invalid character reference\.$)", "字符引用（&#...;）不合法"},
        {R"(^Unsupported XML version\.$)", "不支持的 XML 版本"},
        {R"(^Invalid XML version string\.$)", "XML 版本号写法不对"},
        {R"(^(.*) is an invalid encoding name\.$)", "“%1”不是编码名称"},
        {R"(^Encoding (.*) is unsupported$)", "不支持编码“%1”，请存为 UTF-8"},
        {R"(^Encountered incorrectly encoded content\.$)", "内容的编码不对，请存为 UTF-8"},
        {R"(^Standalone accepts only yes or no\.$)", "standalone 只能是 yes 或 no"},
        {R"(^Invalid attribute in XML declaration\.$)", "XML 声明里有不认识的属性"},
        {R"(^Namespace prefix '(.*)' not declared$)", "名称空间前缀“%1”没有声明"},
        {R"(^Illegal namespace declaration\.$)", "名称空间声明不合法"},
        {R"(^Invalid document\.$)", "不是有效的 XML 文件"},
        {R"(^Expected character data\.$)", "这里应是文字"},
        {R"(^Recursive entity detected\.$)", "实体递归引用自己"},
        {R"(^Start tag expected\.$)", "这里应是开始标签"},
        {R"(^NDATA in parameter entity declaration\.$)", "参数实体声明里不能有 NDATA"},
        {R"(^XML declaration not at start of document\.$)", "XML 声明（<?xml ...?>）只能写在文件最开头"},
        {R"(^Sequence '\]\]>' not allowed in content\.$)", "文字里不能有“]]>”"},
        {R"(^(.*) is an invalid processing instruction name\.$)", "“%1”不是合法的处理指令名"},
        {R"(^Invalid processing instruction name\.$)", "处理指令名不合法"},
        {R"(^Entity '(.*)' not declared\.$)", "实体“%1”没有声明"},
        {R"(^Reference to unparsed entity '(.*)'\.$)", "引用了未解析的实体“%1”"},
        {R"(^Reference to external entity '(.*)' in attribute value\.$)", "属性值里引用了外部实体“%1”"},
        {R"(^(.*) is an invalid PUBLIC identifier\.$)", "“%1”不是合法的 PUBLIC 标识符"},
    };
    // Patterns are tried in order, and the first match wins; each one is anchored with ^ and $, so
    // it must match the whole message.
    const QString english = xml.errorString();
    for (const Pattern &p : kPatterns) {
        // The expression is built again on every call; this runs only once per failed read.
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(p.english)).match(english);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromUtf8(p.chinese);
        // Captures fill %1, %2 in order: "Attribute 'x' redefined." captures x into the "%1" slot
        // of its message.
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            text = text.arg(m.captured(i));
        return text;
    }
    // A message this list does not know still says what kind of fault it is.
    return xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
               ? QStringLiteral("文件在元素结束之前就结束了（缺少结束标签或文件不完整）")
               : QStringLiteral("不是格式正确的 XML");
}

bool XmlCursor::XmlFailed()
{
    if (!xml_->hasError())
        return false;
    Fail(Here(), QStringLiteral("XML 格式错误：%1").arg(ChineseXmlError(*xml_)));
    return true;
}

int XmlCursor::NextChild()
{
    while (!xml_->atEnd()) {
        // Each token is checked for a reader error before its type is used, so a malformed token
        // is never taken as an element.
        const QXmlStreamReader::TokenType t = xml_->readNext();
        if (XmlFailed())
            return -1;
        switch (t) {
        case QXmlStreamReader::StartElement:
            return 1;
        case QXmlStreamReader::EndElement:
            return 0;
        case QXmlStreamReader::Characters:
            // Whitespace between elements is layout only; any other text outside a cell is
            // reported with the parent's name from the stack.
            if (!xml_->isWhitespace()) {
                Fail(Here(), QStringLiteral("<%1> 里不能直接写文字，文字要写在 <cell> 里").arg(Parent()));
                return -1;
            }
            break;
        case QXmlStreamReader::DTD:
            // Entity declarations could blow a small file up to any size.
            Fail(Here(), QStringLiteral("模板不能包含 DTD"));
            return -1;
        // A reference to an entity the reader cannot resolve arrives as a token of its own; it is
        // reported with its name instead of being dropped.
        case QXmlStreamReader::EntityReference:
            Fail(Here(), QStringLiteral("未知的实体引用“&%1;”").arg(xml_->name()));
            return -1;
        // Comments, processing instructions and the document start and end pass without comment.
        default:
            break;
        }
    }
    // Reaching the end without an end tag leaves the reader's premature-end error, which is
    // recorded here.
    XmlFailed();
    return -1;
}

bool XmlCursor::SkipElement()
{
    // Must be called at a start tag; it consumes everything up to and including the matching end
    // tag.
    xml_->skipCurrentElement();
    return !XmlFailed();
}

bool XmlCursor::UnknownElement()
{
    return Fail(Here(), QStringLiteral("<%1> 里不能有 <%2>").arg(Parent(), xml_->name().toString()));
}

bool XmlCursor::CheckAttributes(const QSet<QString> &allowed)
{
    // Only the first attribute not in the set is reported; the name in the message is the current
    // element's.
    for (const QXmlStreamAttribute &a : xml_->attributes()) {
        if (!allowed.contains(a.name().toString())) {
            return Fail(Here(), QStringLiteral("<%1> 没有属性“%2”").arg(xml_->name().toString(), a.name().toString()));
        }
    }
    return true;
}

QString XmlCursor::Attr(const char *name) const
{
    return xml_->attributes().value(QLatin1String(name)).toString();
}

bool XmlCursor::HasAttr(const char *name) const
{
    return xml_->attributes().hasAttribute(QLatin1String(name));
}

bool XmlCursor::Number(const char *name, double min, double max, double *out)
{
    bool ok = false;
    const double v = Attr(name).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min || v > max) {
        // The message quotes the value as written, before trimming.
        return Fail(Here(), QStringLiteral("属性 %1=\"%2\" 应是 %3 到 %4 之间的数")
                                .arg(QLatin1String(name), Attr(name))
                                .arg(min)
                                .arg(max));
    }
    *out = v;
    return true;
}

bool XmlCursor::Integer(const char *name, int min, int max, int *out)
{
    bool ok = false;
    // toInt accepts no fraction, so "3.0" fails even when 3 is in range.
    const int v = Attr(name).trimmed().toInt(&ok);
    if (!ok || v < min || v > max) {
        return Fail(Here(), QStringLiteral("属性 %1=\"%2\" 应是 %3 到 %4 之间的整数")
                                .arg(QLatin1String(name), Attr(name))
                                .arg(min)
                                .arg(max));
    }
    *out = v;
    return true;
}

bool XmlCursor::Boolean(const char *name, bool *out)
{
    // A missing attribute reads as empty and fails, so callers check HasAttr first when an
    // attribute is optional.
    const QString v = Attr(name).trimmed();
    if (v == QLatin1String("true") || v == QLatin1String("1")) {
        *out = true;
    } else if (v == QLatin1String("false") || v == QLatin1String("0")) {
        *out = false;
    } else {
        return Fail(Here(), QStringLiteral("属性 %1=\"%2\" 应是 true 或 false").arg(QLatin1String(name), v));
    }
    return true;
}

} // namespace rebound::report
