#pragma once

#include "shared/line_list.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/unreadable_file.h"

#include <filesystem>
#include <optional>

#include <string>
#include <vector>

// emproject.txt: one recipient record per line, "$" + name + "!" followed by
// addresses each ended by "#". The name is a rule's Project text, or
// "common e-mail" for the addresses that get every report.
namespace quorvane::timekeep {

inline constexpr const char* kCommonRecordName = "common e-mail";

// "$" + name + "!": the record of a name is the first line beginning with it.
std::string RecordHead(const std::string& name);

// The addresses of one record line (text after the last "#" is not one).
std::vector<std::string> AddressesOfRecord(const std::string& line);

// At program start: a missing file is made with "$common e-mail!" alone, and a
// file without any line containing "common e-mail" gains that record. A file
// that cannot be written is left as it is; one that is there but cannot be
// read is held in files for the run, kept aside and returned, to be told once.
std::optional<UnreadableFile> EnsureCommonEmailRecord(const SchedulerFiles& files);

// Brings the file in line with the rules: a record for every project named
// by a rule, no record for a project no rule names (the common record
// stays). Returns the record names sorted without regard to case, for the
// dialog's project list. Throws FileError when the file cannot be read or
// written; nothing is written then.
std::vector<std::string> SyncEmailProjects(const RulesTable& rules,
                                           const std::filesystem::path& path);

// The addresses of a name's record; empty when there is none or the file
// cannot be read.
std::vector<std::string> ReadRecipients(const std::filesystem::path& path, const std::string& name);

// Replaces the name's record. False, and nothing written, when the file
// cannot be read or holds no record of the name. A file that cannot be
// written (a full disk) throws FileError and stays as it was.
bool WriteRecipients(const std::filesystem::path& path, const std::string& name,
                     const std::vector<std::string>& addresses);

}  // namespace quorvane::timekeep
