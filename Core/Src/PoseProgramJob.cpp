// The pose-program job: the stack machine that runs recorded pose programs on a worker.
#include "PoseProgramJob.h"

#include "PoseProgram.h"
#include "UnRotator.h"

#include <cstring>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define GLOAM_POSE_SSE 1
#endif

namespace {

// The processor's estimates; results depend on them, so every pose op takes them from here.
inline FLOAT RsqrtEstimate(FLOAT _S) {
#if GLOAM_POSE_SSE
  return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(_S)));
#else
  return 1.f / std::sqrt(_S);
#endif
}

inline FLOAT RcpEstimate(FLOAT _S) {
#if GLOAM_POSE_SSE
  return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(_S)));
#else
  return 1.f / _S;
#endif
}

// One Newton step on the estimate: r' = r + r (0.5 - 0.5 s r^2).
inline FLOAT RsqrtRefined(FLOAT _S) {
  const FLOAT R = RsqrtEstimate(_S);
  // With _S = 4 and an estimate of 0.49 this gives 0.49 + 0.49 * (0.5 - 0.4802), about 0.4997.
  return R + R * (0.5f - 0.5f * _S * R * R);
}

constexpr FQuat IdentityRotation(0.f, 0.f, 0.f, 1.f);
// A mesh-space bone whose weight is at or below this takes A's rotation unchanged, and at or above
// the next constant B's, without blending or normalising.
constexpr FLOAT MeshSpaceLow = 1.0e-5f;
constexpr FLOAT MeshSpaceHigh = 0.99999f;

// Copies the bytes, so the read depends neither on the operand's alignment in memory nor on its
// declared type.
template <class T> inline T ReadOperand(const BYTE* _Operand, INT _Offset) {
  T Value;
  memcpy(&Value, _Operand + _Offset, sizeof(T));
  return Value;
}

// Blends rotation, translation and scale from _A to _B; the rotation takes the shorter way.
inline void LerpTranslationScale(FBoneTransform& _Out, const FBoneTransform& _A, const FBoneTransform& _B, FLOAT _W) {
  // _Out.Rotation is not written here; both callers set it themselves.
  _Out.Translation = _A.Translation + (_B.Translation - _A.Translation) * _W;
  _Out.Scale = _A.Scale + (_B.Scale - _A.Scale) * _W;
}

inline FQuat BlendRotation(const FQuat& _From, const FQuat& _To, FLOAT _W) {
  // A quaternion and its negative are the same rotation. Negating one when the dot product is
  // negative keeps the sum from taking the long way or cancelling out.
  const FQuat A = (_To | _From) >= 0.f ? _From : -_From;
  return PoseNormalize(A * (1.f - _W) + _To * _W);
}

// Has no state besides the context, which holds the pools, stacks and caches and must come fresh
// from Init. The operations do not test stack depth or pool space: they rely on the accounting in
// PoseProgram::Follow, so a program has to be one for which IsComplete holds. Any change in how an
// operation takes or frees buffers must be made there as well.
class FPoseMachine {
 public:
  explicit FPoseMachine(FPoseProgramContext& _Context) : C(_Context) {}

  void Run(const BYTE* _Program, INT _Length) {
    INT Pos = 0;
    while (_Length - Pos >= 2) {
      const BYTE Op = _Program[Pos] & 0x1F;
      // Undoes the packing in PoseProgram::Append. A first byte of 0x42 is opcode 2 with 4 bytes
      // of padding, so its operand starts 6 bytes after Pos.
      const INT Padding = (_Program[Pos] >> 5) * 2;
      const INT OperandLength = _Program[Pos + 1];
      const INT OperandPos = Pos + 2 + Padding;
      // Five bits can hold values beyond the table. Such an opcode ends the program, and the
      // result is still taken from the stack.
      if (Op >= POSEOP_End) break;
      (this->*Operations[Op])(OperandLength ? _Program + OperandPos : nullptr);
      Pos = OperandPos + OperandLength;
    }
    const FPoseProgramContext::FStackEntry Result = PopPose();
    // Just the required bones are written; the other entries of the output keep what they held.
    for (INT i = 0; i < C.mNumRequiredBones; ++i) {
      const BYTE B = C.mRequiredBones[i];
      C.mOutputPose[B] = Result.mPose[B];
    }
    Release(Result);
    // Popping is tied to the flag, because a program recorded without a root leaves that stack
    // empty.
    if (C.mDeliverRoot) {
      FBoneTransform* Root = PopRoot();
      *C.mOutputRoot = *Root;
      ReleaseSlot(Root);
    }
  }

 private:
  FPoseProgramContext& C;

