/*
 * Tells the HUD's location indicator when the hero enters the volume and when a touch ends. The
 * location and sub-location texts are each looked up from an id and a key and kept in transient
 * properties, which are filled on load and after an edit. Without an indicator on the HUD the
 * events have no effect.
 */
#include "GloamLocationIndicatorVolume.h"

#include "GloamPawn_Hero.h"
#include "HUD/GloamUILocationIndicator.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnLocalize.h"

IMPLEMENT_CLASS(AGloamLocationIndicatorVolume) {
  PROPERTY(mLocationId, CPF_Edit);
  PROPERTY(mLocationKey, CPF_Edit);
  PROPERTY(mLocationText, CPF_Transient);
  PROPERTY(mSubLocationId, CPF_Edit);
  PROPERTY(mSubLocationKey, CPF_Edit);
  PROPERTY(mSubLocationText, CPF_Transient);
  PROPERTY_BOOL(mbAlwaysShown, CPF_Edit);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

AGloamLocationIndicatorVolume::AGloamLocationIndicatorVolume() {
  // The volume covers where the hero moves (a map's whole half): the shape checks of his moves,
  // which take volumes, would meet it everywhere inside.
  for (INT Channel = 0; Channel < COLLISIONCHANNEL_Num && BrushComponent; ++Channel)
    BrushComponent->ChannelResponse.SetResponse(Channel, COLLISIONRESPONSE_Ignore);
}

namespace {

// The id selects the section and the key the entry in it: an id of Harbor reads from the section
// Harbor_txt.
FString LocalizeLocation(FName _Id, FName _Key) {
  const FString Section = FString::Printf(TEXT("%s_txt"), *_Id.ToString());
  return Localize(*Section, *_Key.ToString(), TEXT("Tst_Global_UI"));
}

}  // namespace

FString AGloamLocationIndicatorVolume::GetLocationText() const { return LocalizeLocation(mLocationId, mLocationKey); }

FString AGloamLocationIndicatorVolume::GetSubLocationText() const { return LocalizeLocation(mSubLocationId, mSubLocationKey); }

// The stored texts do not follow the ids and keys by themselves, so this must run after a change
// to any of them.
void AGloamLocationIndicatorVolume::RefreshTexts() {
  mLocationText = GetLocationText();
  mSubLocationText = GetSubLocationText();
}

void AGloamLocationIndicatorVolume::PostLoad() {
  Super::PostLoad();
  RefreshTexts();
}

void AGloamLocationIndicatorVolume::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  RefreshTexts();
}

void AGloamLocationIndicatorVolume::BeginDestroy() {
  // The indicator is told before destruction goes on, so that it does not hold on to a volume that
  // is gone.
  if (auto* Indicator = GetHUDComponent<UGloamUILocationIndicator>(GLOAMUI_LocationIndicator)) Indicator->ForgetVolume(this);
  Super::BeginDestroy();
}

void AGloamLocationIndicatorVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                                          FVector /*_HitNormal*/) {
  // Other actors that enter, such as NPCs, must not change the location shown to the player.
  if (!Cast<AGloamPawn_Hero>(_Other)) return;
  if (auto* Indicator = GetHUDComponent<UGloamUILocationIndicator>(GLOAMUI_LocationIndicator)) Indicator->OnVolumeEntered(this);
}

void AGloamLocationIndicatorVolume::UnTouch(AActor* /*_Other*/) {
  if (auto* Indicator = GetHUDComponent<UGloamUILocationIndicator>(GLOAMUI_LocationIndicator)) Indicator->OnVolumeLeft(this);
}
