/*
 * Patrol points form a graph through their next and previous lists, and this code walks, repairs
 * and groups that graph. PickNeighbour takes one random step along it, ComputePatrolGroup spreads
 * a group number across connected points, and Unlink closes the gap when a point is destroyed in
 * the editor. Links are plain pointers that may be null, so code that follows them checks for null
 * or removes the empty ones first. Edits and moves end by updating the components, which redraws
 * the links.
 */
#include "GloamPatrolPoints.h"

#include "GloamPatrolRenderingComponent.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(AGloamWorldPoint) {}
IMPLEMENT_CLASS(AGloamAIPointOfInterestActor) {}
IMPLEMENT_CLASS(AGloamBasePatrolPoint) {
  PROPERTY(mPassThroughProbability, CPF_Edit);
  PROPERTY(mPatrolPointFlags, CPF_Edit);
  PROPERTY(mNextPoints, CPF_Edit);
  PROPERTY(mPreviousPoints, CPF_Edit);
  PROPERTY(mMarkerSprite);
  PROPERTY(mSecondMarkerSprite);
  PROPERTY(mPatrolGroup);
  PROPERTY(mColor, CPF_Transient);
  PROPERTY(mLinkColor, CPF_Edit);
  PROPERTY_BOOL(mbHasDirection, CPF_Edit);
  PROPERTY(mDirectionLength, CPF_Edit);
  PROPERTY(mRenderingComponent);
}
IMPLEMENT_CLASS(AGloamPatrolPoint) { PROPERTY(mCustomActions, CPF_Edit); }
IMPLEMENT_CLASS(AGloamMiniMapEditorPoint) {}
IMPLEMENT_CLASS(AGloamSentinelPoint) {
  PROPERTY(mSentinelFlags, CPF_Edit);
  PROPERTY(mLabel, CPF_Edit);
  PROPERTY(mChildren, CPF_Edit);
  PROPERTY(mParentOwner, CPF_Edit);
}

namespace {

// A point Unlink may still touch: neither collected, nor on its way out.
UBOOL IsLive(const AGloamBasePatrolPoint* _Point) {
  return _Point && !_Point->IsPendingKill() && !_Point->HasAnyFlags(RF_Unreachable) && !_Point->bDeleteMe;
}

}  // namespace

AGloamBasePatrolPoint::AGloamBasePatrolPoint() {
  mRenderingComponent = CreateComponent<UGloamPatrolRenderingComponent>(TEXT("PatrolRendering0"));
  Components.AddItem(mRenderingComponent);
  mMarkerSprite = CreateComponent<USpriteComponent>(TEXT("Sprite"));
  Components.AddItem(mMarkerSprite);
  mSecondMarkerSprite = CreateComponent<USpriteComponent>(TEXT("Sprite2"));
  Components.AddItem(mSecondMarkerSprite);
}

void AGloamBasePatrolPoint::HidePoint() { SetHidden(TRUE); }

// Modify comes before the change so that the editor's undo records the list as it was.
void AGloamBasePatrolPoint::ClearPreviousPoints() {
  Modify();
  mPreviousPoints.Empty();
}

TArray<AGloamBasePatrolPoint*>* AGloamBasePatrolPoint::GetLinks(INT _Direction) {
  switch (_Direction) {
    case PATROLDIR_Next:
      return &mNextPoints;
    case PATROLDIR_Previous:
      return &mPreviousPoints;
    default:
      return nullptr;
  }
}

AGloamBasePatrolPoint* AGloamBasePatrolPoint::PickNeighbour(INT _Direction, UBOOL _bAllowPassThrough) {
  // Drawn first, whatever follows, so a walk draws the same numbers for the same links.
  const INT PassThroughDraw = appRand();
  const TArray<AGloamBasePatrolPoint*>* Links = GetLinks(_Direction);
  if (!Links) return nullptr;
  INT Count = 0;
  for (const AGloamBasePatrolPoint* Point : *Links) Count += Point ? 1 : 0;
  if (Count == 0) return nullptr;
  // Counts down over the set links only, so each is equally likely. With links A, null, B the
  // count is 2, and an index of 1 passes A, ignores the null and picks B.
  INT Index = appRand() % Count;
  AGloamBasePatrolPoint* Picked = nullptr;
  for (AGloamBasePatrolPoint* Point : *Links) {
    if (Point && Index-- == 0) {
      Picked = Point;
      break;
    }
  }
  // The picked point's list cannot be null here, because the same direction already gave a list
  // above.
  if (!_bAllowPassThrough || Picked->GetLinks(_Direction)->Num() == 0) return Picked;
  // Scales the draw to 0..1: a draw of 8192 gives about 0.25 and passes through a point whose
  // probability is 0.3. A probability of 0 does not pass through unless the flag forces it. The
  // step beyond is taken with pass-through off, so one call skips at most one point.
  const UBOOL bPassesThrough = (FLOAT)PassThroughDraw / 32767.f < Picked->mPassThroughProbability ||
                               (Picked->mPatrolPointFlags & PATROLPOINT_ForcePassThrough) != 0;
  if (!bPassesThrough) return Picked;
  // Links left unset by collected points lead nowhere: the walker then stops at the picked point
  // rather than losing its way.
  AGloamBasePatrolPoint* Beyond = Picked->PickNeighbour(_Direction, FALSE);
  return Beyond ? Beyond : Picked;
}

