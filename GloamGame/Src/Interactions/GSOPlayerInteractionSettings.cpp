/*
 * Registers the properties of the entry and exit settings of a player interaction and carries
 * older data over: the _DEPRECATED fields take in values saved before
 * GSOVER_PlayerInteractionSettingsFields, and Serialize copies them into the present fields on
 * load.
 */
#include "GSOPlayerInteractionSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOPlayerInteractionSettings) {
  CONFIG(Engine);
  PROPERTY_INT(mInteractionFlags, CPF_Edit);
  PROPERTY(mEntryValues, CPF_Edit);
  PROPERTY_INT(mEntryMode, CPF_Edit);
  PROPERTY(mAlignValues, CPF_Edit);
  PROPERTY_INT(mEntryOptions, CPF_Edit);
  PROPERTY(mEntryValues_DEPRECATED, CPF_Deprecated);
  PROPERTY_INT(mAlignOptions, CPF_Edit);
  PROPERTY(mAlignValues_DEPRECATED, CPF_Deprecated);
}

IMPLEMENT_CLASS(UGSOPlayerInteractionExitSettings) {
  CONFIG(Engine);
  PROPERTY_INT(mExitFlags, CPF_Edit);
  PROPERTY(mExitValues, CPF_Edit);
  PROPERTY(mExitBlendTime, CPF_Edit);
  PROPERTY(mExitValues_DEPRECATED, CPF_Deprecated);
  PROPERTY_INT(mExitOptions, CPF_Edit);
  PROPERTY(mExitBlendTime_DEPRECATED, CPF_Deprecated);
}

namespace {

// N is deduced from both arrays, so a pair of different lengths does not compile.
template <INT N> void MoveDeprecatedValues(FLOAT (&_To)[N], const FLOAT (&_From)[N]) {
  for (INT Index = 0; Index < N; ++Index) _To[Index] = _From[Index];
}

}  // namespace

void UGSOPlayerInteractionSettings::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Super has to read the deprecated fields first. Saving, and loading data of the newer version,
  // skip the copy, which would overwrite the present values.
  if (!Ar.IsLoading() || Ar.LicenseeVer() >= GSOVER_PlayerInteractionSettingsFields) return;
  MoveDeprecatedValues(mEntryValues, mEntryValues_DEPRECATED);
  MoveDeprecatedValues(mAlignValues, mAlignValues_DEPRECATED);
}

void UGSOPlayerInteractionExitSettings::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (!Ar.IsLoading() || Ar.LicenseeVer() >= GSOVER_PlayerInteractionSettingsFields) return;
  MoveDeprecatedValues(mExitValues, mExitValues_DEPRECATED);
  mExitBlendTime = mExitBlendTime_DEPRECATED;
}
