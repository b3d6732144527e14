// The tuning of how the hero enters and leaves smart-object interactions, edited as assets and
// read by script. A set of the values moved to new fields: the old ones stay declared as
// deprecated so that assets saved before the move load into the new ones.
#pragma once

#include "UnObject.h"

// Assets saved from this licensee version on hold the current fields.
enum { GSOVER_PlayerInteractionSettingsFields = 124 };

class UGSOPlayerInteractionSettings : public UObject {
  DECLARE_CLASS(UGSOPlayerInteractionSettings, UObject, CLASS_Config, GloamGame)

public:
  enum { EntryCount = 7, AlignCount = 8 };
  INT mInteractionFlags = 0;
  FLOAT mEntryValues[EntryCount] = {};
  INT mEntryMode = 0;
  FLOAT mAlignValues[AlignCount] = {};
  INT mEntryOptions = 0;
  FLOAT mEntryValues_DEPRECATED[EntryCount] = {};
  INT mAlignOptions = 0;
  FLOAT mAlignValues_DEPRECATED[AlignCount] = {};

  void Serialize(FArchive& Ar) override;
};

class UGSOPlayerInteractionExitSettings : public UObject {
  DECLARE_CLASS(UGSOPlayerInteractionExitSettings, UObject, CLASS_Config, GloamGame)

public:
  enum { ExitCount = 13 };
  INT mExitFlags = 0;
  FLOAT mExitValues[ExitCount] = {};
  FLOAT mExitBlendTime = 0.f;
  FLOAT mExitValues_DEPRECATED[ExitCount] = {};
  INT mExitOptions = 0;
  FLOAT mExitBlendTime_DEPRECATED = 0.f;

  void Serialize(FArchive& Ar) override;
};
