/*
 * Builds template paths by joining the base directory with sub-directory names.
 * FindEntryIgnoringCase looks each name up on disk, so every part is spelled the way it is stored.
 */
#include "reports/binding/template_paths.h"

#include "core/io/file_names.h"

namespace rebound {

namespace {

// The "report" directory as spelled on disk; every template path below starts from it.
std::string ReportsDirectory(const std::string &base_dir)
{
    return base_dir + "/" + FindEntryIgnoringCase(base_dir, "report");
}

} // namespace

const char *TemplateSubdirectory(ReportKind kind)
{
    return kind == ReportKind::Unit ? "构件" : "测区";
}

std::string TemplateDirectory(const std::string &base_dir, ReportKind kind)
{
    const std::string reports = ReportsDirectory(base_dir);
    return reports + "/" + FindEntryIgnoringCase(reports, TemplateSubdirectory(kind));
}

std::string TemplatePath(const std::string &base_dir, ReportKind kind, const std::string &name)
{
    return TemplateDirectory(base_dir, kind) + "/" + name;
}

std::string RecordTemplatePath(const std::string &base_dir)
{
    const std::string reports = ReportsDirectory(base_dir);
    return reports + "/" + FindEntryIgnoringCase(reports, "修改记录") + "/默认模版";
}

} // namespace rebound
