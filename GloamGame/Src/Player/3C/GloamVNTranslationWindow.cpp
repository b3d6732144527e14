/*
 * Measures the part of an animation sequence that lies between a start and a stop notify. From
 * that window it derives its duration, the time left in it and the root bone's remaining movement.
 * Window times are in sequence time, while returned durations are divided by the play rate. The
 * two queries on a mesh go through GetSequenceNode, which checks the node before it is treated as
 * a sequence.
 */
#include "3C/GloamVNTranslationWindow.h"

#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

const FName& StartWindowName() {
  static const FName Name(TEXT("StartVNTranslation"));
  return Name;
}
const FName& StopWindowName() {
  static const FName Name(TEXT("StopVNTranslation"));
  return Name;
}

// A script notify is known by the name it carries (its event's comment), or by its own name.
UBOOL IsNotifyNamed(const FAnimNotifyEvent& _Event, FName _Name) {
  return _Event.Comment == _Name || (_Event.Notify && _Event.Notify->GetFName() == _Name);
}

FLOAT GetPlayRate(const FAnimSequenceInstance& _Node) {
  // A missing sequence counts as rate 0, which callers reject before they divide by it.
  return _Node.Sequence ? _Node.Rate * _Node.Sequence->RateScale : 0.f;
}

// A time of the sequence as the node plays it: wrapped when it loops, else kept within it.
FLOAT ToSequenceTime(const FAnimSequenceInstance& _Node, FLOAT _Time) {
  const FLOAT Length = _Node.Sequence->SequenceLength;
  if (Length <= 0.f) return 0.f;
  if (_Node.bLooping) {
    // fmod keeps the sign of the time: with length 2, 2.5 becomes 0.5 and -0.5 becomes 1.5. A time
    // equal to the length wraps to 0.
    const FLOAT Wrapped = std::fmod(_Time, Length);
    return Wrapped < 0.f ? Wrapped + Length : Wrapped;
  }
  return Clamp(_Time, 0.f, Length);
}

}  // namespace

FLOAT GetVNTranslationWindow(const FAnimSequenceInstance* _Node, FLOAT& _OutStart, FLOAT& _OutStop) {
  if (!_Node || !_Node->Sequence) return 0.f;
  const FLOAT Rate = GetPlayRate(*_Node);
  // The outputs are left untouched on this path and the one above, so callers set them beforehand.
  if (!(Rate > 0.f)) return 0.f;
  const UAnimSequence* Sequence = _Node->Sequence;
  // Without notifies the window is the whole sequence; the first notify of each name replaces its
  // end. A window from 0.2 to 0.8 at rate 1.5 returns 0.4 seconds.
  _OutStart = 0.f;
  _OutStop = Sequence->SequenceLength;
  UBOOL bStart = FALSE;
  UBOOL bStop = FALSE;
  for (const FAnimNotifyEvent& Event : Sequence->Notifies) {
    if (!bStart && IsNotifyNamed(Event, StartWindowName())) {
      _OutStart = Event.Time;
      bStart = TRUE;
    } else if (!bStop && IsNotifyNamed(Event, StopWindowName())) {
      _OutStop = Event.Time;
      bStop = TRUE;
    }
  }
  return (_OutStop - _OutStart) / Rate;
}

const FAnimSequenceInstance* GetSequenceNode(const USkeletalMeshComponent* _Mesh, INT _Node) {
  if (!_Mesh || !_Mesh->AnimTree.IsInitialized() || _Node < 0 || _Node >= _Mesh->AnimTree.NumNodes()) return nullptr;
  if (!_Mesh->AnimTree.GetHandler(_Node).IsNodeOfType(ANIMNODE_Sequence)) return nullptr;
  // The cast is valid only because the handler's type was checked above.
  return &static_cast<const FAnimSequenceInstance&>(_Mesh->AnimTree.GetInstance(_Node));
}

void GetVNRootMotion(const USkeletalMeshComponent* _Mesh, INT _Node, FQuat& _OutRotation, FVector& _OutTranslation) {
  // Identity and zero are set first, so each early return below means no movement.
  _OutRotation = FQuat(0.f, 0.f, 0.f, 1.f);
  _OutTranslation = FVector();
  const FAnimSequenceInstance* Node = GetSequenceNode(_Mesh, _Node);
  FLOAT Start = 0.f;
  FLOAT Stop = 0.f;
  if (!Node || !Node->Sequence || !(GetPlayRate(*Node) > 0.f)) return;
  GetVNTranslationWindow(Node, Start, Stop);
  if (!_Mesh->SkeletalMesh || _Mesh->SkeletalMesh->RefSkeleton.Num() == 0) return;
  UAnimSequence* Sequence = Node->Sequence;
  const UAnimSet* Set = Sequence->GetAnimSet();
  const INT Track = Set ? Set->FindTrackIndex(_Mesh->SkeletalMesh->RefSkeleton(0).Name) : INDEX_NONE;
  if (Track == INDEX_NONE) return;
  const FLOAT Now = ToSequenceTime(*Node, Node->CurrentTime);
  // Once the stop has passed, both samples use the same time and the movement is zero.
  const FLOAT Until = Stop < Node->CurrentTime ? Now : ToSequenceTime(*Node, Stop);
  FBoneAtom From;
  FBoneAtom To;
  if (!Sequence->SampleTrack(Track, Now, FBoneAtom(), From) || !Sequence->SampleTrack(Track, Until, FBoneAtom(), To)) {
    return;
  }
  // The rotation that, applied after From, gives To. The translation is a plain difference in the
  // track's own space: 10 to 60 on X gives 50.
  const FQuat Turn = To.Rotation * From.Rotation.Inverse();
  _OutRotation = Turn.SizeSquared() < 1e-8f ? FQuat(0.f, 0.f, 0.f, 1.f) : Turn.GetNormalized();
  _OutTranslation = To.Translation - From.Translation;
}

FLOAT GetVNTimeLeft(FName _NodeName, const USkeletalMeshComponent* _Mesh) {
  if (!_Mesh || _NodeName.IsNone() || !_Mesh->AnimTree.IsInitialized()) return 0.f;
  const FAnimSequenceInstance* Node = GetSequenceNode(_Mesh, _Mesh->AnimTree.FindNodeByName(_NodeName));
  FLOAT Start = 0.f;
  FLOAT Stop = 0.f;
  if (!Node || !Node->Sequence) return 0.f;
  const FLOAT Rate = GetPlayRate(*Node);
  if (!(Rate > 0.f)) return 0.f;
  GetVNTranslationWindow(Node, Start, Stop);
  // With the stop at 0.8, the current time at 0.2 and rate 2, 0.3 seconds are left; past the stop
  // it is 0.
  return Max(Stop - Node->CurrentTime, 0.f) / Rate;
}
