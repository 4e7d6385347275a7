// A mould built headless by the plug-in in this process, as `korvex build` runs it with every plate
// dialog at its default: shared by the benchmarks that compare the host's build with the least
// work.
#pragma once

#include <memory>
#include <string>

#include "korvex/host/document.h"

namespace bench {

struct Built {
  std::shared_ptr<korvex::Document> doc;
  double buildMs = 0, buildCpuMs = 0;  // from the size dialog's OK, as `--timings` counts it
};

// Registers the plug-in for a private user of this process, the way the host loads it.
void RegisterPlugin();
// Throws std::runtime_error when the build does not complete.
Built BuildMould(int type, const std::string& size, bool plain);

}  // namespace bench
