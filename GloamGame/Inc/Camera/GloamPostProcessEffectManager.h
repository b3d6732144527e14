// The game's post-process effect stack: effects added under handles (a running counter) blend in,
// may end by themselves after a duration, and blend out when removed; each keeps the parameter
// layers applied to it. The renderer reads the entries' weights and layers.
#pragma once

#include "UnArray.h"
#include "UnCamera.h"
#include "UnName.h"
#include "UnString.h"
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
  // Bit 0: an effect made from it is active.
  enum : DWORD { EFFECTDESC_InUse = 0x1 };
  NOT_REFLECTED DWORD EffectFlags = 0;
};

// The effect kinds whose layers the manager keeps, one list each, in this order.
enum EGloamCameraEffectKind : INT {
  CAMEFFECT_Blind,
  CAMEFFECT_ColorCorrection,
  CAMEFFECT_Cloak,
  CAMEFFECT_CloakChase,
  CAMEFFECT_CloakDamage,
  CAMEFFECT_DOF,
  CAMEFFECT_DOFSimple,
  CAMEFFECT_Lens,
  CAMEFFECT_Eye,
  CAMEFFECT_EyeFadeDistance,
  CAMEFFECT_MotionBlur,
  CAMEFFECT_MotionBlurFake,
  CAMEFFECT_Radialblur,
  CAMEFFECT_Wind,
  CAMEFFECT_Fog,
  CAMEFFECT_ProxyLight,
  CAMEFFECT_Pan,
  CAMEFFECT_Bloom,
  CAMEFFECT_Count,
};
// The layer name ("Blind", "ColorCorrection", ...) and the parameter words of a kind (0 for
// CloakDamage, whose parameters are a record).
const TCHAR* GetCameraEffectLayerName(INT _Kind);
INT GetCameraEffectParameterWords(INT _Kind);
// The kind of a layer name; INDEX_NONE for none.
INT FindCameraEffectKind(FName _LayerName);

// The cloak damage's parameters: they hold two lists, so copies are deep.
struct FGloamCloakDamageParams {
  DWORD Flags = 0;
  DWORD Values[5] = {0, 0, 0, 0, 0};
  DWORD BitFlags = 0;
  TArray<FLOAT> ListA;
  TArray<FLOAT> ListB;
  DWORD Trailing = 0;
};

// One layer of an effect kind's list: the owning entry's handle, the effect's parameters (enable
// flag included) and the caller's layer value.
struct FGloamCameraEffectLayerRecord {
  INT Handle = -1;
  TArray<DWORD> Parameters;
  FGloamCloakDamageParams CloakDamage;
  QWORD LayerValue = 0;
};

// The effect blocks of a camera settings asset (the dash's and others'), in their order. Each
// block's first word holds its enable flag (bit 0; any bit for DOF); the whole block is the
// layer's parameters.
struct FGloamCameraEffectSettings {
  DWORD Cloak[19] = {};
  DWORD CloakChase[5] = {};
  FGloamCloakDamageParams CloakDamage;
  DWORD Eye[8] = {};
  DWORD EyeFadeDistance[8] = {};
  DWORD Blind[4] = {};
  DWORD Wind[6] = {};
  DWORD Fog[33] = {};
  DWORD ColorCorrection[31] = {};
  DWORD DOF[20] = {};
  DWORD DOFSimple[8] = {};
  DWORD Lens[6] = {};
  DWORD MotionBlur[8] = {};
  DWORD MotionBlurFake[15] = {};
  DWORD Radialblur[18] = {};
  DWORD ProxyLight[5] = {};
  DWORD Pan[56] = {};
  DWORD Bloom[9] = {};

