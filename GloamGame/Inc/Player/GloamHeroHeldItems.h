// What the hero holds and shows: held-item kinds and their sockets, the attachment queue that
// waits out the engine's attachment deferral or an animation variable, and the proxy-light
// set-ups.
#pragma once

#include "UnName.h"
#include "UnObject.h"
#include "UnPostProcessSettings.h"

class AActor;
class AGloamPawn_Hero;

// Held-item kinds are 1..13; index 0 stays empty.
inline constexpr INT HELDITEM_Count = 14;
inline constexpr BYTE HELDITEM_Blackjack = 1;
// The secondary mesh (a skeletal mesh worn with the body).
inline constexpr BYTE HELDITEM_SecondaryMesh = 3;
inline constexpr BYTE HELDITEM_Kind4 = 4;
// The item the climb puts back in its place when it starts and ends, and that place.
inline constexpr BYTE HELDITEM_ClimbItem = 2;
inline constexpr BYTE HELDSOCKET_ClimbItemRest = 5;
// Socket indices: 1 to 4 are the hands; the rest positions of kinds 3, 4 and 1.
inline constexpr BYTE HELDSOCKET_FirstHand = 1;
inline constexpr BYTE HELDSOCKET_LastHand = 4;
inline constexpr BYTE HELDSOCKET_SecondaryRest = 6;
inline constexpr BYTE HELDSOCKET_Kind4Rest = 7;
inline constexpr BYTE HELDSOCKET_BlackjackRest = 8;
// Bits of a held item's mesh flag word: placed by its own translation and rotation.
inline constexpr DWORD HELDITEMFLAG_CustomOffset = (1u << 29) | (1u << 30);
// The mesh section whose section flag hides the hands.
inline constexpr INT HEROSECTION_Hands = 1;
// Pending attachments go once their animation variable falls below this.
inline constexpr FLOAT HELDITEM_PendingThreshold = 0.3f;

// Bits of AGloamPawn_Hero::mHeroFlags the body code keeps: the body is hidden for an external view.
inline constexpr DWORD HEROFLAG_BodyHiddenForExternalView = 1u << 1;

// The engine's switch that keeps meshes from hiding sections for external views (debugging).
extern UBOOL GNoHideBodyForExternalView;
// The debug option "Show hidden first person materials": the first-person material-slot set hides
// nothing while it is on.
extern UBOOL GGloamShowHiddenFirstPersonMaterials;

// One attachment request.
struct FGloamAttachmentRequest {
  BYTE Kind = 0;
  BYTE Socket = 0;
  BITFIELD bDetachFirst : 1 = 0;
  BITFIELD bUpdateHidden : 1 = 0;
};
DECLARE_STRUCT(FGloamAttachmentRequest)

// Requests made while the engine defers attachments, in order, and the one attachment that waits
// for an animation variable (none: PendingName is None).
struct FGloamAttachmentQueue {
  AGloamPawn_Hero* Owner = nullptr;
  TArray<FGloamAttachmentRequest> Queued;
  FName PendingName;
  FGloamAttachmentRequest Pending;

  UBOOL HasPending() const { return !PendingName.IsNone(); }
  void ClearPending() {
    PendingName = NAME_None;
    Pending = FGloamAttachmentRequest();
  }
};
DECLARE_STRUCT(FGloamAttachmentQueue)

// A proxy-light set-up: whether it makes a light, and the light's five parameter words.
class UGloamProxyLightSettings : public UObject {
  DECLARE_CLASS(UGloamProxyLightSettings, UObject, 0, GloamGame)

public:
  enum : DWORD { LIGHTFLAG_Enabled = 0x1 };
  DWORD mFlags = 0;
  // The "ProxyLight" layer of the light.
  FGloamPostProcessProxyLightParams mParameters;

  UBOOL IsEnabled() const { return (mFlags & LIGHTFLAG_Enabled) != 0; }
};

// The light manager's set-up of the hero's lights.
inline constexpr FLOAT HEROLIGHT_ProxyFade = 0.4f;
inline constexpr FLOAT HEROLIGHT_BlindingFade = 0.1f;
inline constexpr FLOAT HEROLIGHT_BlindingDuration = 1.5f;
inline constexpr INT HEROLIGHT_Priority = 640;
// Light states: none applied yet, the default set-up, the alternate one.
inline constexpr BYTE HEROLIGHTSTATE_Default = 1;
inline constexpr BYTE HEROLIGHTSTATE_Alternate = 2;

// The hero's attachment switch on an attached actor: bit 1 of its game flags and bits 2 and 5 of
// its main mesh's flag word (its collision component's, else its first mesh's) take the value.
void SetAttachedActorFlags(AActor* _Actor, UBOOL _bOn);
