// The base of the guidance materials static meshes carry for the player's movement guidance (on
// their nodes, edges and surfaces); the game's guidance material answers from its own properties.
#pragma once

#include "UnObject.h"

class UGuidanceMaterial : public UObject {
  DECLARE_CLASS(UGuidanceMaterial, UObject, 0, Engine)

public:
  // TRUE with the value when the material has one; the base has none and leaves it.
  virtual UBOOL QueryGuidanceData(DWORD& /*_OutValue*/) const { return FALSE; }
  virtual DWORD GetGuidanceData() const { return 0; }
};
