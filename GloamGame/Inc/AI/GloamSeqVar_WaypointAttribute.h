// Level-script variables whose value is a waypoint's variable attribute: every op that takes an
// Int, Float or Bool variable reads and writes the waypoint's value through them. A variable
// whose waypoint lacks the attribute (or has it with another kind) uses its class's one shared
// fallback value.
#pragma once

#include "UnName.h"
#include "UnSequenceVariables.h"

class UProperty;

class UGloamSeqVar_WaypointIntAttribute : public USeqVar_Int {
  DECLARE_CLASS(UGloamSeqVar_WaypointIntAttribute, USeqVar_Int, 0, GloamGame)

public:
  FName mAttributeName;
  // The object that implements the waypoint interface.
  UObject* mWaypoint = nullptr;
  // Where packages saved before version 97 kept the attribute's name.
  FName mOldAttributeName;

  static INT GFallbackValue;

  INT* GetRef() override;
  void NotifyValueChanged(const UProperty* _Property = nullptr) override;
  void PostLoad() override;
};

class UGloamSeqVar_WaypointFloatAttribute : public USeqVar_Float {
  DECLARE_CLASS(UGloamSeqVar_WaypointFloatAttribute, USeqVar_Float, 0, GloamGame)

public:
  FName mAttributeName;
  UObject* mWaypoint = nullptr;
  FName mOldAttributeName;

  static FLOAT GFallbackValue;

  FLOAT* GetFloatRef() override;
  void NotifyValueChanged(const UProperty* _Property = nullptr) override;
  void PostLoad() override;
};

class UGloamSeqVar_WaypointBoolAttribute : public USeqVar_Bool {
  DECLARE_CLASS(UGloamSeqVar_WaypointBoolAttribute, USeqVar_Bool, 0, GloamGame)

public:
  FName mAttributeName;
  UObject* mWaypoint = nullptr;
  FName mOldAttributeName;

  static UBOOL GFallbackValue;

  UBOOL* GetBoolRef() override;
  void NotifyValueChanged(const UProperty* _Property = nullptr) override;
  void PostLoad() override;
};

// The first package file version that keeps the attribute's name where it is now.
enum : INT { VER_WAYPOINTATTRIBUTE_SEQVAR_NAME = 97 };
