// Texts entering the change record: UTF-8 of one line, whatever the
// terminal, the file name or the system's account data held.

#include "core/model/change_record.h"
#include "tests/support/gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rebound;
using namespace rebound::test;

// Utf8CharLength gives the byte length of each single-character input, or 0 unless it is a
// complete shortest-form sequence up to U+10FFFF and outside the surrogates.
TEST(RecordText, Utf8CharactersAreTakenOnlyInTheirShortestForm)
{
    struct Case {
        const char *name;
        std::string bytes;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"ASCII", "a", 1},
        {"two bytes", "\xc3\xa9", 2},
        {"three bytes", "张", 3},
        {"four bytes", "\xf0\x9f\x98\x80", 4},
        {"a lone continuation byte", "\xb2\xe2", 0},
        {"an overlong slash", "\xc0\xaf", 0},
        {"an overlong three-byte form", "\xe0\x80\xaf", 0},
        {"a surrogate", "\xed\xb2\x80", 0},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 0},
        {"cut short", "\xe5\xbc", 0},
        {"GBK 测", Gbk("测"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Utf8CharLength(c.bytes), c.length) << c.name;
}

TEST(RecordText, CleaningKeepsTextAndMakesControlsAndStrayBytesHarmless)
{
    EXPECT_TRUE(IsCleanRecordText("张工 (检测) é"));
    // Valid UTF-8 can still be dirty: DEL and the C1 control U+009B (bytes C2 9B) fail like line
    // breaks, tabs and escapes.
    for (const std::string dirty : {"a\nb", "a\rb", "a\tb", "a\x1b[31mb", "a\x7f", "a\xc2\x9b", "a\xb2"})
        EXPECT_FALSE(IsCleanRecordText(dirty)) << dirty;
    EXPECT_EQ(CleanRecordText("张工\n李四\x1b"), "张工 李四 ");
    // Each stray byte is replaced on its own by U+FFFD (EF BF BD), so two bad bytes give two
    // replacement characters.
    EXPECT_EQ(CleanRecordText("a\xb2\xe2"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(CleanRecordText("张工"), "张工");
}

TEST(RecordText, TerminalTextIsDecodedByItsLocale)
{
    struct Case {
        const char *locale;
        std::string bytes;
        bool ok;
        std::string text;
    };
    // Charset names match without regard to case, a bare zh_CN or GB18030 reads GBK bytes, and an
    // empty locale takes UTF-8.
    const std::vector<Case> cases = {
        {"zh_CN.GBK", Gbk("张工"), true, "张工"},
        {"zh_CN.gbk", Gbk("张工"), true, "张工"},
        {"zh_CN.GB18030", Gbk("张工"), true, "张工"},
        {"zh_CN", Gbk("张工"), true, "张工"},
        {"zh_CN.UTF-8", "张工", true, "张工"},
        {"zh_CN.utf8", "张工", true, "张工"},
        {"C", "Zhang", true, "Zhang"},
        {"", "张工", true, "张工"},
        {"zh_CN.UTF-8", Gbk("张工"), false, ""},
        {"zh_CN.GBK", "\xff", false, ""},
        {"zh_CN.GBK", "张\n工", false, ""},
        {"zh_CN.UTF-8", "张\x1b工", false, ""},
        {"en_US.ISO-8859-1", "\xe9", false, ""},
    };
    // Decoded text must also be clean: a newline or escape fails instead of being cleaned, and
    // ISO-8859-1 is not accepted.
    for (const Case &c : cases) {
        // The sentinel shows that a failure leaves the output untouched and fills why instead.
        std::string text = "unchanged";
        std::string why;
        EXPECT_EQ(TerminalRecordText(c.bytes, c.locale, text, why), c.ok) << c.locale << " " << c.bytes;
        if (c.ok) {
            EXPECT_EQ(text, c.text) << c.locale;
        } else {
            EXPECT_EQ(text, "unchanged");
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(RecordText, AFileNameEntersTheRecordAsOneLineOfUtf8)
{
    // Only the last path component is kept, decoded from GBK to UTF-8, with a newline turned into
    // a space.
    EXPECT_EQ(FileSource(SourceKind::InstrumentFile, "/card/" + Gbk("测区一") + ".kst", "x", "").file_name,
              "测区一.kst");
    EXPECT_EQ(FileSource(SourceKind::InstrumentFile, "/card/a\nb.kst", "x", "").file_name, "a b.kst");
}
