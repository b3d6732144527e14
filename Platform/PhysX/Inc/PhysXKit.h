// The rigid-body physics kit the engine's physics runs on: foundation, physics object, materials,
// scenes, actors and shapes, the simulation filter (shader and callback), contact reports and the
// asynchronous step (simulate, then fetchResults). Bodies, shapes, broad phase, contacts and the
// solver are Bullet's; this layer gives them the shape the engine's integration calls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

using PxU32 = std::uint32_t;
using PxReal = float;

struct PxVec3 {
  float x = 0.f, y = 0.f, z = 0.f;
  PxVec3() = default;
  PxVec3(float X, float Y, float Z) : x(X), y(Y), z(Z) {}
  PxVec3 operator+(const PxVec3& V) const { return {x + V.x, y + V.y, z + V.z}; }
  PxVec3 operator-(const PxVec3& V) const { return {x - V.x, y - V.y, z - V.z}; }
  PxVec3 operator*(float S) const { return {x * S, y * S, z * S}; }
  PxVec3 operator-() const { return {-x, -y, -z}; }
  float dot(const PxVec3& V) const { return x * V.x + y * V.y + z * V.z; }
  float magnitudeSquared() const { return dot(*this); }
  float magnitude() const;
};

struct PxQuat {
  float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
  PxQuat() = default;
  PxQuat(float X, float Y, float Z, float W) : x(X), y(Y), z(Z), w(W) {}
  // Rotation by Angle radians about the unit Axis.
  PxQuat(float Angle, const PxVec3& Axis);
  PxQuat operator*(const PxQuat& Q) const;
  PxQuat getConjugate() const { return {-x, -y, -z, w}; }
  PxQuat getNormalized() const;
  PxVec3 rotate(const PxVec3& V) const;
};
// Spherical interpolation from A to B by T, along the shorter arc.
PxQuat PxSlerp(float T, const PxQuat& A, const PxQuat& B);

struct PxTransform {
  PxQuat q;
  PxVec3 p;
  PxTransform() = default;
  explicit PxTransform(const PxVec3& P) : p(P) {}
  PxTransform(const PxVec3& P, const PxQuat& Q) : q(Q), p(P) {}
};

inline constexpr PxU32 PX_PHYSICS_VERSION = (3u << 24) | (2u << 16) | (4u << 8);

// -- Foundation ---------------------------------------------------------------------------------
class PxAllocatorCallback {
public:
  virtual ~PxAllocatorCallback() = default;
  virtual void* allocate(size_t Size, const char* TypeName, const char* File, int Line) = 0;
  virtual void deallocate(void* Ptr) = 0;
};

class PxErrorCallback {
public:
  virtual ~PxErrorCallback() = default;
  virtual void reportError(int Code, const char* Message, const char* File, int Line) = 0;
};

class PxFoundation {
public:
  PxAllocatorCallback& getAllocatorCallback() const { return *Allocator; }
  PxErrorCallback& getErrorCallback() const { return *Errors; }
  void release();

private:
  friend PxFoundation* PxCreateFoundation(PxU32, PxAllocatorCallback&, PxErrorCallback&);
  PxAllocatorCallback* Allocator = nullptr;
  PxErrorCallback* Errors = nullptr;
};
// Null when the version is not this kit's or a foundation already exists.
PxFoundation* PxCreateFoundation(PxU32 Version, PxAllocatorCallback& Allocator, PxErrorCallback& Errors);

struct PxTolerancesScale {
  float length = 1.f, mass = 1000.f, speed = 10.f;
};

class PxProfileZoneManager;

// -- Materials, filter data, shapes -------------------------------------------------------------
enum class PxCombineMode : int { eAVERAGE = 0, eMIN = 1, eMULTIPLY = 2, eMAX = 3 };

class PxMaterial {
public:
  float StaticFriction = 0.f, DynamicFriction = 0.f, Restitution = 0.f;
  PxCombineMode FrictionCombine = PxCombineMode::eAVERAGE, RestitutionCombine = PxCombineMode::eAVERAGE;
  void* userData = nullptr;
  void release();
};