  // ---- pools ----
  FBoneTransform* AcquireBuffer() {
    // Takes the first free buffer and gives null when all eight are in use. Callers write to the
    // result at once, so the recorder's peak count has to keep programs within the pool.
    for (INT i = 0; i < 8; ++i) {
      if (!C.mBufferInUse[i]) {
        C.mBufferInUse[i] = 1;
        return C.mBuffers[i];
      }
    }
    return nullptr;
  }
  void ReleaseBuffer(const FBoneTransform* _Pose) {
    for (INT i = 0; i < 8; ++i) {
      // Matches by address range. A pose outside the pool, such as the reference pose, matches no
      // buffer and changes nothing.
      if (_Pose >= C.mBuffers[i] && _Pose < C.mBuffers[i] + POSE_MAX_BONES) C.mBufferInUse[i] = 0;
    }
  }
  FBoneTransform* AcquireSlot() {
    for (INT i = 0; i < 8; ++i) {
      if (!C.mRootSlotInUse[i]) {
        C.mRootSlotInUse[i] = 1;
        return C.mRootSlots[i];
      }
    }
    return nullptr;
  }
  void ReleaseSlot(const FBoneTransform* _Slot) {
    for (INT i = 0; i < 8; ++i) {
      if (_Slot == C.mRootSlots[i]) C.mRootSlotInUse[i] = 0;
    }
  }

  // ---- stacks ----
  void PushPose(FBoneTransform* _Pose, BYTE _Borrowed) { C.mPoseStack[C.mPoseDepth++] = {_Pose, _Borrowed}; }
  // Returned by value, since the next push overwrites the entry.
  FPoseProgramContext::FStackEntry PopPose() { return C.mPoseStack[--C.mPoseDepth]; }
  FPoseProgramContext::FStackEntry& TopPose() { return C.mPoseStack[C.mPoseDepth - 1]; }
  void Release(const FPoseProgramContext::FStackEntry& _Entry) {
    // Borrowed poses belong to the caller or to the cache, so dropping them from the stack must
    // not free a buffer.
    if (!_Entry.mBorrowed) ReleaseBuffer(_Entry.mPose);
  }
  void PushRoot(FBoneTransform* _Slot) { C.mRootStack[C.mRootDepth++] = _Slot; }
  FBoneTransform* PopRoot() { return C.mRootStack[--C.mRootDepth]; }
  FBoneTransform* TopRoot() { return C.mRootStack[C.mRootDepth - 1]; }

  FBoneTransform* CopyRequired(const FBoneTransform* _From) {
    FBoneTransform* To = AcquireBuffer();
    // The remaining bones of the new buffer keep whatever an earlier operation left there.
    for (INT i = 0; i < C.mNumRequiredBones; ++i) To[C.mRequiredBones[i]] = _From[C.mRequiredBones[i]];
    return To;
  }

  // The top pose as a buffer of the program's own, copied when it was borrowed.
  FBoneTransform* MakeTopOwned() {
    FPoseProgramContext::FStackEntry& Top = TopPose();
    if (Top.mBorrowed) {
      Top.mPose = CopyRequired(Top.mPose);
      Top.mBorrowed = 0;
    }
    return Top.mPose;
  }

  // Takes a key from a cache: the pose and whether this was its last use (a missing key reports
  // no pose and a last use).
  static FBoneTransform* PoseCacheTake(FPoseProgramContext::FCacheEntry* _Cache, INT& _Count, uint64 _Key,
                                   UBOOL& _bLastUse) {
    for (INT i = 0; i < _Count; ++i) {
      if (_Cache[i].mKey != _Key) continue;
      // Read before the removal below, which may overwrite this entry with the last one. Entries
      // are found by key, so their order does not matter.
      FBoneTransform* Pose = _Cache[i].mPose;
      if (--_Cache[i].mUses == 0) {
        _Cache[i] = _Cache[_Count - 1];
        --_Count;
        _bLastUse = TRUE;
      } else {
        _bLastUse = FALSE;
      }
      return Pose;
    }
    _bLastUse = TRUE;
    return nullptr;
  }

  BYTE FlipAxisOf(INT _Bone) const {
    const BYTE Flip = C.mMirrorTable[_Bone].mFlipAxis;
    return Flip == MIRRORAXIS_Default ? C.mDefaultFlipAxis : Flip;
  }

  // ---- operations (one per opcode, called with the operand's address) ----
  void PoseOpPushRefPose(const BYTE*) {
    // The cast only fits the stack's type. The borrowed mark makes the operations that add onto a
    // pose copy it first.
    PushPose(const_cast<FBoneTransform*>(C.mRefPose), 1);
  }

  void PoseOpPushPose(const BYTE* _Operand) {
    PushPose(ReadOperand<FBoneTransform*>(_Operand, 0), 1);
  }

  // Opens a weighted sum: Scale by 0.25, Accumulate by 0.75, then Normalize. Until that last step
  // the rotations are not of unit length.
  void PoseOpScale(const BYTE* _Operand) {
    const INT NumRequired = C.mNumRequiredBones;
    const BYTE* Required = C.mRequiredBones;
    const FLOAT W = ReadOperand<FLOAT>(_Operand, 0);
    const FPoseProgramContext::FStackEntry A = PopPose();
    FBoneTransform* S = AcquireBuffer();
    for (INT i = 0; i < NumRequired; ++i) {
      const BYTE B = Required[i];
      S[B].Rotation = A.mPose[B].Rotation * W;
      S[B].Translation = A.mPose[B].Translation * W;
      S[B].Scale = A.mPose[B].Scale * W;
    }
    PushPose(S, 0);
    // The source is read throughout the loop, so its buffer goes back only now.
    Release(A);
  }

