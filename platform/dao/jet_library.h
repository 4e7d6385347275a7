// A Jet file read in this process through the Jet library. The library can loop, flood its
// error output or crash on a damaged file, so only the Jet back end's bounded child uses this.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dao/table_data.h"

namespace dao {

class JetLibraryFile {
 public:
  virtual ~JetLibraryFile() = default;
  // The user tables, in the file's catalogue order.
  virtual const std::vector<std::string>& Tables() const = 0;
  // A table of Tables(), whole; Error naming file, table and field when it cannot be read.
  virtual TableData ReadTable(const std::string& name) = 0;
};

// Error naming the file when it is no Jet file or its catalogue cannot be read.
std::unique_ptr<JetLibraryFile> OpenJetLibraryFile(const std::string& file);

}  // namespace dao
