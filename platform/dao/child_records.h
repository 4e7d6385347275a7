// What the Jet back end's child hands back to its parent: the file's list of tables, then each
// table whole or the error that stopped it, one record after the other in a private file. Each
// record is written in one piece once complete, so a child ended at a bound leaves a run of
// complete records and at most one cut short, which the parent drops.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/table_data.h"

namespace dao {

enum class RecordKind : char { Tables = 'L', Table = 'T', Error = 'E' };

// `index` of a record about the whole file rather than one table.
inline constexpr std::uint32_t kWholeFile = 0xffffffff;

struct ChildRecord {
  RecordKind kind = RecordKind::Error;
  std::uint32_t index = kWholeFile;  // position in the list of tables
  std::vector<std::string> tables;   // Tables
  TableData table;                   // Table
  std::string message, field;        // Error
};

std::string TablesRecord(const std::vector<std::string>& tables);
std::string TableRecord(std::uint32_t index, const TableData& table);
std::string ErrorRecord(std::uint32_t index, const std::string& message, const std::string& field);

// The complete records at the start of `bytes`, in order.
std::vector<ChildRecord> ParseRecords(std::string_view bytes);

}  // namespace dao
