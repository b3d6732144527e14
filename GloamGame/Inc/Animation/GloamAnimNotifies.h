// The game's animation notifies: each turns the moment playback crosses it into a request on
// whoever owns the animating mesh (the hero, an NPC, a light NPC), on the player's camera shakes,
// or on the UI. A missing mesh, owner, pawn or service ends a notify silently.
//
// NPC notifies reach the NPC either by casting the mesh's owner, or through the owner's pawn (an
// actor that is a pawn answers itself; a controller, its pawn): the ones marked "pawn of owner".
#pragma once

#include "GloamNPCAudioCue.h"
#include "UnAnimSequence.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;

// The mesh's owner; null without a mesh component or an owner.
AActor* GetAnimNotifyOwner(const FAnimNotifyEventRecord& _Record);
AGloamPawn_Hero* GetAnimNotifyHero(const FAnimNotifyEventRecord& _Record);
// The owner cast directly.
AGloamPawn_NPC* GetAnimNotifyNPC(const FAnimNotifyEventRecord& _Record);
// The owner's pawn as an NPC.
AGloamPawn_NPC* GetAnimNotifyPawnNPC(const FAnimNotifyEventRecord& _Record);

class UGloamAnimNotify_ActivateProjectile : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_ActivateProjectile, UAnimNotify, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// A marker; whatever reads it is not native.
class UGloamAnimNotify_AnimationCancel : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_AnimationCancel, UAnimNotify, 0, GloamGame)
};

// Bits of UGloamAnimNotify_AttachEquipment::mFlags.
inline constexpr DWORD ATTACHEQUIPMENT_Show = 0x1;

class UGloamAnimNotify_AttachEquipment : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_AttachEquipment, UAnimNotify, 0, GloamGame)

public:
  BYTE mHeldItemKind = 0;
  BYTE mSocketIndex = 0;
  DWORD mFlags = 0;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

class UGloamAnimNotify_AudioCue : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_AudioCue, UAnimNotify, 0, GloamGame)

public:
  // 64-bit words have no property kind of their own.
  NOT_REFLECTED QWORD mUnused = 0;
  UObject* mCueObject = nullptr;
  FGloamNPCAudioCue mCue;

  // The NPC's listeners hear the cue; a light NPC plays it.
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// The NPC's weapon binding: modes 0 and 1 bind by the mode, 2 with the value.
class UGloamAnimNotify_BindWeapon : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_BindWeapon, UAnimNotify, 0, GloamGame)

public:
  INT mBindMode = 0;
  NOT_REFLECTED QWORD mBindValue = 0;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

class UGloamAnimNotify_BodyPosition : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_BodyPosition, UAnimNotify, 0, GloamGame)

public:
  BYTE mBodyPosition = 0;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
  FColor GetEditorColor() const override { return FColor(235, 62, 103, 255); }
};

// Bits of UGloamAnimNotify_ChangeStance::mFlags.
inline constexpr DWORD CHANGESTANCE_Restore = 0x1;

class UGloamAnimNotify_ChangeStance : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_ChangeStance, UAnimNotify, 0, GloamGame)

public:
  BYTE mStance = 0;
  DWORD mFlags = 0;

  // Restoring sets the stance the NPC's stance request holds, not this one.
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

class UGloamAnimNotify_DisableDamage : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_DisableDamage, UAnimNotify, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

class UGloamAnimNotify_EnableDamage : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_EnableDamage, UAnimNotify, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// Hands the NPC's animation machine the moment it may leave what it plays, with the notify's
// base value.
class UGloamAnimNotify_EarlyInterrupt : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_EarlyInterrupt, UAnimNotify, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
  FString GetEditorComment() const override { return FString(TEXT("Interrupt")); }
  FColor GetEditorColor() const override { return FColor(0, 255, 0, 255); }
};

// Bits of UGloamAnimNotify_FadeToBlack::mFlags.
inline constexpr DWORD FADETOBLACK_ToBlack = 0x1;
// The transition screen's reason for a fade of this notify.
inline constexpr INT BLACKSCREEN_AnimNotify = 6;

// Fades the screen to black, or back, over its duration; needs no owner.
class UGloamAnimNotify_FadeToBlack : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_FadeToBlack, UAnimNotify, 0, GloamGame)

public:
  DWORD mFlags = 0;
  FLOAT mDuration = 0.f;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

enum EGloamFootPose : BYTE {
  FOOTPOSE_LeftContact = 0,
  FOOTPOSE_RightContact = 1,
  FOOTPOSE_LeftPassing = 2,
  FOOTPOSE_RightPassing = 3,
};

class UGloamAnimNotify_FootPose : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_FootPose, UAnimNotify, 0, GloamGame)

