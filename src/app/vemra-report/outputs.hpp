// The three forms of a report: text for a person, CSV for a spreadsheet (one table of
// every file's holes), JSON Lines for a script. Each appends to out.
#pragma once

#include <string>

#include "pattern_report.hpp"

namespace vemra::report {

void append_text(std::string& out, const FileReport& report, bool first_file);

void append_csv_header(std::string& out);
void append_csv(std::string& out, const FileReport& report);

void append_json(std::string& out, const FileReport& report);

}  // namespace vemra::report
