#pragma once
// The change record's menu items: 数据 → 修改记录… and 文件 → 选项…
// (after 报表设置), with the commands behind them.

#include <QObject>

#include <memory>

class QAction;
class QMenu;

namespace rebound {

class CommandContext;
class RecordCommands;
class Rebound_Tester_Config;
class TReport_Print_Preview;
struct RecordOptions;

class RecordMenus final : public QObject {
    Q_OBJECT
public:
    RecordMenus(QMenu &file_menu, QAction &after, QMenu &data_menu, CommandContext &context,
                const Rebound_Tester_Config &config, RecordOptions &options, const QString &options_path,
                QObject *parent = nullptr);
    ~RecordMenus() override;

    void attachPreview(TReport_Print_Preview *preview);

private:
    std::unique_ptr<RecordCommands> commands_;
};

} // namespace rebound
