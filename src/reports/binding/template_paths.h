#pragma once
// Where the report templates lie: "report/构件" (unit report) and
// "report/测区" (zone reports) under the base directory. Paths are UTF-8
// byte strings with "/" as separator; "report" and the two sub-directories
// are found whatever their letter case on disk ("Report", "REPORT", …).

#include "core/config/report_config.h"

#include <string>

namespace rebound {

// The sub-directory's name: "构件" or "测区".
const char *TemplateSubdirectory(ReportKind kind);

// base_dir + "/report/构件" or "/report/测区", each part spelled as on disk.
std::string TemplateDirectory(const std::string &base_dir, ReportKind kind);

// The template directory + "/" + name: the configured name is the file's
// whole name, nothing is added to it and its letter case counts.
std::string TemplatePath(const std::string &base_dir, ReportKind kind, const std::string &name);

// The change record's template: base_dir + "/report/修改记录/默认模版". It is
// one fixed template, not chosen in the report settings.
std::string RecordTemplatePath(const std::string &base_dir);

} // namespace rebound
