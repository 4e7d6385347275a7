// The process-wide back-end slot as the form model sees it: a shared pointer, so that a back end
// replaced while one of its modal displays runs lives on until that display returns.
#pragma once

#include <memory>

#include "platform/forms/model/backend.h"

namespace forms::detail {

std::shared_ptr<Backend> InstalledBackend();

}  // namespace forms::detail
