/*
 * On activation, hands the game engine one list of level names: the main level first, then the
 * secondary levels kept for the shader platform in use. Without a game engine or a main level name
 * it asks for nothing.
 */
#include "UnSeqActPrepareMapChange.h"

#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnShaderPlatform.h"

IMPLEMENT_CLASS(USeqAct_PrepareMapChange) {
  PROPERTY(MainLevelName, CPF_Edit);
  PROPERTY(InitiallyLoadedSecondaryLevelNames, CPF_Edit);
  PROPERTY(InitiallyLoadedSecondaryLevelNamesNextGen, CPF_Edit);
  PROPERTY_BOOL(bStatusIsOk, CPF_Transient);
}

TArray<FName>& USeqAct_PrepareMapChange::GetSecondaryLevelNamesForRenderer() {
  return IsNextGenerationShaderPlatform(GetRHIShaderPlatform()) ? InitiallyLoadedSecondaryLevelNamesNextGen
                                                                : InitiallyLoadedSecondaryLevelNames;
}

// Activated does not read this flag; it tests the name itself, so a stale status cannot hold back
// a map change.
void USeqAct_PrepareMapChange::UpdateStatus() { bStatusIsOk = MainLevelName != NAME_None; }

void USeqAct_PrepareMapChange::Activated() {
  Super::Activated();
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  if (!Engine || MainLevelName == NAME_None) return;
  TArray<FName> Levels;
  Levels.AddItem(MainLevelName);
  for (const FName& Name : GetSecondaryLevelNamesForRenderer()) Levels.AddItem(Name);
  Engine->PrepareMapChange(Levels);
}