  // The block of a kind (null for CloakDamage) and whether it is enabled.
  const DWORD* GetBlock(INT _Kind) const;
  UBOOL IsEnabled(INT _Kind) const;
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
    // The layer lists' view of the entry: the name of its last layer, its priority (the blend
    // parameters' order word), its layer count and whether the debug toggles let it show.
    FString Name;
    INT Priority = 0;
    INT LayerCount = 0;
    UBOOL bVisible = TRUE;
    // What its owner stores as enabled (the cloak its effect-visible bit); 1 at first.
    INT Enabled = 1;
    // The engine's post-process values it blends in (a post-process volume's), when it has them.
    UBOOL bHasPostProcess = FALSE;
    FPostProcessSettings PostProcess;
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
  // The entry's priority (its order word) changes, and its layers take their places by it in
  // their lists; nothing for a handle it does not hold.
  void SetEffectPriority(INT _Handle, INT _Priority);
  // The entry takes the engine's post-process values; nothing for a handle it does not hold.
  void SetEffectPostProcessSettings(INT _Handle, const FPostProcessSettings& _Settings);
  // Stores the value as the entry's enabled value; answers the entry's owner, null for a handle it
  // does not hold.
  UObject* SetEffectEnabled(INT _Handle, INT _Value);
  // The layers the block enables replace those of the same name on the entry (added when new).
  void BuildCameraEffectStack(INT _Handle, const FGloamCameraEffectStackParams& _Params, DWORD _Flags);
  // The settings' blocks (only the enabled ones when asked) as layers of the entry, in the
  // lists' fixed order, each with the layer value 0.
  void BuildCameraEffectStack(INT _Handle, const FGloamCameraEffectSettings& _Settings, UBOOL _bOnlyEnabled);
  // Inserts one layer into the kind's list before the first layer whose live owner's priority is
  // at least the entry's (so the newest of equal priorities comes first); layers of entries that
  // are gone are passed over. Answers the entry's name, or null (nothing inserted) when the handle
  // names no entry or the parameters do not fit the kind.
  const TCHAR* InsertCameraEffectLayer(INT _Handle, INT _Kind, const DWORD* _Parameters, INT _NumWords,
                                       QWORD _LayerValue, const TCHAR* _LayerName);
  const TCHAR* InsertCloakDamageLayer(INT _Handle, const FGloamCloakDamageParams& _Parameters, QWORD _LayerValue);
  const TArray<FGloamCameraEffectLayerRecord>& GetLayerList(INT _Kind) const { return mLayerLists[_Kind]; }
  // The parameters of the entry's layer of the kind, to write at once: the lists move as layers
  // come and go, so callers look it up each time instead of keeping it. Null when there is none.
  TArray<DWORD>* FindLayerParameters(INT _Kind, INT _Handle);
  // Blends and durations advance; finished entries go, and so do their layers.
  void Tick(FLOAT _DeltaSeconds);

  const FEntry* FindEntry(INT _Handle) const;
  FEntry* FindEntry(INT _Handle) { return FindEntryMutable(_Handle); }
  const TArray<FEntry>& GetEntries() const { return mEntries; }

private:
  FEntry* FindEntryMutable(INT _Handle);
  INT FindInsertionIndex(INT _Kind, INT _Priority) const;
  const TCHAR* FinishInsertion(FEntry& _Entry, const TCHAR* _LayerName);
  TArray<FGloamCameraEffectLayerRecord> mLayerLists[CAMEFFECT_Count];
  TArray<FEntry> mEntries;
  // Handles start at 1: smart objects keep theirs in int properties whose 0 means none.
  INT mNextHandle = 1;
};

// The running game info's effect manager; null without one.
FGloamPostProcessEffectManager* GetPostProcessEffectManager();

// A blinding effect (a smart object's approach): added with the blend parameters, whose four words
// then become its "Blind" layer, which names the entry. Answers the handle, also in _OutHandle.
INT AddBlindEffect(FGloamPostProcessEffectManager& _Manager, INT& _OutHandle, UObject* _Owner, const FGloamPostProcessBlendParams& _Params);

// The single-layer inserters other code calls: the 8-word one (DOFSimple, Eye, EyeFadeDistance,
// MotionBlur), the 5-word one (CloakChase, ProxyLight) and the colour correction's.
const TCHAR* CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, INT _Handle, const DWORD (&_Parameters)[8],
                                          QWORD _LayerValue, INT _Kind);
const TCHAR* CameraEffectStackAddCloakChaseLayer(FGloamPostProcessEffectManager& _Manager, INT _Handle,
                                                 const DWORD (&_Parameters)[5], QWORD _LayerValue, INT _Kind);
const TCHAR* CameraEffectStackAddColorCorrectionLayer(FGloamPostProcessEffectManager& _Manager, INT _Handle,
                                                      const DWORD (&_Parameters)[31], QWORD _LayerValue);
// The fog and wind parameters of an entry, its "Fog" and "Wind" layers: written into the entry's
// layer of the kind when it has one, else inserted. The fog block goes as it is; the wind's layer
// is its flags, a weight of 1, the mask that lets its vector blend, and the three wind values.
const TCHAR* CameraEffectStackSetFogParameters(FGloamPostProcessEffectManager& _Manager, INT _Handle,
                                               const DWORD (&_Parameters)[33]);
const TCHAR* CameraEffectStackSetWindParameters(FGloamPostProcessEffectManager& _Manager, INT _Handle, DWORD _Flags,
                                                const FLOAT (&_Wind)[3]);