  void PoseOpAccumulate(const BYTE* _Operand) {
    const INT NumRequired = C.mNumRequiredBones;
    const BYTE* Required = C.mRequiredBones;
    const FLOAT W = ReadOperand<FLOAT>(_Operand, 0);
    const FPoseProgramContext::FStackEntry A = PopPose();
    // Written without a copy; the recorder checks that this entry owns its buffer.
    FBoneTransform* Dest = TopPose().mPose;
    for (INT i = 0; i < NumRequired; ++i) {
      const BYTE B = Required[i];
      const FQuat D = A.mPose[B].Rotation * W;
      Dest[B].Translation += A.mPose[B].Translation * W;
      Dest[B].Scale += A.mPose[B].Scale * W;
      // Adds the contribution with the sign that lies on the sum's side, so two nearly equal
      // rotations stored with opposite signs do not cancel.
      Dest[B].Rotation = (Dest[B].Rotation | D) >= 0.f ? Dest[B].Rotation + D : Dest[B].Rotation - D;
    }
    Release(A);
  }

  void PoseOpAddScaled(const BYTE* _Operand) {
    const INT NumRequired = C.mNumRequiredBones;
    const BYTE* Required = C.mRequiredBones;
    const FLOAT W = ReadOperand<FLOAT>(_Operand, 0);
    const FPoseProgramContext::FStackEntry A = PopPose();
    // Must come after the pop, since it works on whatever entry is then on top.
    FBoneTransform* Dest = MakeTopOwned();
    for (INT i = 0; i < NumRequired; ++i) {
      const BYTE B = Required[i];
      const FBoneTransform& Additive = A.mPose[B];
      Dest[B].Translation += Additive.Translation * W;
      // The weight acts on the difference from 1: an additive scale of 1.5 at weight 0.5
      // multiplies by 1.25, and weight 0 changes nothing.
      Dest[B].Scale *= (Additive.Scale - 1.f) * W + 1.f;
      // The identity is given the sign of the additive rotation's W, so the blend from it takes
      // the shorter way.
      const FQuat Identity(0.f, 0.f, 0.f, Additive.Rotation.W >= 0.f ? 1.f : -1.f);
      const FQuat R = PoseNormalize(Identity * (1.f - W) + Additive.Rotation * W);
      Dest[B].Rotation = R * Dest[B].Rotation;
    }
    Release(A);
  }

  void PoseOpAdd(const BYTE*) {
    const INT NumRequired = C.mNumRequiredBones;
    const BYTE* Required = C.mRequiredBones;
    const FPoseProgramContext::FStackEntry A = PopPose();
    FBoneTransform* Dest = MakeTopOwned();
    for (INT i = 0; i < NumRequired; ++i) {
      const BYTE B = Required[i];
      const FBoneTransform& Additive = A.mPose[B];
      // A unit quaternion with W of 1 or -1 has no vector part and turns nothing, so the product
      // is skipped.
      if (Additive.Rotation.W * Additive.Rotation.W < 1.f) Dest[B].Rotation = Additive.Rotation * Dest[B].Rotation;
      Dest[B].Translation += Additive.Translation;
      Dest[B].Scale *= Additive.Scale;
    }
    Release(A);
  }

  void PoseOpNormalize(const BYTE*) {
    const INT NumRequired = C.mNumRequiredBones;
    const BYTE* Required = C.mRequiredBones;
    // Changes the pose in place, which is why the recorder insists on an owned entry here.
    FBoneTransform* Pose = TopPose().mPose;
    for (INT i = 0; i < NumRequired; ++i) Pose[Required[i]].Rotation = PoseNormalize(Pose[Required[i]].Rotation);
  }

  void PoseOpCacheStore(const BYTE* _Operand) {
    const uint64 Key = ReadOperand<uint64>(_Operand, 0);
    const BYTE Uses = _Operand[8];
    const FPoseProgramContext::FStackEntry P = PopPose();
    // An owned buffer passes to the cache as it is. It is then pushed as borrowed, so consuming it
    // from the stack does not free what later fetches need.
    FBoneTransform* Buffer = P.mBorrowed ? CopyRequired(P.mPose) : P.mPose;
    C.mPoseCache[C.mPoseCacheCount++] = {Key, Buffer, Uses};
    PushPose(Buffer, 1);
  }

  void PoseOpCacheFetch(const BYTE* _Operand) {
    UBOOL bLastUse;
    FBoneTransform* Pose =
        PoseCacheTake(C.mPoseCache, C.mPoseCacheCount, ReadOperand<uint64>(_Operand, 0), bLastUse);
    // On the last use the cache has dropped its entry, so the stack takes over the buffer and
    // whoever pops it frees it.
    PushPose(Pose, bLastUse ? 0 : 1);
  }

