/*
 * Collects debug lines, points, triangles, sprites and texts in named groups and draws them over a
 * world's view. Draw calls write to the current pending group, or straight to the batcher when no
 * group is current. UpdateRenderGroups merges the pending groups by name into the live ones, which
 * Tick ages and each new scene proxy copies. The free functions at the end create, tick, release
 * and draw the one component a world holds; UpdateDebugGameComponent has to run first, as the
 * others do nothing until the component exists.
 */
#include "GloamDebugGameComponent.h"

#include "UnCanvas.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamDebugGameComponent) {
  // The two indexes point into different lists: this one into the live groups, mCurrentRenderGroup
  // into the pending ones.
  PROPERTY(mSoloRenderGroup);
  PROPERTY(mCurrentRenderGroup, CPF_Transient);
}

namespace {

// Ages the records that have a life time; one that drops below zero goes (list order is not kept).
template <class T> void TickRecords(TArray<T>& _Records, FLOAT _DeltaSeconds) {
  // The index moves on only when a record is kept, because a removal puts the last record into
  // this slot and that one has not been aged yet. With steps of 0.03, a life time of 0.05 goes to
  // 0.02 and then to -0.01, and the record is removed. A record that starts out negative is never
  // aged and stays.
  for (INT Index = 0; Index < _Records.Num();) {
    T& Record = _Records[Index];
    if (Record.RemainingLifeTime >= 0.f) {
      Record.RemainingLifeTime -= _DeltaSeconds;
      if (Record.RemainingLifeTime < 0.f) {
        // The test avoids moving the last record onto itself.
        if (Index != _Records.Num() - 1) _Records[Index] = std::move(_Records.Last());
        _Records.Pop(FALSE);
        continue;
      }
    }
    ++Index;
  }
}

template <class T> void AppendRecords(TArray<T>& _To, const TArray<T>& _From) {
  for (const T& Record : _From) _To.AddItem(Record);
}

template <class T> void MarkDepthPriorities(FPrimitiveViewRelevance& _Relevance, const TArray<T>& _Records) {
  for (const T& Record : _Records) _Relevance.SetDPG(Record.DepthPriority, TRUE);
}

}  // namespace

// Clears only the records; the name, parent and life times stay, so the group can be filled again.
void FDebugRenderGroup::EmptyRecords() {
  Texts.Empty();
  Lines.Empty();
  Points.Empty();
  Triangles.Empty();
  Sprites.Empty();
}

// Makes the named group the target of the draw calls that follow. A pending group of that name is
// reused with its old parent and life time, and _LifeTime is then ignored.
void UGloamDebugGameComponent::BeginRenderGroup(FName _Name, FLOAT _LifeTime) {
  for (INT Index = 0; Index < mPendingRenderGroups.Num(); ++Index) {
    if (mPendingRenderGroups[Index].Name == _Name) {
      mCurrentRenderGroup = Index;
      return;
    }
  }
  FDebugRenderGroup Group;
  Group.Name = _Name;
  // Remembers the group to return to when this one ends.
  Group.Parent = mCurrentRenderGroup;
  Group.LifeTime = _LifeTime;
  Group.RemainingTime = _LifeTime;
  mCurrentRenderGroup = mPendingRenderGroups.AddItem(std::move(Group));
}

// Ends a group without removing it: its records wait in the pending list for UpdateRenderGroups.
// An unknown name changes nothing.
void UGloamDebugGameComponent::EndRenderGroup(FName _Name) {
  const INT Last = mPendingRenderGroups.Num() - 1;
  if (Last < 0) return;
  if (mPendingRenderGroups[Last].Name == _Name) {
    mCurrentRenderGroup = mPendingRenderGroups[Last].Parent;
    return;
  }
  for (INT Index = Last - 1; Index >= 0; --Index) {
    if (mPendingRenderGroups[Index].Name != _Name) continue;
    // Links the following group past the ended one. With default 0, A 1 and B 2 whose parent is 1,
    // ending A gives B the parent 0, so ending B later returns to the default group.
    mPendingRenderGroups[Index + 1].Parent = mPendingRenderGroups[Index].Parent;
    if (mCurrentRenderGroup == Index) mCurrentRenderGroup = mPendingRenderGroups[Index].Parent;
    return;
  }
}

