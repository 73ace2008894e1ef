#pragma once
// A light well-formedness check of XML fed in pieces, for reading back the
// parts of a zip a library wrote for us (a part cut short by a failed
// write ends inside an element or a tag). It checks what a cut or a stray
// byte breaks: tags nested and closed in order, attributes quoted, entity
// references known, one root element, nothing but markup after it. It
// does not check names against a schema or decode the text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rebound::exporting {

class XmlCheck {
public:
    // Start tags named `counted` ("row") are counted as they are read.
    explicit XmlCheck(std::string counted = {}) : counted_(std::move(counted)) {}

    // False once the text is known not to be well formed.
    bool Feed(std::string_view bytes);
    // Whether the whole text was well formed; the reason in Problem() if not.
    bool Finish();

    const std::string &Problem() const { return problem_; }
    std::size_t CountedElements() const { return count_; }

private:
    enum class State {
        Text,
        Reference,
        Open,
        Bang,
        Comment,
        CData,
        Declaration,
        Instruction,
        StartName,
        EndName,
        EndTail,
        InTag,
        AttributeName,
        AfterAttributeName,
        BeforeValue,
        Value,
        ValueReference,
        AfterValue,
        EmptyClose,
    };

    bool Step(char c);
    bool Fail(const std::string &why);
    // A start tag's '/' or '>' where either may come.
    bool TagEnds(char c);
    bool EndOfStartTag(bool empty);
    bool ReferenceDone();

    State state_ = State::Text;
    std::string counted_;
    std::size_t count_ = 0;
    std::vector<std::string> open_;
    std::string name_;      // the tag's name being read
    std::string reference_; // the entity reference being read
    std::string bang_;      // what follows "<!" until it says what it is
    char quote_ = 0;        // the quote of the attribute value being read
    char last_[2] = {0, 0}; // the two characters before, for "-->", "]]>", "?>"
    bool root_seen_ = false;
    std::size_t offset_ = 0;
    std::string problem_;
};

} // namespace rebound::exporting
