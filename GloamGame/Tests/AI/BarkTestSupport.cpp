/*
 * Builds bark data in memory and answers the text lookups that lead from a line to its sound
 * event. Each added line puts a record in the database and its event's name in a map, which the
 * lookup reads. The fixture is the global text source from construction until destruction clears
 * it.
 */
#include "BarkTestSupport.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "UnObjPackage.h"

FTestBarkLines::FTestBarkLines() {
  Database = ConstructObject<UGloamBarkAssetDB>(UObject::GetTransientPackage());
  Database->mNamePrefixes.AddItem(TEXT("Test"));
  Database->mLocalizationFile = Package;
  appSetLocalizedTextSource(this);
}

FTestBarkLines::~FTestBarkLines() {
  appSetLocalizedTextSource(nullptr);
  Audio.Stop();
}

FGloamBarkLine FTestBarkLines::AddLine(INT _Key, INT _LineNumber, FLOAT _Seconds, INT _Level, INT _Weight) {
  FGloamBarkRecord Record;
  // The record holds narrower types than the returned line, so keep line numbers within 0 to 65535
  // and levels within 0 to 255, or the two disagree.
  Record.mLineNumber = WORD(_LineNumber);
  Record.mLevel = BYTE(_Level);
  Record.mValue = DWORD(_Weight);
  // Lines added under one key share a list, in the order added.
  FGloamBarkList* List = Database->mBarkIndex.Find(_Key);
  if (!List) List = &Database->mBarkIndex.Set(_Key, FGloamBarkList());
  List->mRecords.AddItem(Record);

  const FString EventName = FString::Printf(TEXT("Play_TestBark_%d"), _LineNumber);
  auto* Event = ConstructObject<UAkEvent>(UObject::GetTransientPackage(), FName(*EventName));
  Event->mDuration = _Seconds;

  FGloamBarkLine Line;
  Line.GroupName = TEXT("Test");
  Line.LineName = FString::Printf(TEXT("%d"), _LineNumber);
  EventNames.Set(Line.LineName, EventName);
  Line.Level = _Level;
  Line.LocalizationFile = Package;
  Line.Weight = _Weight;
  return Line;
}

void FTestBarkLines::GiveTo(UGloamBarkVoice* _Voice) const {
  if (_Voice) _Voice->Databases.AddUniqueItem(Database);
}

void FTestBarkLines::Render(FLOAT _Seconds) { AK::SoundEngine::RenderAudio(_Seconds); }

UBOOL FTestBarkLines::FindLocalizedText(const TCHAR* _Package, const TCHAR* _Section, const TCHAR* _Key,
                                        FString& _OutText) const {
  // Other packages and sections get FALSE, with _OutText left untouched.
  if (FString(_Package) != Package || FString(_Section) != TEXT("Test_snd")) return FALSE;
  const FString* Found = EventNames.Find(FString(_Key));
  if (!Found) return FALSE;
  _OutText = *Found;
  return TRUE;
}
