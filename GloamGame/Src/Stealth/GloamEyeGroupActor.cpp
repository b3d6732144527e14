/*
 * Watches one property on a group of smart objects and hides a set of actors when no member's
 * stored value is 1. PostBeginPlay registers a shared listener with the members; its delegate
 * leads to OnPropertyChanged, which stores the new value at the member's index and has UpdateGroup
 * test the whole group.
 */
#include "GloamEyeGroupActor.h"

#include "GSOPropertyListener.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamEyeGroupActor) {
  PROPERTY(mHiddenActors, CPF_Edit);
  PROPERTY(mMembers, CPF_Edit);
  PROPERTY(mMemberValues, CPF_Transient);
  PROPERTY(mListener, CPF_Transient);
  NATIVE(OnPropertyChanged);
}

namespace {

const FName& AffectTheEyeName() {
  static const FName Name(TEXT("mAffectTheEye"));
  return Name;
}

const FName& DefaultGroupName() {
  static const FName Name(TEXT("Default"));
  return Name;
}

}  // namespace

void AGloamEyeGroupActor::PostBeginPlay() {
  Super::PostBeginPlay();
  if (!mListener) {
    mListener = ConstructObject<UGSOPropertyListener>(this);
    // The delegate is bound by name, so this text must match the OnPropertyChanged entry in the
    // class block.
    mListener->__OnValueChanged__Delegate.Bind(this, FName(TEXT("OnPropertyChanged")));
  }
  for (AGloamSmartObject* Member : mMembers) {
    if (Member && Member->mSystemComponent) {
      Member->mSystemComponent->RegisterPropertyListener(AffectTheEyeName(), mListener, DefaultGroupName());
    }
  }
  mMemberValues.Empty();
  mMemberValues.AddZeroed(mMembers.Num());
}

void AGloamEyeGroupActor::OnPropertyChanged(AActor* _Owner, UObject* /*_Instigator*/, FName _ArrayName,
                                            FName _PropertyName) {
  auto* Member = Cast<AGloamSmartObject>(_Owner);
  const INT Index = Member ? mMembers.FindItemIndex(Member) : INDEX_NONE;
  if (Index == INDEX_NONE || !Member->mSystemComponent) return;
  FGSOPropertyHandle Handle;
  if (!mMembers(Index)->mSystemComponent->FindProperty(Handle, _PropertyName, _ArrayName)) return;
  const FGSOPropertyValue* Value = Handle.GetValue();
  if (!Value) return;
  // Values are matched to members by index, so the array is grown before it is written.
  if (mMemberValues.Num() < mMembers.Num()) mMemberValues.AddZeroed(mMembers.Num() - mMemberValues.Num());
  // A value of another type leaves the stored number as it was.
  if (Value->GetType() == GSOPROP_Bool) mMemberValues(Index) = static_cast<const FGSOPropertyBool*>(Value)->Value;
  else if (Value->GetType() == GSOPROP_Int) mMemberValues(Index) = static_cast<const FGSOPropertyInt*>(Value)->Value;
  UpdateGroup();
}

void AGloamEyeGroupActor::UpdateGroup() {
  // {0, 1, 0} leaves the actors alone and {0, 0, 0} hides them; a 2 does not count as 1. Nothing
  // here shows them again.
  for (const INT Value : mMemberValues) {
    if (Value == 1) return;
  }
  for (AActor* Actor : mHiddenActors) {
    if (Actor) Actor->SetHidden(TRUE);
  }
}
