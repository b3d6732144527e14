#include "GloamCheatManager.h"

#include "GloamHelpers.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamCheatManager) {
  PROPERTY(mStoredCameraLocation, CPF_Transient);
  PROPERTY(mStoredCameraRotation, CPF_Transient);
  PROPERTY_BOOL(mbCameraStored, CPF_Transient);
  PROPERTY(mHitchThresholdMs, CPF_Transient);
}

namespace {

// Not empty, first "-", "." or a digit, then digits, with at most one "." in all.
UBOOL IsNumericPart(const FString& _Part) {
  if (_Part.IsEmpty()) return FALSE;
  const TCHAR First = _Part[0];
  if (First != '-' && First != '.' && !(First >= '0' && First <= '9')) return FALSE;
  INT Dots = First == '.' ? 1 : 0;
  for (INT Index = 1; Index < _Part.Len(); ++Index) {
    const TCHAR Char = _Part[Index];
    if (Char == '.') ++Dots;
    else if (Char < '0' || Char > '9') return FALSE;
  }
  return Dots <= 1;
}

// Its leading digits as a decimal number (reading stops at the first other character).
INT ReadDecimal(const FString& _Part) {
  INT Value = 0;
  for (INT Index = 0; Index < _Part.Len() && _Part[Index] >= '0' && _Part[Index] <= '9'; ++Index) {
    Value = Min(Value, (0x7FFFFFFF - 9) / 10) * 10 + (_Part[Index] - '0');
  }
  return Value;
}

void SplitDroppingEmpty(const FString& _Text, const TCHAR* _Delimiter, TArray<FString>& _Out) {
  TArray<FString> Parts;
  SplitTextByDelimiter(_Text, FString(_Delimiter), Parts);
  _Out.Empty();
  for (const FString& Part : Parts) {
    if (!Part.IsEmpty()) _Out.AddItem(Part);
  }
}

void AddPawnId(TMap<ULevel*, TArray<INT>>& _Out, ULevel* _Level, INT _Id) {
  if (TArray<INT>* Ids = _Out.Find(_Level)) Ids->AddUniqueItem(_Id);
  else _Out.Set(_Level, TArray<INT>({_Id}));
}

}  // namespace

void UGloamCheatManager::ParsePawnIDsStringInputPawnsOut(const FString& _Input, TMap<ULevel*, TArray<INT>>& _Out) {
  if (!GWorld || !GWorld->PersistentLevel) return;
  const AWorldInfo* Info = GWorld->GetWorldInfo();
  const TArray<ULevelStreaming*> NoLevels;
  const TArray<ULevelStreaming*>& Streaming = Info ? Info->StreamingLevels : NoLevels;
  TArray<FString> Tokens;
  SplitDroppingEmpty(_Input, TEXT(" "), Tokens);
  for (const FString& Token : Tokens) {
    TArray<FString> Parts;
    SplitDroppingEmpty(Token, TEXT("-"), Parts);
    if (Parts.Num() == 1 && IsNumericPart(Parts[0])) {
      const INT Id = ReadDecimal(Parts[0]);
      AddPawnId(_Out, GWorld->PersistentLevel, Id);
      for (const ULevelStreaming* Level : Streaming) {
        if (Level && Level->LoadedLevel) AddPawnId(_Out, Level->LoadedLevel, Id);
      }
    } else if (Parts.Num() == 2 && IsNumericPart(Parts[0]) && IsNumericPart(Parts[1])) {
      const INT Id = ReadDecimal(Parts[0]);
      const INT LevelNumber = ReadDecimal(Parts[1]);
      ULevel* Level = nullptr;
      if (LevelNumber == 0) Level = GWorld->PersistentLevel;
      else if (LevelNumber <= Streaming.Num() && Streaming[LevelNumber - 1]) Level = Streaming[LevelNumber - 1]->LoadedLevel;
      if (Level) AddPawnId(_Out, Level, Id);
    }
  }
}

void UGloamCheatManager::StoreCamera() {
  const APlayerController* Player = GetOuterAPlayerController();
  if (!Player) return;
  Player->GetPlayerViewPoint(mStoredCameraLocation, mStoredCameraRotation);
  mbCameraStored = TRUE;
}

UBOOL UGloamCheatManager::CheckHitch(FLOAT _DeltaSeconds) {
  const FLOAT Ms = _DeltaSeconds * 1000.f;
  if (mHitchThresholdMs <= 0.f || Ms <= mHitchThresholdMs) return FALSE;
  debugf(NAME_Log, TEXT("Hitch: %.1f ms (over %.1f ms)"), Ms, mHitchThresholdMs);
  return TRUE;
}