  void PoseOpExport(const BYTE* _Operand) {
    FBoneTransform* Dest = ReadOperand<FBoneTransform*>(_Operand, 0);
    const int32 Count = ReadOperand<int32>(_Operand, 8);
    // Copies the first Count bones by index, whether required or not; in a pool buffer only the
    // required ones are sure to have been computed. The pose stays on the stack.
    memcpy(Dest, TopPose().mPose, sizeof(FBoneTransform) * Count);
  }

  void RootOpPush(const BYTE* _Operand) {
    FBoneTransform* Slot = AcquireSlot();
    *Slot = *ReadOperand<const FBoneTransform*>(_Operand, 0);
    PushRoot(Slot);
  }

  void RootOpBlend(const BYTE* _Operand) {
    const FLOAT W = ReadOperand<FLOAT>(_Operand, 0);
    FBoneTransform* T = PopRoot();
    FBoneTransform* U = PopRoot();
    // Both inputs are still being read, so the result takes a third slot, which the recorder
    // counts as the peak.
    FBoneTransform* R = AcquireSlot();
    LerpTranslationScale(*R, *U, *T, W);
    R->Rotation = BlendRotation(U->Rotation, T->Rotation, W);
    ReleaseSlot(T);
    ReleaseSlot(U);
    PushRoot(R);
  }

  void RootOpScale(const BYTE* _Operand) {
    const FLOAT W = ReadOperand<FLOAT>(_Operand, 0);
    FBoneTransform* Top = TopRoot();
    Top->Rotation = Top->Rotation * W;
    Top->Translation *= W;
    Top->Scale *= W;
  }

  // The roles are the reverse of PoseOpAccumulate: here the top atom is the sum and the one below
  // it is weighted and dropped. With T on top of U the result is T + U * W.
  void RootOpAccumulate(const BYTE* _Operand) {
    const FLOAT W = ReadOperand<FLOAT>(_Operand, 0);
    FBoneTransform* T = PopRoot();
    FBoneTransform* U = PopRoot();
    T->Translation += U->Translation * W;
    T->Scale += U->Scale * W;
    const FQuat D = U->Rotation * W;
    T->Rotation = (T->Rotation | D) >= 0.f ? T->Rotation + D : T->Rotation - D;
    ReleaseSlot(U);
    PushRoot(T);
  }

  void RootOpScaleRotation(const BYTE* _Operand) {
    FBoneTransform* Top = TopRoot();
    // Goes from no rotation towards the current one, so a weight of 0.5 halves the angle.
    // Translation and scale are untouched.
    Top->Rotation = PoseNormalize(SlerpQuat(IdentityRotation, Top->Rotation, ReadOperand<FLOAT>(_Operand, 0)));
  }

  void RootOpNormalize(const BYTE*) {
    TopRoot()->Rotation = PoseNormalize(TopRoot()->Rotation);
  }

  void RootOpMirror(const BYTE*) {
    FBoneTransform* Top = TopRoot();
    // The root atom follows the table entry of bone 0.
    const FMirrorTableEntry& Entry = C.mMirrorTable[0];
    FMatrix M = FQuatRotationTranslationMatrix(Top->Rotation, Top->Translation);
    if (!Entry.mNoMirror) MirrorMatrix(M, C.mMirrorAxis, FlipAxisOf(0));
    // Only translation and rotation are taken back from the matrix; the atom's scale stays as it
    // was.
    Top->Translation = M.GetOrigin();
    Top->Rotation = M.Rotator().Quaternion();
  }

  void RootOpPop(const BYTE*) {
    ReleaseSlot(PopRoot());
  }

  void RootOpCacheStore(const BYTE* _Operand) {
    FBoneTransform* Slot = AcquireSlot();
    *Slot = *TopRoot();
    C.mRootCache[C.mRootCacheCount++] = {ReadOperand<uint64>(_Operand, 0), Slot, _Operand[8]};
  }

  void RootOpCacheFetch(const BYTE* _Operand) {
    UBOOL bLastUse;
    FBoneTransform* Slot =
        PoseCacheTake(C.mRootCache, C.mRootCacheCount, ReadOperand<uint64>(_Operand, 0), bLastUse);
    // While further fetches are due, the cached slot must stay unchanged, so the stack gets a
    // copy.
    if (!bLastUse) {
      FBoneTransform* Copy = AcquireSlot();
      *Copy = *Slot;
      Slot = Copy;
    }
    PushRoot(Slot);
  }

