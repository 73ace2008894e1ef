/*
 * Builds the change record's two menu actions and binds each one to a RecordCommands method
 * through BindAction with the shared context. RecordMenus owns the commands, so the lambdas'
 * reference to them lasts as long as the object does. The destructor is defined here because the
 * header only declares RecordCommands.
 */
#include "ui/window/record_menus.h"

#include "ui/commands/action_binding.h"
#include "ui/commands/record_commands.h"

#include <QAction>
#include <QMenu>

namespace rebound {

RecordMenus::RecordMenus(QMenu &file_menu, QAction &after, QMenu &data_menu, CommandContext &context,
                         const Rebound_Tester_Config &config, RecordOptions &options, const QString &options_path,
                         QObject *parent)
    : QObject(parent), commands_(std::make_unique<RecordCommands>(context, config, options, options_path))
{
    auto *record = new QAction(QStringLiteral("修改记录(&L)…"), &data_menu);
    record->setObjectName(QStringLiteral("act_change_record"));
    record->setStatusTip(QStringLiteral("测位来源和数据修改记录"));
    auto *options_action = new QAction(QStringLiteral("选项(&I)…"), &file_menu);
    options_action->setObjectName(QStringLiteral("act_record_options"));
    options_action->setStatusTip(QStringLiteral("检测人员姓名、修改原因询问"));

    RecordCommands &commands = *commands_;
    BindAction(record, this, context, [&commands] { commands.act_change_recordExecute(); });
    BindAction(options_action, this, context, [&commands] { commands.act_record_optionsExecute(); });

    data_menu.addSeparator();
    data_menu.addAction(record);
    const QList<QAction *> items = file_menu.actions();
    const qsizetype at = items.indexOf(&after);
    // When `after` is missing, or is the File menu's last action, the options action is appended
    // at the end.
    file_menu.insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, options_action);
}

RecordMenus::~RecordMenus() = default;

void RecordMenus::attachPreview(TReport_Print_Preview *preview)
{
    commands_->attachPreview(preview);
}

} // namespace rebound
