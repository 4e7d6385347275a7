// The modeller's failure codes and the error that carries one up to the host's boundary, where
// it becomes the modeller's Status (OCCT's own exceptions are turned into kKernelFailed there).
#pragma once

#include <stdexcept>
#include <string>

namespace korvex {

enum ModelStatus : int {
  kStatusOk = 0,
  kStatusBadSize = 1,       // zero, negative or non-finite length, radius or angle
  kStatusBadDirection = 2,  // zero, non-finite or parallel directions
  kStatusBadSolid = 3,      // a null, undrawn, deleted or foreign solid
  kStatusBadList = 4,       // a list of the wrong kind, an empty list, an item of the wrong class
  kStatusKernelFailed = 5,  // the kernel reported a failure or an empty result
};

class ModelError : public std::runtime_error {
 public:
  ModelError(ModelStatus status, const std::string& what)
      : std::runtime_error(what), status_(status) {}
  ModelStatus Status() const { return status_; }

 private:
  ModelStatus status_;
};

}  // namespace korvex
