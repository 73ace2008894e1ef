// Runs the window tests, every group or the one named on the command line.

#include "tests/ui/test_groups.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <vector>

namespace uitest {

std::vector<std::pair<const char *, GroupFactory>> &TestGroups()
{
    static std::vector<std::pair<const char *, GroupFactory>> groups;
    return groups;
}

} // namespace uitest

int main(int argc, char *argv[])
{
    // The per-user options (检测人员, the reason question) go to a
    // directory of the run's own, never the user's.
    QTemporaryDir config_home;
    qputenv("XDG_CONFIG_HOME", config_home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // "ui_tests GROUP [Qt Test options]" runs one group.
    const char *only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    std::vector<char *> args(argv, argv + argc);
    if (only)
        args.erase(args.begin() + 1);
    int failures = 0;
    bool ran = false;
    for (const auto &[name, make] : uitest::TestGroups()) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        ran = true;
        QObject *group = make();
        failures += QTest::qExec(group, static_cast<int>(args.size()), args.data());
        delete group;
    }
    if (!ran) {
        std::fprintf(stderr, "No test group named %s\n", only);
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