  // From pose A (below) to pose B (top) by per-bone weights; mesh-space bones blend their
  // rotations in component space.
  void PoseOpBlendPerBone(const BYTE* _Operand) {
    const FLOAT* BoneWeights = ReadOperand<const FLOAT*>(_Operand, 0);
    const BYTE* MeshSpace = ReadOperand<const BYTE*>(_Operand, 8);
    const FLOAT W = ReadOperand<FLOAT>(_Operand, 16);
    const INT NumMeshSpace = _Operand[21];
    const FPoseProgramContext::FStackEntry EntryB = PopPose();
    const FPoseProgramContext::FStackEntry EntryA = PopPose();
    const FBoneTransform* A = EntryA.mPose;
    const FBoneTransform* B = EntryB.mPose;
    FBoneTransform* S = AcquireBuffer();
    FBoneTransform* X = nullptr;
    FBoneTransform* Y = nullptr;
    FBoneTransform* Z = nullptr;
    // X and Y hold A and B in component space, and Z the blended rotations there. The alignment
    // argument is in bits, so 128 means 16 bytes.
    if (NumMeshSpace != 0) {
      const size_t Bytes = sizeof(FBoneTransform) * C.mNumBones;
      X = (FBoneTransform*)__builtin_alloca_with_align(Bytes, 128);
      Y = (FBoneTransform*)__builtin_alloca_with_align(Bytes, 128);
      Z = (FBoneTransform*)__builtin_alloca_with_align(Bytes, 128);
    }
    // Both bone lists are walked together, so the mesh-space list must follow the order of the
    // required one. With required bones 0, 1, 2, 5 and mesh-space bones 0, 1, 5, bone 2 is blended
    // locally and Next waits for 5.
    INT Next = 0;
    for (INT i = 0; i < C.mNumRequiredBones; ++i) {
      const BYTE Bone = C.mRequiredBones[i];
      // The bone's own weight times the operation's: 0.5 and 0.5 blend a quarter of the way to B.
      const FLOAT O = BoneWeights[Bone] * W;
      LerpTranslationScale(S[Bone], A[Bone], B[Bone], O);
      if (Next < NumMeshSpace && MeshSpace[Next] == Bone) {
        ++Next;
        const BYTE Parent = C.mParents[Bone];
        if (Bone != 0) {
          // Reads the parent's entry, so a mesh-space bone's parent must be in the mesh-space list
          // too and come before it.
          X[Bone] = PoseCompose(X[Parent], A[Bone]);
          Y[Bone] = PoseCompose(Y[Parent], B[Bone]);
        } else {
          X[0] = A[0];
          Y[0] = B[0];
        }
        if (O <= MeshSpaceLow) {
          Z[Bone].Rotation = X[Bone].Rotation;
        } else if (O >= MeshSpaceHigh) {
          Z[Bone].Rotation = Y[Bone].Rotation;
        } else {
          const FQuat XR = X[Bone].Rotation * (1.f - O);
          const FQuat YR = Y[Bone].Rotation * O;
          Z[Bone].Rotation = PoseNormalize(XR + ((YR | XR) >= 0.f ? YR : -YR));
        }
        const FQuat ParentRotation = Bone != 0 ? Z[Parent].Rotation : IdentityRotation;
        // Turns the blended component rotation back into a local one. About a common axis, a
        // parent at 30 degrees and a bone at 50 leave 20.
        S[Bone].Rotation = ParentRotation.Inverse() * Z[Bone].Rotation;
      } else {
        S[Bone].Rotation = BlendRotation(A[Bone].Rotation, B[Bone].Rotation, O);
      }
    }
    PushPose(S, 0);
    Release(EntryB);
    Release(EntryA);
  }

  typedef void (FPoseMachine::*FOperation)(const BYTE*);
  // Indexed directly by opcode in Run, so the entries must stay in the order of EPoseOp, and a new
  // opcode needs its entry at the same position.
  static const FOperation Operations[POSEOP_End];

  void ComposeUp(FBoneTransform* _C, const FBoneTransform* _Q, BYTE _Bone) {
    // The parent's component transform must already be in _C, so callers go through the bones with
    // parents first. Bone 0 has no parent to apply.
    _C[_Bone] = _Bone == 0 ? _Q[0] : PoseCompose(_C[C.mParents[_Bone]], _Q[_Bone]);
  }

