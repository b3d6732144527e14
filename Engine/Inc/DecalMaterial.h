// Decal materials: one whose mode setting is 2 may always be used for usage 6, without the
// engine's usage check.
#pragma once

#include "UnMaterial.h"

inline constexpr INT DECALMATERIAL_DirectUsage = 6;
inline constexpr BYTE DECALMATERIAL_DirectMode = 2;

class UDecalMaterial : public UMaterial {
  DECLARE_CLASS(UDecalMaterial, UMaterial, 0, Engine)

public:
  BYTE mDecalMode = 0;

  UBOOL CheckMaterialUsage(INT Usage) override;
};