struct PxFilterData {
  PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

using PxFilterFlags = PxU32;
inline constexpr PxFilterFlags PxFilterFlag_eDEFAULT = 0;
inline constexpr PxFilterFlags PxFilterFlag_eKILL = 1;
inline constexpr PxFilterFlags PxFilterFlag_eSUPPRESS = 2;
inline constexpr PxFilterFlags PxFilterFlag_eCALLBACK = 4;

using PxPairFlags = PxU32;
inline constexpr PxPairFlags PxPairFlag_eRESOLVE_CONTACTS = 0x1;
inline constexpr PxPairFlags PxPairFlag_eMODIFY_CONTACTS = 0x2;
inline constexpr PxPairFlags PxPairFlag_eNOTIFY_TOUCH_FOUND = 0x4;
inline constexpr PxPairFlags PxPairFlag_eNOTIFY_TOUCH_PERSISTS = 0x8;
inline constexpr PxPairFlags PxPairFlag_eNOTIFY_TOUCH_LOST = 0x10;
inline constexpr PxPairFlags PxPairFlag_eNOTIFY_THRESHOLD_FORCE_FOUND = 0x20;
inline constexpr PxPairFlags PxPairFlag_eNOTIFY_THRESHOLD_FORCE_PERSISTS = 0x40;
inline constexpr PxPairFlags PxPairFlag_eNOTIFY_CONTACT_POINTS = 0x100;
inline constexpr PxPairFlags PxPairFlag_eSWEPT_INTEGRATION_LINEAR = 0x200;

enum class PxGeometryType : int { eSPHERE, eBOX, eCAPSULE, eTRIANGLEMESH };
struct PxGeometry {
  PxGeometryType Type = PxGeometryType::eBOX;
  PxVec3 HalfExtents;  // boxes
  float Radius = 0.f;  // spheres, capsules
  float HalfHeight = 0.f;  // capsules, along x
  static PxGeometry Box(const PxVec3& HalfExtents);
  static PxGeometry Sphere(float Radius);
  // Triangles (three indices each) over points (three floats each); static actors only. The data
  // is copied when the shape is made.
  const float* Points = nullptr;
  PxU32 NumPoints = 0;
  const PxU32* Indices = nullptr;
  PxU32 NumTriangles = 0;
  static PxGeometry Capsule(float Radius, float HalfHeight);
  static PxGeometry TriangleMesh(const float* Points, PxU32 NumPoints, const PxU32* Indices, PxU32 NumTriangles);
};

class PxRigidActor;
class PxShape {
public:
  PxRigidActor* getActor() const { return Actor; }
  const PxGeometry& getGeometry() const { return Geometry; }
  PxTransform getLocalPose() const { return LocalPose; }
  void setSimulationFilterData(const PxFilterData& Data) { FilterData = Data; }
  // Swept bounds: the broad phase sees the shape over its whole step (continuous collision).
  void setSweptBounds(bool bOn);
  bool hasSweptBounds() const { return bSweptBounds; }
  PxFilterData getSimulationFilterData() const { return FilterData; }
  // One material per shape here, whatever the face.
  PxMaterial* getMaterialFromInternalFaceIndex(PxU32 /*FaceIndex*/) const { return Material; }
  void* userData = nullptr;

private:
  friend class PxRigidActor;
  PxRigidActor* Actor = nullptr;
  PxGeometry Geometry;
  PxTransform LocalPose;
  PxFilterData FilterData;
  PxMaterial* Material = nullptr;
  bool bSweptBounds = false;
};

// -- Actors -------------------------------------------------------------------------------------
class PxScene;
struct PxActorBody;
class PxD6Joint;
class PxPhysics;
PxD6Joint* PxD6JointCreate(PxPhysics& Physics, PxRigidActor* Actor0, const PxTransform& LocalFrame0,
                           PxRigidActor* Actor1, const PxTransform& LocalFrame1);

enum class PxActorType : int { eRIGID_STATIC, eRIGID_DYNAMIC };
using PxRigidDynamicFlags = PxU32;
// How a force is given: over the next step, as an impulse, or straight as a velocity change
// (linear and angular alike, whatever the mass and inertia).
enum class PxForceMode : int { eFORCE, eIMPULSE, eVELOCITY_CHANGE, eACCELERATION };
inline constexpr PxRigidDynamicFlags PxRigidDynamicFlag_eKINEMATIC = 1;

class PxRigidActor {
public:
  virtual ~PxRigidActor();
  PxActorType getType() const { return Type; }
  PxScene* getScene() const { return Scene; }
  PxTransform getGlobalPose() const;
  void setGlobalPose(const PxTransform& Pose);
  // Shapes are attached before the actor joins a scene.
  PxShape* createShape(const PxGeometry& Geometry, PxMaterial& Material, const PxTransform& LocalPose = {});
  PxU32 getNbShapes() const;
  PxShape* getShape(PxU32 Index) const;
  // Removes it from its scene and frees it.
  void release();
  void* userData = nullptr;

protected:
  explicit PxRigidActor(PxActorType InType, const PxTransform& Pose);
  friend class PxScene;
  friend class PxPhysics;
  friend struct PxSceneImpl;
  friend struct PxRigidBodyExt;
  friend class PxShape;
  friend class PxD6Joint;
  friend PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
  PxActorType Type;
  PxScene* Scene = nullptr;
  PxActorBody* Body = nullptr;
};

class PxRigidStatic : public PxRigidActor {
public:
  explicit PxRigidStatic(const PxTransform& Pose) : PxRigidActor(PxActorType::eRIGID_STATIC, Pose) {}
};

class PxRigidDynamic : public PxRigidActor {
public:
  explicit PxRigidDynamic(const PxTransform& Pose) : PxRigidActor(PxActorType::eRIGID_DYNAMIC, Pose) {}
  void setMass(float Mass);
  float getMass() const;
  void setLinearVelocity(const PxVec3& V);
  PxVec3 getLinearVelocity() const;
  PxVec3 getAngularVelocity() const;
  void setAngularVelocity(const PxVec3& V);
  // Nothing on a kinematic body.
  void addForce(const PxVec3& Force, PxForceMode Mode = PxForceMode::eFORCE, bool bWake = true);
  void addTorque(const PxVec3& Torque, PxForceMode Mode = PxForceMode::eFORCE, bool bWake = true);
  void wakeUp();
  // Asleep until something wakes it.
  void putToSleep();
  void setRigidDynamicFlag(PxRigidDynamicFlags Flag, bool bValue);
  PxRigidDynamicFlags getRigidDynamicFlags() const { return DynamicFlags; }
  // Where a kinematic body is at the end of the next simulation step.
  void setKinematicTarget(const PxTransform& Target);
  bool isSleeping() const;

private:
  PxRigidDynamicFlags DynamicFlags = 0;
};

struct PxRigidBodyExt {
  // The body's velocity at a world position (zero for a static actor).
  static PxVec3 getVelocityAtPos(const PxRigidActor& Body, const PxVec3& Position);
  // A force at a world position, acting over the next simulation step (nothing on a static or
  // kinematic actor).
  static void addForceAtPos(PxRigidActor& Body, const PxVec3& Force, const PxVec3& Position,
                            PxForceMode Mode = PxForceMode::eFORCE, bool bWake = true);
};

// -- Tasks and the dispatcher -------------------------------------------------------------------
class PxCpuDispatcher;
class PxTaskManager;

class PxBaseTask {
public:
  virtual ~PxBaseTask() = default;
  virtual void run() = 0;
  virtual const char* getName() const = 0;
  // Called once it has run; the default does nothing.
  virtual void release() {}
  void addReference();
  // At zero references the task is queued on the dispatcher (run in place in single-threaded mode).
  void removeReference();
  void setContinuation(PxTaskManager& Manager, PxBaseTask* Continuation);
  int getReference() const;

private:
  PxTaskManager* Manager = nullptr;
  std::atomic<int> RefCount{0};
};
using PxLightCpuTask = PxBaseTask;

// A worker pool of NumThreads threads; 0 runs every task in place (tests).
PxCpuDispatcher* PxDefaultCpuDispatcherCreate(PxU32 NumThreads, PxU32* AffinityMasks = nullptr);
void PxDefaultCpuDispatcherRelease(PxCpuDispatcher* Dispatcher);

// -- Simulation callbacks -----------------------------------------------------------------------
using PxSimulationFilterShader = PxFilterFlags (*)(PxU32 Attributes0, PxFilterData Data0, PxU32 Attributes1,
                                                   PxFilterData Data1, PxPairFlags& PairFlags,
                                                   const void* ConstantBlock, PxU32 ConstantBlockSize);

class PxSimulationFilterCallback {
public:
  virtual ~PxSimulationFilterCallback() = default;
  virtual PxFilterFlags pairFound(PxU32 PairID, PxU32 Attributes0, PxFilterData Data0, const PxRigidActor* Actor0,
                                  const PxShape* Shape0, PxU32 Attributes1, PxFilterData Data1,
                                  const PxRigidActor* Actor1, const PxShape* Shape1, PxPairFlags& PairFlags) = 0;
  virtual void pairLost(PxU32 PairID, PxU32 Attributes0, PxFilterData Data0, PxU32 Attributes1, PxFilterData Data1,
                        bool bObjectRemoved) = 0;
  virtual bool statusChange(PxU32& PairID, PxPairFlags& PairFlags, PxFilterFlags& FilterFlags) = 0;
};

// One contact point as extraction hands it out (48 bytes).
struct PxContactPairPoint {
  PxVec3 position;
  float separation = 0.f;
  PxVec3 normal;  // from shape 1 towards shape 0
  PxU32 internalFaceIndex0 = 0;
  PxVec3 impulse;
  PxU32 internalFaceIndex1 = 0;
};
static_assert(sizeof(PxContactPairPoint) == 48);

inline constexpr PxU32 PxContactPairHeaderFlag_eDELETED_ACTOR_0 = 1;
inline constexpr PxU32 PxContactPairHeaderFlag_eDELETED_ACTOR_1 = 2;
struct PxContactPairHeader {
  PxRigidActor* actors[2] = {nullptr, nullptr};
  PxU32 flags = 0;
};

class PxContactPair {
public:
  PxShape* shapes[2] = {nullptr, nullptr};
  PxU32 contactCount = 0;
  PxPairFlags events = 0;
  bool bHasImpulses = false;
  // Copies at most Capacity points; returns how many were written.
  PxU32 extractContacts(PxContactPairPoint* Buffer, PxU32 Capacity) const;
  const PxContactPairPoint* Points = nullptr;
};

class PxSimulationEventCallback {
public:
  virtual ~PxSimulationEventCallback() = default;
  virtual void onContact(const PxContactPairHeader& Header, const PxContactPair* Pairs, PxU32 NbPairs) = 0;
  virtual void onWake(PxRigidActor** /*Actors*/, PxU32 /*Count*/) {}
  virtual void onSleep(PxRigidActor** /*Actors*/, PxU32 /*Count*/) {}
};

// One contact of a pair the filter asked to modify (48 bytes): normal at 0, point at 16,
// separation at 28, the two internal face indices at 32.
struct PxModifiableContact {
  PxVec3 normal;  // from shape 1 towards shape 0
  PxU32 Reserved0 = 0;
  PxVec3 point;
  float separation = 0.f;
  PxU32 internalFaceIndex0 = 0;
  PxU32 internalFaceIndex1 = 0;
  PxU32 Reserved1[2] = {0, 0};
};
static_assert(sizeof(PxModifiableContact) == 48);
static_assert(offsetof(PxModifiableContact, point) == 16 && offsetof(PxModifiableContact, separation) == 28 &&
              offsetof(PxModifiableContact, internalFaceIndex0) == 32);

class PxContactSet {
public:
  PxU32 size() const { return Count; }
  PxVec3 getNormal(PxU32 i) const { return Contacts[i].normal; }
  void setNormal(PxU32 i, const PxVec3& N) { Contacts[i].normal = N; }
  PxVec3 getPoint(PxU32 i) const { return Contacts[i].point; }
  PxReal getSeparation(PxU32 i) const { return Contacts[i].separation; }
  void setSeparation(PxU32 i, PxReal S) { Contacts[i].separation = S; }
  PxModifiableContact* Contacts = nullptr;
  PxU32 Count = 0;
};

struct PxContactModifyPair {
  const PxRigidActor* actor[2] = {nullptr, nullptr};
  const PxShape* shape[2] = {nullptr, nullptr};
  PxContactSet contacts;
};

// Called during the step, after contacts are found and before they are solved, with the pairs
// whose filter flags ask for modification; what it writes is what the solver resolves.
class PxContactModifyCallback {
public:
  virtual ~PxContactModifyCallback() = default;
  virtual void onContactModify(PxContactModifyPair* Pairs, PxU32 Count) = 0;
};

// -- Scene --------------------------------------------------------------------------------------
struct PxSceneDesc {
  PxVec3 gravity;
  PxSimulationEventCallback* simulationEventCallback = nullptr;
  PxContactModifyCallback* contactModifyCallback = nullptr;
  const void* filterShaderData = nullptr;
  PxU32 filterShaderDataSize = 0;
  PxSimulationFilterShader filterShader = nullptr;
  PxSimulationFilterCallback* filterCallback = nullptr;
  int broadPhaseType = 0;
  float meshContactMargin = 0.f;
  float contactCorrelationDistance = 0.f;
  float bounceThresholdVelocity = 0.f;
  PxU32 flags = 0;
  PxCpuDispatcher* cpuDispatcher = nullptr;
  void* userData = nullptr;
  int staticStructure = 0, dynamicStructure = 0;
  PxU32 dynamicTreeRebuildRateHint = 100;
  PxU32 solverBatchSize = 32;
  float sweptIntegrationLinearSpeedFactor = 2.f, sweptIntegrationAngularSpeedFactor = 2.f;
  PxU32 nbContactDataBlocks = 0, maxNbContactDataBlocks = 65536;
  PxU32 contactReportStreamBufferSize = 8192;
  bool isValid() const { return filterShader && cpuDispatcher; }
};

struct PxSceneImpl;
class PxScene {
public:
  ~PxScene();
  void addActor(PxRigidActor& Actor);
  void removeActor(PxRigidActor& Actor);
  // Starts one step of Dt seconds on the dispatcher; Completion, when given, gets a reference
  // that the step drops when it is done.
  void simulate(float Dt, PxBaseTask* Completion = nullptr, void* Scratch = nullptr, PxU32 ScratchSize = 0,
                bool bControlSimulation = true);
  // Waits for the step (when Block), then reports its contacts on the calling thread.
  bool fetchResults(bool bBlock = true);
  PxTaskManager* getTaskManager() const;
  PxSimulationEventCallback* getSimulationEventCallback() const;
  PxVec3 getGravity() const;
  void release();
  void* userData = nullptr;

private:
  friend class PxPhysics;
  friend class PxRigidActor;
  friend class PxRigidDynamic;
  friend class PxD6Joint;
  friend PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
  explicit PxScene(const PxSceneDesc& Desc);
  // Takes the actor out of the world and back in (Bullet settles a body's kind when it joins).
  void rejoin(PxRigidActor& Actor);
  PxSceneImpl* Impl = nullptr;
};

class PxPhysics {
public:
  PxScene* createScene(const PxSceneDesc& Desc);
  PxMaterial* createMaterial(float StaticFriction, float DynamicFriction, float Restitution);
  PxRigidDynamic* createRigidDynamic(const PxTransform& Pose);
  PxRigidStatic* createRigidStatic(const PxTransform& Pose);
  const PxTolerancesScale& getTolerancesScale() const { return Scale; }
  void release();

private:
  friend PxPhysics* PxCreatePhysics(PxU32, PxFoundation&, const PxTolerancesScale&, bool, PxProfileZoneManager*);
  PxTolerancesScale Scale;
};
// Null when the version is not this kit's.
PxPhysics* PxCreatePhysics(PxU32 Version, PxFoundation& Foundation, const PxTolerancesScale& Scale,
                           bool bTrackOutstandingAllocations = false, PxProfileZoneManager* ProfileZones = nullptr);
void PxRegisterArticulations(PxPhysics& Physics);
void PxRegisterHeightFields(PxPhysics& Physics);
bool PxInitExtensions(PxPhysics& Physics);
void PxCloseExtensions();

// -- Joints -------------------------------------------------------------------------------------
// A six-axis joint between two actors of one scene: each axis locked, limited or free, limits
// with springs, and drives (linear on X, Y, Z; slerp on the orientation) pulling the second frame
// towards the drive position relative to the first. Bullet's generic six-axis spring constraint.
enum class PxD6Axis : int { eX, eY, eZ, eTWIST, eSWING1, eSWING2 };
enum class PxD6Motion : int { eLOCKED, eLIMITED, eFREE };
enum class PxD6Drive : int { eX, eY, eZ, eSLERP };
struct PxD6JointDrive {
  float stiffness = 0.f, damping = 0.f, forceLimit = 3.402823466e+38f;
  bool isAcceleration = false;
};

struct PxD6JointImpl;
class PxD6Joint {
public:
  void setMotion(PxD6Axis Axis, PxD6Motion Motion);
  PxD6Motion getMotion(PxD6Axis Axis) const;
  void setLinearLimit(float Extent);
  // Half-angles of the cone about Y and Z, radians.
  void setSwingLimit(float YAngle, float ZAngle);
  void setTwistLimit(float Lower, float Upper);
  void setDrive(PxD6Drive Kind, const PxD6JointDrive& Drive);
  void setDrivePosition(const PxTransform& Pose);
  PxRigidActor* getActor(int Index) const;
  // Leaves the scene and frees it. An actor that leaves its scene first takes the joint out.
  void release();

private:
  friend PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
  friend struct PxSceneImpl;
  friend class PxScene;
  PxD6JointImpl* Impl = nullptr;
};
// Null unless both actors are in one scene; a null Actor0 is the world, LocalFrame0 then being a
// world frame. Every axis starts locked, as the kit's joints do.
PxD6Joint* PxD6JointCreate(PxPhysics& Physics, PxRigidActor* Actor0, const PxTransform& LocalFrame0,
                           PxRigidActor* Actor1, const PxTransform& LocalFrame1);

// -- Synchronisation ----------------------------------------------------------------------------
struct PxSyncImpl;
class PxSync {
public:
  PxSync();
  ~PxSync();
  PxSync(const PxSync&) = delete;
  PxSync& operator=(const PxSync&) = delete;
  void set();
  void reset();
  void wait();

private:
  PxSyncImpl* Impl;
};
