// The game's post-process effect stack: effects added under handles (a running counter) blend in,
// may end by themselves after a duration, and blend out when removed; each keeps the parameter
// layers applied to it. The renderer reads the entries' weights and layers.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

// How an effect enters and leaves: a duration (0 or less: until removed), blend-in and blend-out
// seconds, and the stack's order word.
struct FGloamPostProcessBlendParams {
  FLOAT Duration = 0.f;
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  DWORD Flags = 0;
};
DECLARE_STRUCT(FGloamPostProcessBlendParams)

// One parameter layer of an effect ("ColorCorrection", "Eye", ...) and whether a parameter block
// enables it.
struct FGloamCameraEffectLayer {
  FName LayerName;
  UBOOL bEnabled = FALSE;
  TArray<FLOAT> Values;
};
DECLARE_STRUCT(FGloamCameraEffectLayer)

struct FGloamCameraEffectStackParams {
  TArray<FGloamCameraEffectLayer> Layers;
};
DECLARE_STRUCT(FGloamCameraEffectStackParams)

// A post-process effect as content describes it: its blend times and its layers.
class UGloamPostProcessEffectDesc : public UObject {
  DECLARE_CLASS(UGloamPostProcessEffectDesc, UObject, 0, GloamGame)

public:
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  FGloamCameraEffectStackParams StackParams;
};

class FGloamPostProcessEffectManager {
public:
  enum EState : BYTE { STATE_Active = 0, STATE_BlendingIn = 1, STATE_BlendingOut = 2 };
  struct FEntry {
    INT Handle = -1;
    UObject* Owner = nullptr;
    FGloamPostProcessBlendParams Params;
    EState State = STATE_Active;
    FLOAT Weight = 1.f;
    // Seconds into the current blend, and left of a timed effect.
    FLOAT BlendTime = 0.f;
    FLOAT TimeLeft = 0.f;
    TArray<FGloamCameraEffectLayer> Layers;
    // Lights (the hero's proxy light, blinding flashes): the kind, the parameter words, the named
    // parts it drives and a flag word of its own (bit 0: the third word holds a value).
    BYTE Kind = 0;
    TArray<FLOAT> Words;
    TArray<FName> Parts;
    DWORD EntryFlags = 0;
  };

  // A new entry under the next handle, blending in when it has a blend-in time; the handle goes
  // to _OutHandle too.
  INT AddEffect(INT& _OutHandle, UObject* _Owner, const FGloamPostProcessBlendParams& _Params);
  // A light for the owner: blends in over _Fade, lasts _Duration (0 or less: until removed) and
  // keeps the parameter words; answers its handle.
  INT AddLight(UObject* _Owner, BYTE _Kind, FLOAT _Fade, DWORD _Flags, const FLOAT* _Words, INT _NumWords,
               FLOAT _Duration = 0.f);
  // The entry drives the named part too (once).
  void AddNamedPart(INT _Handle, FName _Part);
  // With a time above 0 the entry (unless already blending out) blends out over it from its
  // current weight, then goes; else it goes at once.
  void RemoveEffect(INT _Handle, FLOAT _BlendOutTime);
  // TRUE when no entry has the handle or its entry is blending out.
  UBOOL IsEffectInactive(INT _Handle) const;
  // The layers the block enables replace those of the same name on the entry (added when new).
  void BuildCameraEffectStack(INT _Handle, const FGloamCameraEffectStackParams& _Params, DWORD _Flags);
  // Blends and durations advance; finished entries go.
  void Tick(FLOAT _DeltaSeconds);

  const FEntry* FindEntry(INT _Handle) const;
  FEntry* FindEntry(INT _Handle) { return FindEntryMutable(_Handle); }
  const TArray<FEntry>& GetEntries() const { return mEntries; }

private:
  FEntry* FindEntryMutable(INT _Handle);
  TArray<FEntry> mEntries;
  INT mNextHandle = 0;
};

// The running game info's effect manager; null without one.
FGloamPostProcessEffectManager* GetPostProcessEffectManager();
