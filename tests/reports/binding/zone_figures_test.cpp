// The zone report's 强度标准差, 变异系数 and 砂浆匀质性: only while the change
// record says the instrument file's readings stand.
#include <gtest/gtest.h>

#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"
#include "reports/binding/report_binding.h"
#include "tests/reports/binding/binding_env.h"

namespace rebound {
namespace {

using namespace binding_test;

TEST(ReportBinding, ZoneFiguresOnlyWhileTheInstrumentsReadingsStand)
{
    // 强度标准差, 变异系数 and 砂浆匀质性 come only from an instrument file:
    // no calculation sets them, so they print only while every position
    // is still the file's own reading.
    const auto amend = [](std::size_t position) {
        return [position](Env &env) { env.project.GetComponent(0)->areas[position].amended = true; };
    };
    const auto source_of_position = [](std::size_t position, SourceKind kind, const char *file) {
        return [=](Env &env) {
            PositionSource other;
            other.kind = kind;
            other.file_name = file;
            env.project.GetComponent(0)->areas[position].source = env.project.change_record.AddSource(other);
        };
    };
    const auto outside = [](std::vector<ZonePosition> positions) {
        return [positions](Env &env) {
            env.project.change_record.outside_change = true;
            env.project.change_record.outside_change_positions = positions;
        };
    };
    struct FigureCase {
        const char *what;
        bool imported;
        std::function<void(Env &)> after;
        bool printed;
    };
    const FigureCase cases[] = {
        {"typed in (no source: a file without a record)", false, [](Env &) {}, false},
        {"typed in the window", false, source_of_position(0, SourceKind::Typed, ""), false},
        {"imported", true, [](Env &) {}, true},
        {"imported, then one reading amended", true, amend(1), false},
        {"imported, then a typed position added", true, source_of_position(2, SourceKind::Typed, ""), false},
        {"imported, one position from another instrument file", true,
         source_of_position(2, SourceKind::InstrumentFile, "墙B.kst"), false},
        {"from a zone exchange file", true,
         [](Env &env) { env.project.change_record.sources[0].kind = SourceKind::ZoneFile; }, false},
        {"imported, changed outside in another zone", true, outside({{2, 1}}), true},
        {"imported, changed outside in this zone", true, outside({{1, 3}}), false},
        {"imported, changed outside where is not known", true, outside({}), false},
    };
    for (const FigureCase &c : cases) {
        SCOPED_TRACE(c.what);
        Env env;
        if (c.imported)
            FromInstrument(env, 0);
        c.after(env);
        EXPECT_EQ(ZoneFiguresFromInstrument(env.project, *env.project.GetComponent(0)), c.printed);
        const QList<Record> records = env.Zone();
        ASSERT_EQ(records.size(), 3);
        const Record &first = records[0];
        EXPECT_EQ(first["强度标准差"], c.printed ? "0.75" : "—");
        EXPECT_EQ(first["变异系数"], c.printed ? "0.26" : "—");
        EXPECT_EQ(first["砂浆匀质性"], c.printed ? QString::fromUtf8(HomogeneityRating(0.26f)) : "—");
        // The recalculated mean prints either way; the stored figures stay.
        EXPECT_EQ(first["砂浆强度评定值"], "23.46");
        EXPECT_EQ(env.project.GetComponent(0)->strength_std_dev, 0.75f);
    }
    // A zone without positions has nothing of the instrument's.
    Env empty;
    empty.project.GetComponent(1)->areas.clear();
    EXPECT_FALSE(ZoneFiguresFromInstrument(empty.project, *empty.project.GetComponent(1)));
}

} // namespace
} // namespace rebound