void UGloamDebugGameComponent::ResetRenderGroups() {
  // With no current group, a newly made default group gets the parent -1. Its negative life time
  // exempts it from the expiry in UpdateRenderGroups.
  mCurrentRenderGroup = -1;
  BeginRenderGroup(FName(DefaultGroupName()), -1.f);
}

void UGloamDebugGameComponent::UpdateRenderGroups(FLOAT _DeltaSeconds) {
  for (const FDebugRenderGroup& Pending : mPendingRenderGroups) {
    FDebugRenderGroup* Live = nullptr;
    for (FDebugRenderGroup& Group : mRenderGroups) {
      if (Group.Name == Pending.Name) {
        Live = &Group;
        break;
      }
    }
    if (!Live) {
      // A group becomes live only once it has something to show. Later merges add records but
      // leave the live group's own life time as it was.
      if (Pending.HasRecords()) mRenderGroups.AddItem(Pending);
      continue;
    }
    for (const FDebugRenderText& Text : Pending.Texts) {
      FDebugRenderText* Same = nullptr;
      // Key -1 marks a text without identity, which is appended. Any other key replaces the live
      // text with the same key, so a text sent with key 7 on each update stays a single entry with
      // a fresh life time.
      if (Text.Key != -1) {
        for (FDebugRenderText& Existing : Live->Texts) {
          if (Existing.Key == Text.Key) {
            Same = &Existing;
            break;
          }
        }
      }
      if (Same) *Same = Text;
      else Live->Texts.AddItem(Text);
    }
    AppendRecords(Live->Lines, Pending.Lines);
    AppendRecords(Live->Points, Pending.Points);
    AppendRecords(Live->Triangles, Pending.Triangles);
    AppendRecords(Live->Sprites, Pending.Sprites);
  }

  if (mPendingRenderGroups.Num() > 1) {
    // Only slot 0 outlives an update, so a group still open here must be begun again. The current
    // index goes back to 0 because it may point at a removed slot.
    mPendingRenderGroups.Remove(1, mPendingRenderGroups.Num() - 1);
    mCurrentRenderGroup = 0;
  } else if (mPendingRenderGroups.Num() == 0) {
    ResetRenderGroups();
  }
  // The records have been copied to the live group; left here, they would be merged again at the
  // next update.
  mPendingRenderGroups[0].EmptyRecords();

  for (INT Index = 0; Index < mRenderGroups.Num();) {
    FDebugRenderGroup& Group = mRenderGroups[Index];
    // The countdown runs only while the group is empty and restarts whenever it has records. With
    // a life time of 2 and steps of 0.5, the group goes at the fourth empty update in a row.
    if (Group.LifeTime >= 0.f) {
      if (Group.HasRecords()) {
        Group.RemainingTime = Group.LifeTime;
      } else {
        Group.RemainingTime = Max(Group.RemainingTime - _DeltaSeconds, 0.f);
        if (Group.RemainingTime <= 0.f) {
          mRenderGroups.Remove(Index);
          // The solo index keeps naming the same group when one before it goes.
          if (mSoloRenderGroup == Index) mSoloRenderGroup = -1;
          else if (mSoloRenderGroup > Index) --mSoloRenderGroup;
          // Skips the increment, as the next group has moved into this index.
          continue;
        }
      }
    }
    ++Index;
  }
}