public:
  BYTE mFootPose = FOOTPOSE_LeftContact;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
  FString GetEditorComment() const override;
  FColor GetEditorColor() const override { return FColor(0, 255, 0, 255); }
  // The pose as the firing plays it: a mirrored sequence swaps left and right.
  BYTE FootPoseFor(const FAnimNotifyEventRecord& _Record) const;
  static BYTE MirrorFootPose(BYTE _Pose);
};

// A marker; whatever reads it is not native.
class UGloamAnimNotify_Guidance : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_Guidance, UAnimNotify, 0, GloamGame)

public:
  INT mValue = 0;
};

// Bits of UGloamAnimNotify_HideAllEquipment::mFlags.
inline constexpr DWORD HIDEEQUIPMENT_ShowAtEnd = 0x1;
inline constexpr DWORD HIDEEQUIPMENT_BowHidden = 0x2;

// Hides every held item and the bow for its duration; at its end, with ShowAtEnd, shows again
// what it hid (what was hidden before stays hidden).
class UGloamAnimNotify_HideAllEquipment : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_HideAllEquipment, UAnimNotify, 0, GloamGame)

public:
  DWORD mFlags = 0;
  // What each mesh's firing hid, until its end: one entry per mesh component playing it, so that
  // meshes sharing the sequence do not show each other's items.
  struct FHidden {
    UObject* MeshComponent = nullptr;
    DWORD ItemsMask = 0;
    UBOOL bBow = FALSE;
  };
  NOT_REFLECTED TArray<FHidden> mHidden;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
  void NotifyEnd(const FAnimNotifyEventRecord& _Record, FLOAT _Time) override;
};

class UGloamAnimNotify_HoldLightSourceAtPosition : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_HoldLightSourceAtPosition, UAnimNotify, 0, GloamGame)

public:
  BYTE mLightSourcePosition = 0;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
  FString GetEditorComment() const override { return FString(TEXT("LSource Pos")); }
  FColor GetEditorColor() const override { return FColor(255, 128, 0, 255); }
};

// A marker; whatever reads it is not native.
class UGloamAnimNotify_MugNPC : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_MugNPC, UAnimNotify, 0, GloamGame)
};

class UGloamAnimNotify_RemoveEquipment : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_RemoveEquipment, UAnimNotify, 0, GloamGame)

public:
  BYTE mHeldItemKind = 0;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// A marker; whatever reads it is not native.
class UGloamAnimNotify_SetPlayRate : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_SetPlayRate, UAnimNotify, 0, GloamGame)

public:
  FString GetEditorComment() const override { return FString(TEXT("Interrupt")); }
  FColor GetEditorColor() const override { return FColor(0, 255, 0, 255); }
};

// The predefined shake kinds are 0 to 12.
inline constexpr BYTE SHAKEKIND_Count = 13;

// The player's predefined camera shake of its kind, at its scale. The shake system of the
// player's camera starts it.
class UGloamAnimNotify_ShakeEvent : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_ShakeEvent, UAnimNotify, 0, GloamGame)

public:
  BYTE mShakeKind = 0;
  FLOAT mScale = 1.f;

  // The player's shake system starts its predefined shake of the kind, at the notify's scale.
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// The claw bit into the wall: its impact marker, then the shake.
class UGloamAnimNotify_ClawEvent : public UGloamAnimNotify_ShakeEvent {
  DECLARE_CLASS(UGloamAnimNotify_ClawEvent, UGloamAnimNotify_ShakeEvent, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// An NPC archer's arrow: put in the hand (a held one is laid away first), and laid on the bow.
class UGloamAnimNotify_NPCSpawnAmmo : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_NPCSpawnAmmo, UAnimNotify, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};
class UGloamAnimNotify_NPCAttachAmmoToWeapon : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_NPCAttachAmmoToWeapon, UAnimNotify, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// Placed in the hero's first-person animations: the hands blend to a state from here, over a time.
// Nothing for an NPC or without a running game.
class UGloamAnimNotify_HandsBlending : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_HandsBlending, UAnimNotify, 0, GloamGame)

public:
  FLOAT mBlendTime = 0.f;
  BYTE mHandsState = 0;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// The bow's draw reached the point where the next arrow is nocked.
class UGloamAnimNotify_SpawnArrow : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_SpawnArrow, UAnimNotify, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// Bits of UGloamAnimNotify_Takedown::mFlags.
inline constexpr DWORD TAKEDOWNNOTIFY_EnableTypes = 0x1;
inline constexpr DWORD TAKEDOWNNOTIFY_StateFlag = 0x2;

class UGloamAnimNotify_Takedown : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_Takedown, UAnimNotify, 0, GloamGame)

public:
  BYTE mTakedownState = 0;
  DWORD mFlags = 0;
  TArray<BYTE> mTakedownTypes;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// A marker; whatever reads it is not native.
class UGloamAnimNotify_TSensorControl : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_TSensorControl, UAnimNotify, 0, GloamGame)

public:
  INT mValue = 0;
};
