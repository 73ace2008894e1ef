#include "platform/locale_dates.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace rebound;
using namespace rebound::test;

TEST(FileDates, AFileIsFoundWhateverTheBytesOfItsName)
{
    // "测区１.kst" in GBK, as Windows archives name instrument files: not
    // valid UTF-8, so a name converted to text and back names no file.
    TempDir dir;
    const std::string plain = dir / "plain.kst";
    const std::string gbk = dir / "\xB2\xE2\xC7\xF8\xA3\xB1.kst";
    WriteFileBytes(plain, "x");
    WriteFileBytes(gbk, "x");
    const std::optional<QDate> reference = FileBirthDate(plain);
    if (!reference)
        GTEST_SKIP() << "this file system keeps no birth times";
    const std::optional<QDate> date = FileBirthDate(gbk);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(*date, *reference);
    EXPECT_EQ(FileCreationDate(gbk, QDate(2001, 2, 3)), *reference);

    EXPECT_FALSE(FileBirthDate(dir / "none.kst").has_value());
    EXPECT_EQ(FileCreationDate(dir / "none.kst", QDate(2001, 2, 3)), QDate(2001, 2, 3));
}
