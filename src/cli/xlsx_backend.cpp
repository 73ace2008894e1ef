// rebound-cli-xlsx.so: the spreadsheet writer for rebound-cli.

#include "cli/backends.h"
#include "export/project_export.h"
#include "export/project_summary.h"

extern "C" __attribute__((visibility("default"))) rebound::IoResult
rebound_cli_write_xlsx(const rebound::ReboundFile &project, const std::string &path)
{
    return rebound::ExportXlsx(project, path);
}

extern "C" __attribute__((visibility("default"))) rebound::IoResult
rebound_cli_write_table_xlsx(const std::string &sheet, const rebound::exporting::Row &header,
                             const std::vector<rebound::exporting::Row> &rows, const std::string &path)
{
    return rebound::ExportTableXlsx(sheet, header, rows, path);
}
