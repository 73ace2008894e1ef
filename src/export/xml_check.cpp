/*
 * Checks in one streaming pass whether bytes form well-formed XML, counting the start tags of one
 * element name along the way. Feed takes the document in chunks of any size and keeps all progress
 * in members: the state, the name being read, the stack of open names, the pending reference and
 * the last two bytes. This lets any construct span chunks, and Finish must follow the last chunk
 * to catch an unfinished document. Step handles one byte, while Feed skips runs that cannot change
 * the state. The first failure, with its byte offset, is kept and ends the check.
 */
#include "export/xml_check.h"

namespace rebound::exporting {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass as name bytes, so a UTF-8 name is accepted byte by byte without
    // being decoded.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool KnownReference(const std::string &name)
{
    if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
        return true;
    // Otherwise only a character reference is accepted: "#" and decimal digits, or "#x" and hex
    // digits, where only a lowercase x marks hex. A bare "#" or "#x" with no digits fails.
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const std::size_t first = hex ? 2 : 1;
    if (name.size() == first)
        return false;
    for (std::size_t i = first; i < name.size(); ++i) {
        const char c = name[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))))
            return false;
    }
    return true;
}

// The most bytes kept between & and ; before the reference counts as unterminated; "#x1F600" is
// seven.
constexpr std::size_t kLongestReference = 10;

} // namespace

bool XmlCheck::Fail(const std::string &why)
{
    // Only the first problem is kept. Its offset is the 0-based offset of the byte being stepped,
    // or the total length when Finish fails.
    if (problem_.empty())
        problem_ = why + "（第" + std::to_string(offset_) + "字节）";
    return false;
}

bool XmlCheck::ReferenceDone()
{
    if (!KnownReference(reference_))
        return Fail("未知的实体引用&" + reference_ + ";");
    return true;
}

bool XmlCheck::TagEnds(char c)
{
    if (c == '>')
        return EndOfStartTag(false);
    // After "/" inside a tag only ">" may follow, and EmptyClose checks for it.
    state_ = State::EmptyClose; // "/>" closes an empty element
    return true;
}

bool XmlCheck::EndOfStartTag(bool empty)
{
    // A start tag that ends with no element open is the root, so any later top-level element
    // fails.
    if (open_.empty()) {
        if (root_seen_)
            return Fail("根元素之后还有元素<" + name_ + ">");
        root_seen_ = true;
    }
    // Counts start tags whose name equals counted_, empty ones included; only non-empty ones are
    // pushed and need an end tag.
    if (name_ == counted_)
        ++count_;
    if (!empty)
        open_.push_back(name_);
    state_ = State::Text;
    return true;
}

bool XmlCheck::Feed(std::string_view bytes)
{
    // Once the check has failed, every later chunk is refused without being read.
    if (!problem_.empty())
        return false;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        // Runs that mean nothing to the check go by whole: text inside an
        // element, an attribute value, a name (most of a sheet's bytes).
        const char *run = p;
        // Text is skipped only inside the root; outside it each byte goes to Step so that stray
        // text is caught.
        if (state_ == State::Text && !open_.empty()) {
            while (run < end && *run != '<' && *run != '&')
                ++run;
        } else if (state_ == State::Value) {
            while (run < end && *run != quote_ && *run != '<' && *run != '&')
                ++run;
        } else if (state_ == State::AttributeName) {
            while (run < end && IsNameChar(*run))
                ++run;
        } else if (state_ == State::StartName || (state_ == State::EndName && !name_.empty())) {
            while (run < end && IsNameChar(*run))
                ++run;
            name_.append(p, run);
        }
        if (run != p) {
            offset_ += static_cast<std::size_t>(run - p);
            // last_ holds the two bytes before the next one across runs and chunks. Comment, CData
            // and Instruction read it to find their closing sequence even when that sequence
            // straddles two Feed calls.
            last_[0] = run - p >= 2 ? run[-2] : last_[1];
            last_[1] = run[-1];
            p = run;
            continue;
        }
        if (!Step(*p))
            return false;
        ++offset_;
        last_[0] = last_[1];
        last_[1] = *p;
        ++p;
    }
    return true;
}