FDebugRenderGroup* UGloamDebugGameComponent::GetCurrentGroup() {
  // The pointer leads into the pending array, so it must not be kept across a BeginRenderGroup,
  // which may grow that array.
  return mPendingRenderGroups.IsValidIndex(mCurrentRenderGroup) ? &mPendingRenderGroups[mCurrentRenderGroup] : nullptr;
}

void UGloamDebugGameComponent::DrawLine(const FVector& _Start, const FVector& _End, const FLinearColor& _Color,
                                        BYTE _DepthPriority, FLOAT _Thickness, FLOAT _LifeTime) {
  FDebugRenderGroup* Group = GetCurrentGroup();
  if (!Group) {
    Batcher.DrawLine(_Start, _End, _Color, _DepthPriority, _Thickness, _LifeTime);
    return;
  }
  FBatchedLine Line;
  Line.Start = _Start;
  Line.End = _End;
  Line.Color = _Color;
  Line.Thickness = _Thickness;
  Line.RemainingLifeTime = _LifeTime;
  Line.DepthPriority = _DepthPriority;
  // The line shows only after UpdateRenderGroups has merged it and a new proxy has copied it.
  Group->Lines.AddItem(Line);
}

void UGloamDebugGameComponent::DrawPoint(const FVector& _Position, const FLinearColor& _Color, FLOAT _PointSize,
                                         BYTE _DepthPriority, FLOAT _LifeTime) {
  FDebugRenderGroup* Group = GetCurrentGroup();
  if (!Group) {
    Batcher.DrawPoint(_Position, _Color, _PointSize, _DepthPriority, _LifeTime);
    return;
  }
  FBatchedPoint Point;
  Point.Position = _Position;
  Point.Color = _Color;
  Point.PointSize = _PointSize;
  Point.RemainingLifeTime = _LifeTime;
  Point.DepthPriority = _DepthPriority;
  Group->Points.AddItem(Point);
}

void UGloamDebugGameComponent::AddText(INT _Key, const FString& _Text, const FVector& _Location,
                                       const FLinearColor& _Color, FLOAT _LifeTime, BYTE _DepthPriority) {
  FDebugRenderGroup* Group = GetCurrentGroup();
  if (!Group) {
    // The key and the depth priority have no place in this call, so they are dropped on the
    // batcher path.
    Batcher.DrawString(_Location, _Text, _Color, _LifeTime);
    return;
  }
  FDebugRenderText Text;
  Text.Key = _Key;
  Text.Text = _Text;
  Text.Location = _Location;
  Text.Color = _Color;
  Text.RemainingLifeTime = _LifeTime;
  Text.DepthPriority = _DepthPriority;
  Group->Texts.AddItem(std::move(Text));
}

void UGloamDebugGameComponent::AddRecords(const FDebugDrawRecorder& _Records) {
  FDebugRenderGroup* Group = GetCurrentGroup();
  if (!Group) {
    Batcher.DrawLines(_Records.GetLines());
    for (const FBatchedPoint& Point : _Records.GetPoints())
      Batcher.DrawPoint(Point.Position, Point.Color, Point.PointSize, Point.DepthPriority, Point.RemainingLifeTime);
    for (const FBatchedTriangle& Triangle : _Records.GetTriangles())
      Batcher.DrawTriangle(Triangle.Vertices[0], Triangle.Vertices[1], Triangle.Vertices[2], Triangle.Color,
                           Triangle.DepthPriority, Triangle.RemainingLifeTime);
    return;
  }
  AppendRecords(Group->Lines, _Records.GetLines());
  AppendRecords(Group->Points, _Records.GetPoints());
  AppendRecords(Group->Triangles, _Records.GetTriangles());
  AppendRecords(Group->Sprites, _Records.GetSprites());
  for (const FDebugString& String : _Records.GetStrings()) {
    // Recorded strings carry no key, so each one is appended rather than replacing another.
    AddText(-1, String.Text, String.Location, String.Color, String.RemainingLifeTime);
  }
}

