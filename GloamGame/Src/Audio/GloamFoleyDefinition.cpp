/*
 * Holds foley events for pawns and hands each play request to the audio manager, which receives
 * this definition, the pawn, the emitter and the foley type.
 */
#include "GloamFoleyDefinition.h"

#include "AkSoundAssets.h"
#include "GloamAudioManager.h"
#include "GloamPawn.h"
#include "UnClassBuilder.h"

IMPLEMENT_ENUM(EFoleyType, GloamGame, "FOLT_Generic", "FOLT_ClothLight", "FOLT_ClothHeavy", "FOLT_Gear",
               "FOLT_Crouch", "FOLT_Stand", "FOLT_Jump", "FOLT_Land", "FOLT_Grab", "FOLT_Climb", "FOLT_Turn",
               "FOLT_BodyFall")

IMPLEMENT_CLASS(UGloamFoleyDefinition) { PROPERTY(mFoleyEvents, CPF_Edit); }

void UGloamFoleyDefinition::PlayFoley(BYTE _FoleyType, AGloamPawn* _Pawn, FName _EmitterId) const {
  UGloamAudioManager::PlayFoleyEvent(this, _Pawn, _EmitterId, _FoleyType);
}
