#pragma once
// Permanent widgets at the right of the status bar, beside the hint line:
// the project file's name (未命名 while untitled), the zone count, a mark
// while the project has changes its file does not hold and one while its
// results are not what its readings give. The labels are found by their
// object names (StatusFileName, StatusZoneCount, StatusUnsaved,
// StatusResults).

#include <QObject>

class QLabel;

namespace rebound {

class MainWindow;

class StatusIndicators final : public QObject {
    Q_OBJECT
public:
    explicit StatusIndicators(MainWindow &window, QObject *parent = nullptr);

    // Shows the state as it is now.
    void update();

private:
    MainWindow &window_;
    QLabel *file_;
    QLabel *zones_;
    QLabel *unsaved_;
    QLabel *stale_;
};

} // namespace rebound