const FDebugRenderGroup* UGloamDebugGameComponent::FindRenderGroup(FName _Name) const {
  // Searches live groups only: a group just begun is not found until its records are merged. The
  // result is valid until the list next changes.
  for (const FDebugRenderGroup& Group : mRenderGroups) {
    if (Group.Name == _Name) return &Group;
  }
  return nullptr;
}

UBOOL UGloamDebugGameComponent::HasContent() const {
  if (Super::HasContent()) return TRUE;
  for (const FDebugRenderGroup& Group : mRenderGroups) {
    // An empty group still waiting out its life time does not count as content.
    if (Group.HasRecords()) return TRUE;
  }
  return FALSE;
}

void UGloamDebugGameComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // Pending records are not aged, so a life time starts to run only after the merge.
  for (FDebugRenderGroup& Group : mRenderGroups) {
    TickRecords(Group.Texts, _DeltaSeconds);
    TickRecords(Group.Lines, _DeltaSeconds);
    TickRecords(Group.Points, _DeltaSeconds);
    TickRecords(Group.Triangles, _DeltaSeconds);
    TickRecords(Group.Sprites, _DeltaSeconds);
  }
}

FPrimitiveSceneProxy* UGloamDebugGameComponent::CreateSceneProxy() { return new FGloamDebugGameSceneProxy(this); }

FGloamDebugGameSceneProxy::FGloamDebugGameSceneProxy(const UGloamDebugGameComponent* _Component)
    : FLineBatcherSceneProxy(_Component) {
  if (!_Component) return;
  // The proxy draws from its own copy; later changes to the component show only through a new
  // proxy.
  mRenderGroups = _Component->mRenderGroups;
  mSoloRenderGroup = _Component->mSoloRenderGroup;
}

FPrimitiveViewRelevance FGloamDebugGameSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance = FLineBatcherSceneProxy::GetViewRelevance(_View);
  for (INT Index = 0; Index < mRenderGroups.Num(); ++Index) {
    if (!IsGroupDrawn(Index)) continue;
    const FDebugRenderGroup& Group = mRenderGroups[Index];
    MarkDepthPriorities(Relevance, Group.Texts);
    MarkDepthPriorities(Relevance, Group.Lines);
    MarkDepthPriorities(Relevance, Group.Points);
    MarkDepthPriorities(Relevance, Group.Triangles);
    MarkDepthPriorities(Relevance, Group.Sprites);
  }
  return Relevance;
}

void FGloamDebugGameSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                    UINT _DPGIndex, DWORD _Flags) {
  FLineBatcherSceneProxy::DrawDynamicElements(_PDI, _View, _DPGIndex, _Flags);
  if (!_PDI) return;
  for (INT Index = 0; Index < mRenderGroups.Num(); ++Index) {
    if (!IsGroupDrawn(Index)) continue;
    const FDebugRenderGroup& Group = mRenderGroups[Index];
    for (const FBatchedLine& Line : Group.Lines) {
      // Each record is drawn only in the pass of its own depth priority, so running all passes
      // draws it once.
      if (Line.DepthPriority == _DPGIndex) _PDI->DrawLine(Line.Start, Line.End, Line.Color, Line.DepthPriority, Line.Thickness);
    }
    for (const FBatchedPoint& Point : Group.Points) {
      if (Point.DepthPriority == _DPGIndex) _PDI->DrawPoint(Point.Position, Point.Color, Point.PointSize, Point.DepthPriority);
    }
    for (const FBatchedTriangle& Triangle : Group.Triangles) {
      if (Triangle.DepthPriority != _DPGIndex) continue;
      // Draws the outline only: edges 0-1, 1-2 and, through the modulo, 2-0.
      for (INT i = 0; i < 3; ++i)
        _PDI->DrawLine(Triangle.Vertices[i], Triangle.Vertices[(i + 1) % 3], Triangle.Color, Triangle.DepthPriority);
    }
  }
}