bool XmlCheck::Step(char c)
{
    switch (state_) {
    case State::Text:
        if (c == '<') {
            state_ = State::Open;
        } else if (c == '&') {
            reference_.clear();
            state_ = State::Reference;
        } else if (open_.empty() && !IsSpace(c)) {
            return Fail("根元素之外有文字");
        }
        return true;
    case State::Reference:
    case State::ValueReference:
        if (c == ';') {
            state_ = state_ == State::Reference ? State::Text : State::Value;
            return ReferenceDone();
        }
        // Only name bytes and "#" may collect, at most kLongestReference of them; anything else
        // before ";" fails.
        if (reference_.size() >= kLongestReference || !(IsNameChar(c) || c == '#'))
            return Fail("实体引用没有以;结束");
        reference_ += c;
        return true;
    case State::Open:
        name_.clear();
        if (c == '/') {
            state_ = State::EndName;
        } else if (c == '!') {
            bang_.clear();
            state_ = State::Bang;
        } else if (c == '?') {
            state_ = State::Instruction;
        } else if (IsNameStart(c)) {
            name_ += c;
            state_ = State::StartName;
        } else {
            return Fail("<之后不是标签");
        }
        return true;
    case State::Bang:
        bang_ += c;
        if (bang_ == "--") {
            last_[1] = 0; // "<!-->" does not end the comment
            state_ = State::Comment;
            return true;
        }
        // bang_ grows until it equals one of three keywords, and fails as soon as it is a prefix
        // of none of them: "<!DOC" stays pending, while "<!DX" fails at X.
        if (bang_ == "[CDATA[") {
            state_ = State::CData;
        } else if (bang_ == "DOCTYPE") {
            if (root_seen_)
                return Fail("根元素之后有DOCTYPE");
            state_ = State::Declaration;
        } else if (std::string_view("--").substr(0, bang_.size()) != bang_ &&
                   std::string_view("[CDATA[").substr(0, bang_.size()) != bang_ &&
                   std::string_view("DOCTYPE").substr(0, bang_.size()) != bang_) {
            return Fail("<!之后不是注释、CDATA或DOCTYPE");
        }
        return true;
    case State::Comment:
        // Ends only on "-->", with the two bytes before ">" taken from last_.
        if (c == '>' && last_[0] == '-' && last_[1] == '-')
            state_ = State::Text;
        return true;
    case State::CData:
        // Fails on the first byte after "<![CDATA[" when no element is open.
        if (open_.empty())
            return Fail("根元素之外有CDATA");
        if (c == '>' && last_[0] == ']' && last_[1] == ']')
            state_ = State::Text;
        return true;
    case State::Declaration:
        // Ends at the first ">", whatever comes before it.
        if (c == '>')
            state_ = State::Text;
        return true;
    case State::Instruction:
        // Ends on "?>", with the "?" taken from last_.
        if (c == '>' && last_[1] == '?')
            state_ = State::Text;
        return true;
    case State::StartName:
        if (IsNameChar(c)) {
            name_ += c;
        } else if (IsSpace(c)) {
            state_ = State::InTag;
        } else if (c == '/' || c == '>') {
            return TagEnds(c);
        } else {
            return Fail("标签<" + name_ + "的名称中有不允许的字符");
        }
        return true;
    case State::InTag:
        if (IsSpace(c))
            return true;
        if (c == '/' || c == '>') {
            return TagEnds(c);
        } else if (IsNameStart(c)) {
            state_ = State::AttributeName;
        } else {
            return Fail("标签<" + name_ + ">中有不允许的字符");
        }
        return true;
    case State::AttributeName:
        if (IsNameChar(c))
            return true;
        if (c == '=') {
            state_ = State::BeforeValue;
        } else if (IsSpace(c)) {
            state_ = State::AfterAttributeName;
        } else {
            return Fail("标签<" + name_ + ">的属性没有值");
        }
        return true;
    case State::AfterAttributeName:
        if (c == '=')
            state_ = State::BeforeValue;
        else if (!IsSpace(c))
            return Fail("标签<" + name_ + ">的属性没有值");
        return true;
    case State::BeforeValue:
        if (c == '"' || c == '\'') {
            quote_ = c;
            state_ = State::Value;
        } else if (!IsSpace(c)) {
            return Fail("标签<" + name_ + ">的属性值没有引号");
        }
        return true;
    case State::Value:
        if (c == quote_) {
            state_ = State::AfterValue;
        } else if (c == '<') {
            return Fail("标签<" + name_ + ">的属性值中有<");
        } else if (c == '&') {
            reference_.clear();
            state_ = State::ValueReference;
        }
        return true;
    case State::AfterValue:
        if (IsSpace(c)) {
            state_ = State::InTag;
        } else if (c == '/' || c == '>') {
            return TagEnds(c);
        } else {
            return Fail("标签<" + name_ + ">的属性之间没有空白");
        }
        return true;
    case State::EmptyClose:
        if (c != '>')
            return Fail("标签<" + name_ + ">的/之后不是>");
        return EndOfStartTag(true);
    case State::EndName:
        // The first byte must start a name; later ones may be any name byte.
        if (IsNameChar(c) && (!name_.empty() || IsNameStart(c))) {
            name_ += c;
            return true;
        }
        if (name_.empty())
            return Fail("结束标签没有名称");
        if (IsSpace(c)) {
            state_ = State::EndTail;
            return true;
        }
        // A non-name byte other than a space right after the name is handled as in EndTail, so
        // "</a>" closes at once.
        [[fallthrough]];
    case State::EndTail:
        if (IsSpace(c))
            return true;
        if (c != '>')
            return Fail("结束标签</" + name_ + "没有以>结束");
        // The end name must match the innermost open element, so "<a><b></a>" fails, naming <b>.
        if (open_.empty() || open_.back() != name_)
            return Fail("结束标签</" + name_ + ">与" + (open_.empty() ? "任何元素" : "<" + open_.back() + ">") +
                        "不配对");
        open_.pop_back();
        state_ = State::Text;
        return true;
    }
    return true;
}

bool XmlCheck::Finish()
{
    if (!problem_.empty())
        return false;
    // At the end the checker must be back in Text, with no element open and a root seen; these are
    // checked in that order.
    if (state_ != State::Text)
        return Fail("在标签、注释或引用中间结束");
    if (!open_.empty())
        return Fail("元素<" + open_.back() + ">没有结束");
    if (!root_seen_)
        return Fail("没有根元素");
    return true;
}

} // namespace rebound::exporting