  // Works in three passes: local to component space, mirroring and swapping there, then back to
  // local. Comp and D are held together with the source pose, which is the peak of two extra
  // buffers the recorder counts.
  void PoseOpMirror(const BYTE*) {
    const FPoseProgramContext::FStackEntry EntryQ = PopPose();
    const FBoneTransform* Q = EntryQ.mPose;
    FBoneTransform* Comp = AcquireBuffer();
    for (INT i = 0; i < C.mNumRequiredBones; ++i) ComposeUp(Comp, Q, C.mRequiredBones[i]);

    // Marks both bones of a swapped pair. If bone 4 has source 7, both are exchanged at 4, and
    // without the mark bone 7 would exchange them back.
    BYTE Done[POSE_MAX_BONES] = {};
    for (INT i = 0; i < C.mNumRequiredBones; ++i) {
      const BYTE Bone = C.mRequiredBones[i];
      if (Done[Bone]) continue;
      const FMirrorTableEntry& Entry = C.mMirrorTable[Bone];
      // These bones are left for the last pass, when their parents' mirrored transforms are final.
      if (Entry.mFlipAxis == MIRRORAXIS_None) continue;
      const BYTE Flip = FlipAxisOf(Bone);
      // A differing source must be a required bone as well, because Comp is filled for those
      // alone.
      const INT Source = Entry.mSourceIndex;
      if (Source == Bone) {
        if (!Entry.mNoMirror) Comp[Bone] = MirrorBoneTransform(Comp[Bone], C.mMirrorAxis, Flip);
        Done[Bone] = 1;
      } else {
        FBoneTransform Mine = Comp[Bone];
        FBoneTransform Theirs = Comp[Source];
        if (!Entry.mNoMirror) {
          // Mine ends up in the source bone's place, so it is flipped by that bone's axis, while
          // Theirs uses this bone's.
          Mine = MirrorBoneTransform(Mine, C.mMirrorAxis, FlipAxisOf(Source));
          Theirs = MirrorBoneTransform(Theirs, C.mMirrorAxis, Flip);
        }
        Comp[Bone] = Theirs;
        Comp[Source] = Mine;
        Done[Bone] = 1;
        Done[Source] = 1;
      }
    }

    FBoneTransform* D = AcquireBuffer();
    for (INT i = 0; i < C.mNumRequiredBones; ++i) {
      const BYTE Bone = C.mRequiredBones[i];
      if (C.mMirrorTable[Bone].mFlipAxis == MIRRORAXIS_None) {
        // Keeps its local transform; its component transform follows its mirrored parent.
        ComposeUp(Comp, Q, Bone);
        D[Bone] = Q[Bone];
      } else {
        // The inverse of the parent's component transform brings the bone back to local space. The
        // parent's entry is final by now, because parents come first.
        D[Bone] = Bone == 0 ? Comp[0] : PoseCompose(PoseInverse(Comp[C.mParents[Bone]]), Comp[Bone]);
        D[Bone].Rotation = PoseNormalize(D[Bone].Rotation);
      }
    }
    ReleaseBuffer(Comp);
    PushPose(D, 0);
    Release(EntryQ);
  }
};

// By opcode.
const FPoseMachine::FOperation FPoseMachine::Operations[POSEOP_End] = {
    &FPoseMachine::PoseOpPushRefPose,   &FPoseMachine::PoseOpPushPose,      &FPoseMachine::PoseOpScale,
    &FPoseMachine::PoseOpAccumulate,    &FPoseMachine::PoseOpAddScaled,     &FPoseMachine::PoseOpBlendPerBone,
    &FPoseMachine::PoseOpAdd,           &FPoseMachine::PoseOpNormalize,     &FPoseMachine::PoseOpMirror,
    &FPoseMachine::PoseOpCacheStore,    &FPoseMachine::PoseOpCacheFetch,    &FPoseMachine::PoseOpExport,
    &FPoseMachine::RootOpPush,          &FPoseMachine::RootOpBlend,         &FPoseMachine::RootOpScale,
    &FPoseMachine::RootOpAccumulate,    &FPoseMachine::RootOpScaleRotation, &FPoseMachine::RootOpNormalize,
    &FPoseMachine::RootOpMirror,        &FPoseMachine::RootOpPop,           &FPoseMachine::RootOpCacheStore,
    &FPoseMachine::RootOpCacheFetch,
};

}  // namespace

FQuat PoseNormalize(const FQuat& _Q) {
  const FLOAT S = _Q.SizeSquared();
  // A squared length below 1.0e-8, meaning a length under 0.0001, has no usable direction and
  // gives the identity. NaN fails the comparison and ends there too.
  if (S >= 1.0e-8f) return _Q * RsqrtRefined(S);
  return IdentityRotation;
}

// _A is the parent and _B the child in its space. An unrotated parent at (10, 0, 0) with scale 2
// puts a child at (1, 0, 0) at (12, 0, 0), and the scales multiply.
FBoneTransform PoseCompose(const FBoneTransform& _A, const FBoneTransform& _B) {
  return FBoneTransform(_A.Rotation * _B.Rotation, _A.Translation + _A.Rotation.RotateVector(_B.Translation * _A.Scale),
                        _A.Scale * _B.Scale);
}

FBoneTransform PoseInverse(const FBoneTransform& _P) {
  // Written as a negated test so that a NaN scale is caught along with zero; both give a default
  // transform.
  if (!(Abs(_P.Scale) > 0.f)) return FBoneTransform();
  const FQuat Conj = _P.Rotation.Inverse();
  // An estimate without a refining step, so composing a pose with its inverse gives the identity
  // only approximately.
  const FLOAT R = RcpEstimate(_P.Scale);
  return FBoneTransform(Conj, -Conj.RotateVector(_P.Translation * R), R);
}