DWORD FGloamDebugGameSceneProxy::GetMemoryFootprint() const {
  // The base size is taken off because sizeof(*this) already includes it.
  return FLineBatcherSceneProxy::GetMemoryFootprint() - (DWORD)sizeof(FLineBatcherSceneProxy) + (DWORD)sizeof(*this) +
         (DWORD)(mRenderGroups.Num() * sizeof(FDebugRenderGroup));
}

UGloamDebugGameComponent* GetDebugGameComponent(const UWorld* _World) {
  return _World ? _World->DebugGameComponent : nullptr;
}

void UpdateDebugGameComponent(UWorld* _World) {
  if (!_World || _World->IsCleanedUp()) return;
  // A reference to the world's own pointer, so the assignment below stores the new component in
  // the world.
  UGloamDebugGameComponent*& Component = _World->DebugGameComponent;
  if (!Component) {
    Component = ConstructObject<UGloamDebugGameComponent>(UObject::GetTransientPackage());
    // Held by the world, which the collector does not look into for it.
    Component->AddToRoot();
    // Gives the first draw calls a default group to write to before any update has run.
    Component->ResetRenderGroups();
  }
  if (Component->HasContent()) Component->ConditionalAttach(_World, nullptr, FMatrix::Identity);
}

void TickDebugGameComponent(UWorld* _World, FLOAT _DeltaSeconds, UBOOL _bPaused) {
  UGloamDebugGameComponent* Component = GetDebugGameComponent(_World);
  if (!Component) return;
  Component->Tick(_DeltaSeconds);
  // Merging after the tick keeps new records from being aged in the frame they arrive. While
  // paused they wait in the pending list and no group expires.
  if (!_bPaused) Component->UpdateRenderGroups(_DeltaSeconds);
}

void ReleaseDebugGameComponent(UWorld* _World) {
  UGloamDebugGameComponent* Component = GetDebugGameComponent(_World);
  if (!Component) return;
  // Cleared first, so lookups no longer find the component while it is taken down. Leaving the
  // root set undoes the AddToRoot made at creation and lets the collector free it.
  _World->DebugGameComponent = nullptr;
  Component->ConditionalDetach();
  Component->RemoveFromRoot();
  Component->MarkPendingKill();
}

void DrawDebugGameComponent(const UWorld* _World, FCanvas* _Canvas, const FSceneView& _View) {
  const UGloamDebugGameComponent* Component = GetDebugGameComponent(_World);
  FPrimitiveSceneProxy* Proxy = Component ? Component->GetSceneProxy() : nullptr;
  if (!Proxy || !_Canvas) return;
  const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(&_View);
  if (!Relevance.bDynamicRelevance) return;
  FCanvasPrimitiveDrawInterface PDI(_Canvas, _View);
  // Goes from the background group up to post-process, so later groups are drawn over earlier
  // ones.
  for (UINT Group = SDPG_UnrealEdBackground; Group <= SDPG_PostProcess; ++Group) {
    if (Relevance.GetDPG(Group)) Proxy->DrawDynamicElements(&PDI, &_View, Group);
  }
  // The groups' texts, where their locations land.
  const FGloamDebugGameSceneProxy* GameProxy = static_cast<const FGloamDebugGameSceneProxy*>(Proxy);
  // The cast above relies on CreateSceneProxy making this proxy type. Texts come after all the
  // shapes, whatever their depth priority.
  for (INT Index = 0; Index < GameProxy->mRenderGroups.Num(); ++Index) {
    if (!GameProxy->IsGroupDrawn(Index)) continue;
    for (const FDebugRenderText& Text : GameProxy->mRenderGroups[Index].Texts) {
      FVector2D Screen;
      if (_View.WorldToScreen(Text.Location, Screen)) DrawString(_Canvas, Screen.X, Screen.Y, *Text.Text, nullptr, Text.Color);
    }
  }
}
