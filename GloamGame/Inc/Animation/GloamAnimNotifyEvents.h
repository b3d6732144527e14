// Notifies that act on whoever owns the animating mesh: the hero's bow attached to his hand, a
// boolean of the mesh's animation variables set, a smart object's sound played, and one of the
// pawns' generic animation events raised. Each does nothing without its mesh, owner or target.
#pragma once

#include "GloamAnimNotifies.h"

class UGSOComponentAudioDescriptor;
class UGloamSmartObjectDefinition;

// The bow: attached only to a hero whose weapon selection is ready.
class UGloamAnimNotify_AttachDreskBow : public UGloamAnimNotify_AttachEquipment {
  DECLARE_CLASS(UGloamAnimNotify_AttachDreskBow, UGloamAnimNotify_AttachEquipment, 0, GloamGame)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// Sets the variable in the mesh's animation variables and in its output variables (each added when
// missing), where the condition blends read it.
class UGloamAnimNotify_SetBoolBlackboardParameter : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_SetBoolBlackboardParameter, UAnimNotify, 0, GloamGame)

public:
  FName ParameterName;
  UBOOL bValue = FALSE;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};

// A smart object's sound by name: the owning smart object plays it; otherwise the audio descriptor
// of that name (none: the first) of the owner's smart-object definition is posted 2D.
class UGloamAnimNotify_SOSound : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_SOSound, UAnimNotify, 0, GloamGame)

public:
  FName SoundName;
  // What the editor shows: the sound's name.
  FString DisplayText;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  FString GetEditorComment() const override { return DisplayText; }

  // The first audio descriptor of the definition that matches (none matches the first); for a
  // variation, the template's when its own has none.
  static UGSOComponentAudioDescriptor* FindAudioDescriptor(UGloamSmartObjectDefinition* _Definition, FName _Name);
};

// Raises the owning pawn's generic animation event of the kind.
class UGloamAnimNotify_GenericEvent : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_GenericEvent, UAnimNotify, 0, GloamGame)

public:
  BYTE EventKind = 0;
  FString Comment;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};
