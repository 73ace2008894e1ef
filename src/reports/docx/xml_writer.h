#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Writes one XML part as UTF-8, element by element. Names are written as
// given; texts and attribute values are escaped, and characters XML 1.0 does
// not allow (control characters, unpaired surrogates, U+FFFE and U+FFFF) are
// left out, so a value read from a file can never make the part unreadable.
namespace rebound::report::docx {

class XmlWriter {
public:
    XmlWriter(); // starts with the XML declaration

    // Opens an element; attributes may follow until its content starts.
    XmlWriter &Start(const char *name);
    XmlWriter &Attribute(const char *name, const QString &value);
    XmlWriter &Attribute(const char *name, const char *value);
    XmlWriter &Attribute(const char *name, long long value);
    XmlWriter &Text(const QString &text);
    // Closes the innermost open element ("<a/>" when it got no content).
    XmlWriter &End();
    // An element with only attributes: Start(name), the pairs, End().
    XmlWriter &Empty(const char *name, std::initializer_list<std::pair<const char *, QString>> attributes = {});

    // What was written since the last Take, the open elements left open:
    // for a part that goes out piece by piece.
    QByteArray Take() { return std::exchange(out_, {}); }
    // Hands what was written to `drain` (as Take) whenever an element
    // closes with at least `threshold` bytes held, so that a long part is
    // never held whole.
    void SetDrain(qsizetype threshold, std::function<void(const QByteArray &)> drain);
    // The rest of the part, every element closed.
    QByteArray Finish();

    // `text` with what XML does not allow left out and & < > " escaped.
    static QByteArray Escape(const QString &text);

private:
    void CloseStartTag();

    QByteArray out_;
    qsizetype drain_threshold_ = 0;
    std::function<void(const QByteArray &)> drain_;
    std::vector<const char *> open_;
    bool in_start_tag_ = false;
};

} // namespace rebound::report::docx
