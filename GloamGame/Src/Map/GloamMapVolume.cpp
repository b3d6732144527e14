/*
 * Ties an area of the level to a map region. The hero's touches go to the map manager, which picks
 * the current region, while the record methods save and restore the region's discovered and new
 * flags. Those flags live on the region, so volumes that share one also share its state.
 * Checkpoint and persistent records have the same content.
 */
#include "GloamMapVolume.h"

#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"

IMPLEMENT_STRUCT(FGloamMapVolumeRecord, GloamGame) { PROPERTY_INT(mFlags); }

IMPLEMENT_CLASS(AGloamMapVolume) {
  PROPERTY(mRegion, CPF_Edit);
  INNER_STRUCT(CheckpointRecord, FGloamMapVolumeRecord);
  INNER_STRUCT(PersistentRecord, FGloamMapVolumeRecord);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

AGloamMapVolume::AGloamMapVolume() {
  // The volume covers where the hero moves (a map's whole half): the shape checks of his moves,
  // which take volumes, would meet it everywhere inside.
  for (INT Channel = 0; Channel < COLLISIONCHANNEL_Num && BrushComponent; ++Channel)
    BrushComponent->ChannelResponse.SetResponse(Channel, COLLISIONRESPONSE_Ignore);
}

void AGloamMapVolume::ClearComponents() {
  Super::ClearComponents();
  UGloamMapManager* Manager = GetMapManager();
  // The manager acts on this just when mRegion is the current region; it then clears the minimap
  // as well.
  if (Manager && mRegion) Manager->OnMapVolumeCleared(mRegion);
}

void AGloamMapVolume::CreatePersistentRecord(FGloamMapVolumeRecord& _Record) {
  if (!mRegion) return;
  // Tells a record written with a region from an untouched one, which would otherwise read as
  // "neither discovered nor new" when applied.
  _Record.mFlags |= RECORD_HasRegion;
  // The bits are cleared as well as set, because the record may come in with flags from before: a
  // region that is discovered but no longer new keeps RECORD_Discovered and loses RECORD_New.
  _Record.mFlags = mRegion->bDiscovered ? _Record.mFlags | RECORD_Discovered : _Record.mFlags & ~RECORD_Discovered;
  _Record.mFlags = mRegion->bNew ? _Record.mFlags | RECORD_New : _Record.mFlags & ~RECORD_New;
}

void AGloamMapVolume::ApplyPersistentRecord(const FGloamMapVolumeRecord& _Record) {
  if (!mRegion || !(_Record.mFlags & RECORD_HasRegion)) return;
  // The clips follow the flags when the viewer binds them.
  mRegion->bDiscovered = (_Record.mFlags & RECORD_Discovered) ? 1 : 0;
  mRegion->bNew = (_Record.mFlags & RECORD_New) ? 1 : 0;
}

void AGloamMapVolume::CreateCheckpointRecord(FGloamMapVolumeRecord& _Record) { CreatePersistentRecord(_Record); }

void AGloamMapVolume::ApplyCheckpointRecord(const FGloamMapVolumeRecord& _Record) { ApplyPersistentRecord(_Record); }

void AGloamMapVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/, FVector /*_HitNormal*/) {
  UGloamMapManager* Manager = GetMapManager();
  // Other actors are ignored, so the current region follows the hero alone.
  if (Cast<AGloamPawn_Hero>(_Other) && Manager && mRegion) Manager->OnMapVolumeTouched(this, TRUE);
}

void AGloamMapVolume::UnTouch(AActor* _Other) {
  UGloamMapManager* Manager = GetMapManager();
  if (Cast<AGloamPawn_Hero>(_Other) && Manager && mRegion) Manager->OnMapVolumeTouched(this, FALSE);
}