// Joins each live previous point to each live next point, so A to this to B becomes A to B.
// Outside the editor, and for templates, nothing happens. This point's own lists are left as they
// are.
void AGloamBasePatrolPoint::Unlink() {
  if (!GIsEditor || IsTemplate()) return;
  // Copies: a point linked to itself would change the lists under the walk.
  const TArray<AGloamBasePatrolPoint*> Previous = mPreviousPoints;
  const TArray<AGloamBasePatrolPoint*> Next = mNextPoints;
  for (AGloamBasePatrolPoint* P : Previous) {
    if (!IsLive(P) || P == this) continue;
    P->Modify();
    P->mNextPoints.RemoveItem(this);
    for (AGloamBasePatrolPoint* N : Next) {
      if (!IsLive(N) || N == this) continue;
      N->Modify();
      N->mPreviousPoints.RemoveItem(this);
      // Added uniquely, since the two points may already be linked directly.
      N->mPreviousPoints.AddUniqueItem(P);
      P->mNextPoints.AddUniqueItem(N);
      N->ForceUpdateComponents(FALSE);
    }
    P->ForceUpdateComponents(FALSE);
  }
}

// A depth-first search for the first connected point that has a group; -1 means none yet. Points
// passed on the way back take the group found, so a chain X, Y, Z with Z in group 4 puts all three
// in 4. The visited list stops the recursion on loops, and the result stays -1 when no group is
// reached.
INT AGloamBasePatrolPoint::ComputePatrolGroup(TArray<AGloamBasePatrolPoint*>& _Visited) {
  if (mPatrolGroup != -1) return mPatrolGroup;
  _Visited.AddUniqueItem(this);
  for (TArray<AGloamBasePatrolPoint*>* Links : {&mNextPoints, &mPreviousPoints}) {
    // Backwards, so that a removal does not shift entries still to be checked. The neighbour loop
    // below relies on the nulls being gone.
    for (INT i = Links->Num() - 1; i >= 0; --i) {
      if ((*Links)(i)) continue;
      Modify();
      Links->Remove(i);
    }
  }
  INT Group = -1;
  for (const TArray<AGloamBasePatrolPoint*>* Links : {&mNextPoints, &mPreviousPoints}) {
    for (AGloamBasePatrolPoint* Neighbour : *Links) {
      if (Neighbour->mPatrolGroup != -1) {
        Group = Neighbour->mPatrolGroup;
      } else if (!_Visited.ContainsItem(Neighbour)) {
        Group = Neighbour->ComputePatrolGroup(_Visited);
      }
      if (Group != -1) break;
    }
    if (Group != -1) break;
  }
  mPatrolGroup = Group;
  return Group;
}

DWORD AGloamBasePatrolPoint::ComputeColor(TArray<AGloamBasePatrolPoint*>& _Scratch) {
  _Scratch.AddUniqueItem(this);
  return (DWORD)mLinkColor;
}

FVector AGloamBasePatrolPoint::GetDirectionEnd() const { return Location + Rotation.Vector() * mDirectionLength; }

void AGloamBasePatrolPoint::TurnOnDisplay() {
  Super::TurnOnDisplay();
  RefreshDisplay();
  // In-game visibility follows the editor setting, so a sprite hidden in the editor stays hidden
  // here too.
  for (USpriteComponent* Sprite : {mMarkerSprite, mSecondMarkerSprite}) {
    if (Sprite) Sprite->SetHiddenGame(Sprite->HiddenEditor);
  }
}

void AGloamBasePatrolPoint::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  RefreshDisplay();
  RefreshLinks();
  ForceUpdateComponents(FALSE);
}

void AGloamBasePatrolPoint::PostEditMove(UBOOL _bFinished) {
  Super::PostEditMove(_bFinished);
  RefreshDisplay();
  RefreshLinks();
  ForceUpdateComponents(FALSE);
}

void AGloamBasePatrolPoint::PostRename() {
  Super::PostRename();
  RefreshDisplay();
}

void AGloamBasePatrolPoint::BeginDestroy() {
  // Nothing follows a point being destroyed: Unlink then only takes it from its previous points.
  mNextPoints.Empty();
  Super::BeginDestroy();
  Unlink();
}
