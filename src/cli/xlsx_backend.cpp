// rebound-cli-xlsx.so: the spreadsheet writer for rebound-cli.

#include "cli/backends.h"
#include "export/project_export.h"

extern "C" __attribute__((visibility("default"))) rebound::IoResult
rebound_cli_write_xlsx(const rebound::ReboundFile &project, const std::string &path)
{
    return rebound::ExportXlsx(project, path);
}