// Negating a column reflects the transform, and negating a row restores its handedness so that it
// is a rotation again. For the identity matrix, mirror X and flip Y give the diagonal (-1, -1, 1),
// half a turn about Z. An axis value other than X, Y or Z skips its step.
void MirrorMatrix(FMatrix& _M, BYTE _MirrorAxis, BYTE _FlipAxis) {
  auto Index = [](BYTE Axis) {
    return Axis == MIRRORAXIS_X ? 0 : Axis == MIRRORAXIS_Y ? 1 : Axis == MIRRORAXIS_Z ? 2 : -1;
  };
  const INT Column = Index(_MirrorAxis);
  if (Column >= 0) {
    // Four rows, so that the translation in the last one is mirrored too; the flip below leaves it
    // alone.
    for (INT Row = 0; Row < 4; ++Row) _M.M[Row][Column] = -_M.M[Row][Column];
  }
  const INT Row = Index(_FlipAxis);
  if (Row >= 0) {
    for (INT Col = 0; Col < 3; ++Col) _M.M[Row][Col] = -_M.M[Row][Col];
  }
}

FBoneTransform MirrorBoneTransform(const FBoneTransform& _T, BYTE _MirrorAxis, BYTE _FlipAxis) {
  FMatrix M = _T.ToMatrix();
  MirrorMatrix(M, _MirrorAxis, _FlipAxis);
  FQuat Q(0.f, 0.f, 0.f, 1.f);
  // Despite its name, this stays set only when all nine elements are nearly zero, as with a
  // collapsed transform. Q then remains the identity; a true identity matrix goes through the
  // trace method.
  UBOOL bIdentity = TRUE;
  for (INT i = 0; i < 3 && bIdentity; ++i) {
    for (INT j = 0; j < 3; ++j) {
      if (Abs(M.M[i][j]) >= 1.0e-4f) {
        bIdentity = FALSE;
        break;
      }
    }
  }
  if (!bIdentity) {
    // The trace method; the inverse square roots are estimates with one Newton step.
    auto InvSqrt = [](FLOAT S) {
      const FLOAT R = RsqrtEstimate(S);
      return 0.5f * R * (3.f - S * R * R);
    };
    const FLOAT Trace = M.M[0][0] + M.M[1][1] + M.M[2][2];
    if (Trace > 0.f) {
      // For the identity matrix the trace is 3, InvS is about 0.5, and W comes out as 0.5 / 0.5 =
      // 1.
      const FLOAT InvS = InvSqrt(Trace + 1.f);
      const FLOAT S = 0.5f * InvS;
      Q = FQuat((M.M[1][2] - M.M[2][1]) * S, (M.M[2][0] - M.M[0][2]) * S, (M.M[0][1] - M.M[1][0]) * S, 0.5f / InvS);
    } else {
      INT I = 0;
      // Picks the largest diagonal element, which keeps the square root's argument well away from
      // zero. For the diagonal (-1, -1, 1) that is I = 2: the argument is 4 and Parts[2] becomes
      // about 1, half a turn about Z.
      if (M.M[1][1] > M.M[0][0]) I = 1;
      if (M.M[2][2] > M.M[I][I]) I = 2;
      static const INT NextIndex[3] = {1, 2, 0};
      const INT J = NextIndex[I];
      const INT K = NextIndex[J];
      const FLOAT InvS = InvSqrt(M.M[I][I] - M.M[J][J] - M.M[K][K] + 1.f);
      FLOAT Parts[4];
      Parts[I] = 0.5f / InvS;
      const FLOAT S = 0.5f * InvS;
      Parts[3] = (M.M[J][K] - M.M[K][J]) * S;
      Parts[J] = (M.M[I][J] + M.M[J][I]) * S;
      Parts[K] = (M.M[I][K] + M.M[K][I]) * S;
      Q = FQuat(Parts[0], Parts[1], Parts[2], Parts[3]);
    }
  }
  // The result has scale 1, whatever the scale of _T.
  return FBoneTransform(PoseNormalize(Q), M.GetOrigin(), 1.f);
}

