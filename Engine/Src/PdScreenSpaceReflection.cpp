#include "PdScreenSpaceReflection.h"

#include "UnShaderScreenSpaceReflection.h"

#include <atomic>

namespace {

std::atomic<FPdScreenSpaceReflectionReader> gReader{nullptr};

}  // namespace

void PdInstallScreenSpaceReflectionGate() { GScreenSpaceReflectionGate = &PdIsScreenSpaceReflectionEnabled; }

void SetScreenSpaceReflectionReader(FPdScreenSpaceReflectionReader _Reader) { gReader.store(_Reader); }

UBOOL PdIsScreenSpaceReflectionEnabled() {
  const FPdScreenSpaceReflectionReader Reader = gReader.load();
  return !Reader || Reader() ? TRUE : FALSE;
}
