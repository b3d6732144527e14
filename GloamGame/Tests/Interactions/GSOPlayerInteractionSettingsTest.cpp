// Interaction settings saved before their fields moved load into the current fields.
#include "GSOPlayerInteractionSettings.h"
#include "UnClass.h"
#include "UnPackage.h"
#include "UnObjArchive.h"
#include "UnProp.h"

#include <gtest/gtest.h>

namespace {

// The bytes an asset of the class saved when its deprecated fields were still current.
template <class T> TArray<BYTE> SaveAsOldClass(T* _Asset) {
  // The list is built before any flag changes, since the next loop clears the very flag this
  // search tests; it also tells the last loop which properties to mark again.
  TArray<UProperty*> Deprecated;
  for (UProperty* Property : T::StaticClass()->GetProperties()) {
    if (Property->HasAnyPropertyFlags(CPF_Deprecated)) Deprecated.AddItem(Property);
  }
  // The flags belong to the class's shared property objects, not to this asset, so they must be
  // set again before returning. Otherwise later loads and the plain save at the end of the test
  // would still see the old class.
  for (UProperty* Property : Deprecated) Property->PropertyFlags &= ~CPF_Deprecated;
  TArray<BYTE> Bytes;
  FObjectWriter Writer(Bytes);
  _Asset->Serialize(Writer);
  for (UProperty* Property : Deprecated) Property->PropertyFlags |= CPF_Deprecated;
  return Bytes;
}

// The version comes from the caller rather than from the bytes, so one saved buffer can be read as
// either age. It has to be set before Serialize runs.
template <class T> T* Load(const TArray<BYTE>& _Bytes, INT _Version) {
  T* Loaded = ConstructObject<T>(UObject::GetTransientPackage());
  FObjectReader Reader(_Bytes);
  Reader.SetLicenseeVer(_Version);
  Loaded->Serialize(Reader);
  return Loaded;
}

TEST(GSOPlayerInteractionSettingsTest, AssetsSavedBefore124MoveTheirDeprecatedTuningOver) {
  auto* Settings = ConstructObject<UGSOPlayerInteractionSettings>(UObject::GetTransientPackage());
  // Current and deprecated values never overlap at an index, so a loaded value shows its source:
  // entry 6 is 1 + 6 = 7 if current, 10 + 6 = 16 if deprecated.
  for (INT i = 0; i < UGSOPlayerInteractionSettings::EntryCount; ++i) {
    Settings->mEntryValues[i] = 1.f + i;
    Settings->mEntryValues_DEPRECATED[i] = 10.f + i;
  }
  for (INT i = 0; i < UGSOPlayerInteractionSettings::AlignCount; ++i) {
    Settings->mAlignValues[i] = 2.f + i;
    Settings->mAlignValues_DEPRECATED[i] = 20.f + i;
  }
  Settings->mEntryMode = 5;
  auto* Exit = ConstructObject<UGSOPlayerInteractionExitSettings>(UObject::GetTransientPackage());
  for (INT i = 0; i < UGSOPlayerInteractionExitSettings::ExitCount; ++i) {
    Exit->mExitValues[i] = 3.f + i;
    Exit->mExitValues_DEPRECATED[i] = 30.f + i;
  }
  Exit->mExitBlendTime = 0.25f;
  Exit->mExitBlendTime_DEPRECATED = 0.75f;
  const TArray<BYTE> SettingsBytes = SaveAsOldClass(Settings);
  const TArray<BYTE> ExitBytes = SaveAsOldClass(Exit);

  // The two sides of the boundary: 123 takes the deprecated values, 124 keeps the current ones.
  for (INT Version : {123, 124}) {
    SCOPED_TRACE(Version);
    const UBOOL bOld = Version < 124;
    auto* Loaded = Load<UGSOPlayerInteractionSettings>(SettingsBytes, Version);
    EXPECT_EQ(Loaded->mEntryValues[0], bOld ? 10.f : 1.f);
    EXPECT_EQ(Loaded->mEntryValues[6], bOld ? 16.f : 7.f);
    EXPECT_EQ(Loaded->mAlignValues[0], bOld ? 20.f : 2.f);
    EXPECT_EQ(Loaded->mAlignValues[7], bOld ? 27.f : 9.f);
    EXPECT_EQ(Loaded->mEntryMode, 5);
    auto* LoadedExit = Load<UGSOPlayerInteractionExitSettings>(ExitBytes, Version);
    EXPECT_EQ(LoadedExit->mExitValues[0], bOld ? 30.f : 3.f);
    EXPECT_EQ(LoadedExit->mExitValues[12], bOld ? 42.f : 15.f);
    EXPECT_EQ(LoadedExit->mExitBlendTime, bOld ? 0.75f : 0.25f);
  }

  // Saved again, the deprecated fields are gone from the data.
  TArray<BYTE> Current;
  FObjectWriter Writer(Current);
  Settings->Serialize(Writer);
  // Settings still holds 10 in this deprecated element, so the zero can't come from a saved copy
  // of it.
  auto* Reloaded = Load<UGSOPlayerInteractionSettings>(Current, 123);
  EXPECT_EQ(Reloaded->mEntryValues_DEPRECATED[0], 0.f);
}

}  // namespace