// The scratch block holds the eight root slots first and the eight pose buffers after them. The
// context only points into it and into the descriptor's arrays, so all of these must outlive the
// run.
void FPoseProgramContext::Init(const FJobDesc& _Desc, void* _Scratch) {
  BYTE* Scratch = static_cast<BYTE*>(_Scratch);
  for (INT i = 0; i < 8; ++i) {
    mRootSlots[i] = reinterpret_cast<FBoneTransform*>(Scratch + i * POSE_JOB_ROOT_SLOT_BYTES);
    mBuffers[i] = reinterpret_cast<FBoneTransform*>(Scratch + 8 * POSE_JOB_ROOT_SLOT_BYTES + i * POSE_JOB_BUFFER_BYTES);
    mBufferInUse[i] = 0;
    mRootSlotInUse[i] = 0;
  }
  mPoseCacheCount = 0;
  mPoseDepth = 0;
  mRootCacheCount = 0;
  mRootDepth = 0;
  mRequiredBones = static_cast<const BYTE*>(_Desc.mInputs[1].mData);
  mRefPose = static_cast<const FBoneTransform*>(_Desc.mInputs[2].mData);
  mParents = static_cast<const BYTE*>(_Desc.mInputs[3].mData);
  mMirrorTable = static_cast<const FMirrorTableEntry*>(_Desc.mInputs[4].mData);
  mOutputPose = static_cast<FBoneTransform*>(_Desc.mOutputs[0].mData);
  mOutputRoot = static_cast<FBoneTransform*>(_Desc.mOutputs[1].mData);
  // The counts travel in 8 bits, so 256 bones arrive as 0: the tables' sizes tell them apart.
  mNumBones = (INT)(_Desc.mScalars[1] & 0xFF);
  mNumRequiredBones = (INT)(_Desc.mScalars[2] & 0xFF);
  // The parent table has one byte per bone, so its size is the bone count. A count that is really
  // 0 has a different size and stays 0.
  if (mNumBones == 0 && _Desc.mInputs[3].mSize == POSE_MAX_BONES) mNumBones = POSE_MAX_BONES;
  if (mNumRequiredBones == 0 && _Desc.mInputs[1].mSize == POSE_MAX_BONES) mNumRequiredBones = POSE_MAX_BONES;
  // The mirror axis is in the second byte and the default flip axis in the lowest, as
  // SetupPoseProgramJob packs them.
  mMirrorAxis = (BYTE)(_Desc.mScalars[3] >> 8);
  mDefaultFlipAxis = (BYTE)_Desc.mScalars[3];
  mDeliverRoot = _Desc.mScalars[4] != 0;
}

// Expects a context straight from Init; leftover stack or cache entries from an earlier run would
// be taken for this program's own.
void RunPoseProgram(FPoseProgramContext& _Context, const BYTE* _Program, INT _Length) {
  FPoseMachine(_Context).Run(_Program, _Length);
}

void ExecutePoseProgramJob(const FJobDesc& _Desc, void* _Scratch) {
  FPoseProgramContext Context;
  Context.Init(_Desc, _Scratch);
  // The descriptor carries the length in 16 bits, matching the recorder, which keeps its length as
  // a WORD.
  RunPoseProgram(Context, static_cast<const BYTE*>(_Desc.mInputs[0].mData), (INT)(_Desc.mScalars[0] & 0xFFFF));
}

namespace {
class FPoseProgramJob : public FJob {
 public:
  using FJob::FJob;
  void Execute() override { ExecutePoseProgramJob(mDesc, mScratch); }
};
}  // namespace

void RunPoseProgramJob(FJobDesc* _Desc) { RunJobEntry<FPoseProgramJob>(_Desc); }

void SetupPoseProgramJob(FJobDesc& _Desc, const BYTE* _Program, INT _Length, const BYTE* _RequiredBones,
                         INT _NumRequiredBones, const FBoneTransform* _RefPose, const BYTE* _Parents,
                         const FMirrorTableEntry* _MirrorTable, INT _NumBones, BYTE _MirrorAxis,
                         BYTE _DefaultFlipAxis, FBoneTransform* _OutPose, FBoneTransform* _OutRoot) {
  // Clears whatever an earlier use left in the descriptor. From here it gets addresses, not
  // copies, so the program, the tables and the outputs must stay valid until the job has finished.
  // The positions of inputs, scalars and outputs are the ones FPoseProgramContext::Init reads.
  _Desc = FJobDesc();
  _Desc.mEntry = &RunPoseProgramJob;
  _Desc.mScratchSize = POSE_JOB_SCRATCH_SIZE;
  _Desc.mNumInputs = 5;
  _Desc.mInputs[0] = {const_cast<BYTE*>(_Program), _Length};
  _Desc.mInputs[1] = {const_cast<BYTE*>(_RequiredBones), _NumRequiredBones};
  _Desc.mInputs[2] = {const_cast<FBoneTransform*>(_RefPose), (int32)(sizeof(FBoneTransform) * _NumBones)};
  _Desc.mInputs[3] = {const_cast<BYTE*>(_Parents), _NumBones};
  _Desc.mInputs[4] = {const_cast<FMirrorTableEntry*>(_MirrorTable), (int32)(sizeof(FMirrorTableEntry) * _NumBones)};
  _Desc.mNumScalars = 5;
  _Desc.mScalars[0] = (uint64)_Length & 0xFFFF;
  _Desc.mScalars[1] = (uint64)_NumBones & 0xFF;
  _Desc.mScalars[2] = (uint64)_NumRequiredBones & 0xFF;
  _Desc.mScalars[3] = ((uint64)_MirrorAxis << 8) | _DefaultFlipAxis;
  // Makes the machine pop a root atom at the end, so _OutRoot may be given only for a program that
  // leaves one, as IsComplete(TRUE) tests.
  _Desc.mScalars[4] = _OutRoot ? 1 : 0;
  _Desc.mNumOutputs = _OutRoot ? 2 : 1;
  _Desc.mOutputs[0] = {_OutPose, (int32)(sizeof(FBoneTransform) * _NumBones)};
  if (_OutRoot) _Desc.mOutputs[1] = {_OutRoot, (int32)sizeof(FBoneTransform)};
}
