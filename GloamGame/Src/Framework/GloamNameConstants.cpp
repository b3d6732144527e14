/*
 * Holds one shared set of names and texts, filled once at start-up and read-only to callers
 * afterwards. InitGloamNameConstants has to run before the first GetGloamNameConstants, which
 * checks for it. MakeGloamNames is independent of that set.
 */
#include "GloamNameConstants.h"

namespace {

// Its texts are freed at exit with it.
FGloamNameConstants GNameConstants;
bool GNameConstantsMade = false;

}  // namespace

void InitGloamNameConstants() {
  if (GNameConstantsMade) return;
  FGloamNameConstants& C = GNameConstants;
  C.Dresk_VN = FName(TEXT("Dresk_VN"));
  C.LightSource_fBlendRatio = FName(TEXT("LightSource_fBlendRatio"));
  C.LightSource_ePosition = FName(TEXT("LightSource_ePosition"));
  C.Base_bEnableLightSource = FName(TEXT("Base_bEnableLightSource"));
  C.Crossbow_LightSource = FName(TEXT("Crossbow_LightSource"));
  C.LightSourceHoldBlendNode = FName(TEXT("//LightSourceHoldBlendNode"));
  C.HLMMenu_ConfirmAction_OpenKeyboard = TEXT("HLMMenu_ConfirmAction_OpenKeyboard");
  C.HLMMenu_ConfirmAction_Submit = TEXT("HLMMenu_ConfirmAction_Submit");
  C.HLMMenu_ConfirmAction_Continue = TEXT("HLMMenu_ConfirmAction_Continue");
  C.GloamStationIcon = TEXT("GloamStationIcon");
  C.TolloIcon = TEXT("TolloIcon");
  C.HollowdameIcon = TEXT("HollowdameIcon");
  // Set last, so the check in GetGloamNameConstants passes only after the fields above are filled.
  GNameConstantsMade = true;
}

const FGloamNameConstants& GetGloamNameConstants() {
  checkf(GNameConstantsMade, "The game's name constants are read before start-up made them");
  return GNameConstants;
}

TArray<FName> MakeGloamNames(const TCHAR* const* _Texts, INT _Count) {
  TArray<FName> Names;
  Names.Reserve(_Count);
  // Order and duplicates are kept, so results line up with _Texts by index. _Texts must hold at
  // least _Count entries.
  for (INT Index = 0; Index < _Count; ++Index) Names.AddItem(FName(_Texts[Index]));
  return Names;
}
