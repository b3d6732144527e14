/*
 * Implements a PhysX-style rigid-body interface on top of Bullet. Each actor owns one btRigidBody
 * together with its shapes, and a scene owns the Bullet world that actors and joints are added to.
 * simulate() runs one step on a dispatcher thread, or inline if there is none: pending kinematic
 * targets are applied, Bullet steps, and touching pairs are turned into reports. fetchResults()
 * then takes those reports and passes them to the event callback on the calling thread. Pair
 * filtering and contact modification hook into Bullet through FilterGate, while two flags under
 * the scene's lock keep steps and fetches in turn.
 */
#include "PhysXKit.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// -- Math ---------------------------------------------------------------------------------------
float PxVec3::magnitude() const { return std::sqrt(magnitudeSquared()); }

PxQuat::PxQuat(float Angle, const PxVec3& Axis) {
  const float S = std::sin(Angle * 0.5f);
  x = Axis.x * S;
  y = Axis.y * S;
  z = Axis.z * S;
  w = std::cos(Angle * 0.5f);
}

// Hamilton product: the result rotates by Q first and by this quaternion second, which is the
// order rotate() relies on.
PxQuat PxQuat::operator*(const PxQuat& Q) const {
  return {w * Q.x + Q.w * x + y * Q.z - Q.y * z, w * Q.y + Q.w * y + z * Q.x - Q.z * x,
          w * Q.z + Q.w * z + x * Q.y - Q.x * y, w * Q.w - x * Q.x - y * Q.y - z * Q.z};
}

// A zero-length quaternion has no direction to keep and would divide by zero, so a
// default-constructed one is returned instead.
PxQuat PxQuat::getNormalized() const {
  const float M = std::sqrt(x * x + y * y + z * z + w * w);
  if (M <= 0.f) return {};
  return {x / M, y / M, z / M, w / M};
}

// Computes q * (V, 0) * conjugate(q). This is a pure rotation only for a unit quaternion: one of
// length 2 would also scale V by 4.
PxVec3 PxQuat::rotate(const PxVec3& V) const {
  const PxQuat R = *this * PxQuat(V.x, V.y, V.z, 0.f) * getConjugate();
  return {R.x, R.y, R.z};
}

PxQuat PxSlerp(float T, const PxQuat& A, const PxQuat& B) {
  float Cos = A.x * B.x + A.y * B.y + A.z * B.z + A.w * B.w;
  // Q and -Q are the same rotation. Flipping B when the dot product is negative takes the shorter
  // way round.
  const float Sign = Cos < 0.f ? -1.f : 1.f;
  Cos *= Sign;
  float WA = 1.f - T, WB = T * Sign;
  // Nearly equal rotations keep the linear weights: sin(Angle) would approach zero and blow up
  // InvSin, and a Cos rounded to just above 1 would make acos return NaN.
  if (Cos < 0.9999f) {
    const float Angle = std::acos(Cos);
    const float InvSin = 1.f / std::sin(Angle);
    WA = std::sin((1.f - T) * Angle) * InvSin;
    WB = std::sin(T * Angle) * InvSin * Sign;
  }
  return {WA * A.x + WB * B.x, WA * A.y + WB * B.y, WA * A.z + WB * B.z, WA * A.w + WB * B.w};
}

namespace {
btVector3 ToBt(const PxVec3& V) { return {V.x, V.y, V.z}; }
btQuaternion ToBt(const PxQuat& Q) { return {Q.x, Q.y, Q.z, Q.w}; }
btTransform ToBt(const PxTransform& T) { return btTransform(ToBt(T.q), ToBt(T.p)); }
PxVec3 FromBt(const btVector3& V) { return {float(V.x()), float(V.y()), float(V.z())}; }
PxTransform FromBt(const btTransform& T) {
  const btQuaternion Q = T.getRotation();
  return PxTransform(FromBt(T.getOrigin()), PxQuat(float(Q.x()), float(Q.y()), float(Q.z()), float(Q.w())));
}
}  // namespace

// -- Foundation and physics ---------------------------------------------------------------------
namespace {
// The one live foundation. While it is set, PxCreateFoundation refuses to make another.
PxFoundation* GFoundation = nullptr;
}

PxFoundation* PxCreateFoundation(PxU32 Version, PxAllocatorCallback& Allocator, PxErrorCallback& Errors) {
  if (Version != PX_PHYSICS_VERSION || GFoundation) return nullptr;
  GFoundation = new PxFoundation();
  // Only the addresses are kept, so both callbacks have to outlive the foundation.
  GFoundation->Allocator = &Allocator;
  GFoundation->Errors = &Errors;
  return GFoundation;
}

void PxFoundation::release() {
  // Clearing the global lets a later PxCreateFoundation succeed and leaves no pointer to the
  // deleted object.
  if (GFoundation == this) GFoundation = nullptr;
  delete this;
}

PxPhysics* PxCreatePhysics(PxU32 Version, PxFoundation&, const PxTolerancesScale& Scale, bool,
                           PxProfileZoneManager*) {
  if (Version != PX_PHYSICS_VERSION) return nullptr;
  PxPhysics* Physics = new PxPhysics();
  Physics->Scale = Scale;
  return Physics;
}

void PxPhysics::release() { delete this; }
// Articulations and height fields have nothing to register on this kit.
void PxRegisterArticulations(PxPhysics&) {}
void PxRegisterHeightFields(PxPhysics&) {}
bool PxInitExtensions(PxPhysics&) { return true; }
void PxCloseExtensions() {}

PxMaterial* PxPhysics::createMaterial(float StaticFriction, float DynamicFriction, float Restitution) {
  PxMaterial* Material = new PxMaterial();
  Material->StaticFriction = StaticFriction;
  Material->DynamicFriction = DynamicFriction;
  Material->Restitution = Restitution;
  return Material;
}
void PxMaterial::release() { delete this; }

PxGeometry PxGeometry::Box(const PxVec3& HalfExtents) {
  PxGeometry G;
  G.Type = PxGeometryType::eBOX;
  G.HalfExtents = HalfExtents;
  return G;
}
PxGeometry PxGeometry::Sphere(float Radius) {
  PxGeometry G;
  G.Type = PxGeometryType::eSPHERE;
  G.Radius = Radius;
  return G;
}
// Stores the caller's pointers without copying the arrays, so they must still be valid when
// createShape reads them. Points holds three floats per point and Indices three entries per
// triangle.
PxGeometry PxGeometry::TriangleMesh(const float* Points, PxU32 NumPoints, const PxU32* Indices, PxU32 NumTriangles) {
  PxGeometry G;
  G.Type = PxGeometryType::eTRIANGLEMESH;
  G.Points = Points;
  G.NumPoints = NumPoints;
  G.Indices = Indices;
  G.NumTriangles = NumTriangles;
  return G;
}
PxGeometry PxGeometry::Capsule(float Radius, float HalfHeight) {
  PxGeometry G;
  G.Type = PxGeometryType::eCAPSULE;
  G.Radius = Radius;
  G.HalfHeight = HalfHeight;
  return G;
}

// -- Synchronisation ----------------------------------------------------------------------------
struct PxSyncImpl {
  std::mutex Lock;
  std::condition_variable Changed;
  // Latched: once set it stays set until reset(), so a wait() that comes after set() returns at
  // once.
  bool bSet = false;
};
PxSync::PxSync() : Impl(new PxSyncImpl()) {}
PxSync::~PxSync() { delete Impl; }
void PxSync::set() {
  // Notified under the lock: a waiter that then frees the sync cannot do so while it is notified.
  std::lock_guard<std::mutex> Guard(Impl->Lock);
  Impl->bSet = true;
  Impl->Changed.notify_all();
}
void PxSync::reset() {
  std::lock_guard<std::mutex> Guard(Impl->Lock);
  Impl->bSet = false;
}
// The predicate covers both spurious wake-ups and a set() that came first. Waiting does not clear
// the flag, so several waiters can pass on one set().
void PxSync::wait() {
  std::unique_lock<std::mutex> Guard(Impl->Lock);
  Impl->Changed.wait(Guard, [this] { return Impl->bSet; });
}

// -- Dispatcher and tasks -----------------------------------------------------------------------
class PxCpuDispatcher {
public:
  // The threads start in the constructor body, when the queue, lock and flag they use already
  // exist. Starting them from the initialiser of Workers, which is declared first, would let them
  // touch members not yet constructed.
  explicit PxCpuDispatcher(PxU32 NumThreads) {
    for (PxU32 i = 0; i < NumThreads; ++i) Workers.emplace_back([this] { Work(); });
  }
  // Lets the workers finish the jobs already queued, then joins them. A std::thread destroyed
  // while still joinable would terminate the program.
  ~PxCpuDispatcher() {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      // Set under the lock so that a worker cannot test the flag, miss the notification and then
      // sleep for good.
      bStop = true;
    }
    Wake.notify_all();
    for (std::thread& Worker : Workers) Worker.join();
  }
  // With no worker threads the job runs here, before Submit returns, so a caller must not hold a
  // lock that the job takes.
  void Submit(std::function<void()> Job) {
    if (Workers.empty()) {
      Job();
      return;
    }
    {
      std::lock_guard<std::mutex> Guard(Lock);
      Jobs.push_back(std::move(Job));
    }
    Wake.notify_one();
  }

private:
  void Work() {
    for (;;) {
      std::function<void()> Job;
      {
        std::unique_lock<std::mutex> Guard(Lock);
        Wake.wait(Guard, [this] { return bStop || !Jobs.empty(); });
        // The wait ends on a job or on bStop, so an empty queue here means stopping. Testing the
        // queue rather than bStop is what drains the remaining jobs first.
        if (Jobs.empty()) return;
        Job = std::move(Jobs.front());
        Jobs.pop_front();
      }
      // Run outside the lock, so other workers can take jobs meanwhile and a job may itself call
      // Submit.
      Job();
    }
  }
  std::vector<std::thread> Workers;
  std::deque<std::function<void()>> Jobs;
  std::mutex Lock;
  std::condition_variable Wake;
  bool bStop = false;
};

class PxTaskManager {
public:
  // Not owned. When null, tasks and simulation steps run on the calling thread.
  PxCpuDispatcher* Dispatcher = nullptr;
};

PxCpuDispatcher* PxDefaultCpuDispatcherCreate(PxU32 NumThreads, PxU32*) { return new PxCpuDispatcher(NumThreads); }
void PxDefaultCpuDispatcherRelease(PxCpuDispatcher* Dispatcher) { delete Dispatcher; }

// Starts the count at one, the reference of whoever set the task up. If simulate() adds one, the
// count is 2; the caller's removal makes it 1, and the end of the step makes it 0, which runs the
// task.
void PxBaseTask::setContinuation(PxTaskManager& InManager, PxBaseTask*) {
  Manager = &InManager;
  RefCount.store(1);
}
void PxBaseTask::addReference() { RefCount.fetch_add(1); }
int PxBaseTask::getReference() const { return RefCount.load(); }
void PxBaseTask::removeReference() {
  // fetch_sub returns the value before the subtraction, so only the call that takes the count from
  // 1 to 0 goes on, even when several threads remove references at once.
  if (RefCount.fetch_sub(1) != 1) return;
  auto Run = [this] {
    run();
    // Comes last because release() may free the task; nothing may use it afterwards.
    release();
  };
  if (Manager && Manager->Dispatcher) {
    Manager->Dispatcher->Submit(Run);
  } else {
    Run();
  }
}

// -- Actors -------------------------------------------------------------------------------------
struct PxActorBody {
  // Every shape, at its local pose. Bullet is given the compound only when it is needed: a lone
  // shape at the actor's origin is given as it is, which spares every pair the compound's tests.
  std::unique_ptr<btCompoundShape> Compound = std::make_unique<btCompoundShape>();
  // Members are destroyed in reverse order: the rigid body first, then the shapes, then the Bullet
  // shapes, and only then the meshes those shapes read from. Keep this declaration order.
  std::vector<std::unique_ptr<btTriangleMesh>> Meshes;
  std::vector<std::unique_ptr<btCollisionShape>> Children;
  std::vector<std::unique_ptr<PxShape>> Shapes;
  std::unique_ptr<btRigidBody> Rigid;
  // The mass asked for. It is kept here because Bullet is given 0 while the actor is kinematic.
  float Mass = 1.f;
  // Target has meaning only while this is set; the next step consumes it.
  bool bHasTarget = false;
  btTransform Target;
};

// The body starts with zero mass and an empty compound. A dynamic actor gets its mass and inertia
// through setMass(), which createShape calls. The user pointer is how ActorOf finds the way back
// from Bullet's object.
PxRigidActor::PxRigidActor(PxActorType InType, const PxTransform& Pose) : Type(InType), Body(new PxActorBody()) {
  btRigidBody::btRigidBodyConstructionInfo Info(0.f, nullptr, Body->Compound.get());
  Info.m_startWorldTransform = ToBt(Pose);
  Body->Rigid = std::make_unique<btRigidBody>(Info);
  Body->Rigid->setUserPointer(this);
}

PxRigidActor::~PxRigidActor() { delete Body; }

PxTransform PxRigidActor::getGlobalPose() const { return FromBt(Body->Rigid->getWorldTransform()); }

void PxRigidActor::setGlobalPose(const PxTransform& Pose) {
  Body->Rigid->setWorldTransform(ToBt(Pose));
  // Bullet derives a kinematic body's velocity from the interpolation transform to the current
  // one. Moving both makes this a teleport that gives the body no velocity.
  Body->Rigid->setInterpolationWorldTransform(ToBt(Pose));
  Body->Rigid->activate(true);
}

// Adds a shape that the actor owns and returns a pointer to it. Null is returned for a triangle
// mesh on a non-static actor, one without triangles, or one with an index out of range; these
// exits come before the actor is changed.
PxShape* PxRigidActor::createShape(const PxGeometry& Geometry, PxMaterial& Material, const PxTransform& LocalPose) {
  std::unique_ptr<btCollisionShape> Child;
  switch (Geometry.Type) {
    case PxGeometryType::eBOX: Child = std::make_unique<btBoxShape>(ToBt(Geometry.HalfExtents)); break;
    case PxGeometryType::eSPHERE: Child = std::make_unique<btSphereShape>(Geometry.Radius); break;
    case PxGeometryType::eCAPSULE:
      // Bullet takes the full distance between the two cap centres, here along X. Radius 0.5 and
      // HalfHeight 1 give a distance of 2 and an overall length of 3.
      Child = std::make_unique<btCapsuleShapeX>(Geometry.Radius, 2.f * Geometry.HalfHeight);
      break;
    case PxGeometryType::eTRIANGLEMESH: {
      if (Type != PxActorType::eRIGID_STATIC || Geometry.NumTriangles == 0) return nullptr;
      // 32-bit indices and three-component vertices.
      auto Mesh = std::make_unique<btTriangleMesh>(true, false);
      for (PxU32 t = 0; t < Geometry.NumTriangles; ++t) {
        btVector3 Corner[3];
        for (int c = 0; c < 3; ++c) {
          const PxU32 Index = Geometry.Indices[t * 3 + c];
          if (Index >= Geometry.NumPoints) return nullptr;
          // Three floats per point: index 2 reads floats 6, 7 and 8.
          Corner[c] = btVector3(Geometry.Points[Index * 3], Geometry.Points[Index * 3 + 1], Geometry.Points[Index * 3 + 2]);
        }
        Mesh->addTriangle(Corner[0], Corner[1], Corner[2]);
      }
      // The shape refers to the mesh instead of copying it, so the mesh is stored in the body
      // below. Moving the unique_ptr leaves the mesh at the same address.
      Child = std::make_unique<btBvhTriangleMeshShape>(Mesh.get(), true);
      Body->Meshes.push_back(std::move(Mesh));
      break;
    }
  }
  // The compound receives every child, even one that is handed to Bullet alone, so it is complete
  // when a second shape makes it necessary.
  Body->Compound->addChildShape(ToBt(LocalPose), Child.get());
  const bool bAtOrigin = LocalPose.p.x == 0.f && LocalPose.p.y == 0.f && LocalPose.p.z == 0.f && LocalPose.q.x == 0.f &&
                         LocalPose.q.y == 0.f && LocalPose.q.z == 0.f && LocalPose.q.w == 1.f;
  // Has to be decided before Child is pushed, while Children still counts the earlier shapes. A
  // first shape at the origin is given directly, the second switches the body to the compound, and
  // a third finds the compound in place and needs no rejoin.
  btCollisionShape* Given = Body->Children.empty() && bAtOrigin ? Child.get() : Body->Compound.get();
  Body->Children.push_back(std::move(Child));
  if (Body->Rigid->getCollisionShape() != Given) {
    Body->Rigid->setCollisionShape(Given);
    // The broad phase keeps the old shape's bounds until the body joins again.
    if (Scene) Scene->rejoin(*this);
  }
  auto Shape = std::make_unique<PxShape>();
  Shape->Actor = this;
  Shape->Geometry = Geometry;
  Shape->LocalPose = LocalPose;
  Shape->Material = &Material;
  Body->Shapes.push_back(std::move(Shape));
  // A Bullet body has one friction and one restitution, so the first shape's material decides them
  // for the whole actor. They are copied here; later shapes do not change them.
  if (Body->Shapes.size() == 1) {
    Body->Rigid->setFriction(Material.DynamicFriction);
    Body->Rigid->setRestitution(Material.Restitution);
  }
  // Inertia depends on the shapes, so it is worked out again with the stored mass.
  if (Type == PxActorType::eRIGID_DYNAMIC) static_cast<PxRigidDynamic*>(this)->setMass(Body->Mass);
  return Body->Shapes.back().get();
}

PxU32 PxRigidActor::getNbShapes() const { return PxU32(Body->Shapes.size()); }
// Null for an index out of range; FilterGate uses getShape(0) this way to detect an actor without
// shapes.
PxShape* PxRigidActor::getShape(PxU32 Index) const {
  return Index < Body->Shapes.size() ? Body->Shapes[Index].get() : nullptr;
}

void PxRigidActor::release() {
  // Leaves the scene first, since Bullet's world and the scene's lists hold plain pointers to this
  // actor and its body.
  if (Scene) Scene->removeActor(*this);
  delete this;
}

// Remembers the mass and passes mass and inertia to Bullet. A kinematic actor is given zero for
// both, which Bullet treats as immovable. An actor without shapes keeps zero inertia, so torques
// do not turn it until createShape calls this again.
void PxRigidDynamic::setMass(float Mass) {
  Body->Mass = Mass;
  const bool bKinematic = DynamicFlags & PxRigidDynamicFlag_eKINEMATIC;
  btVector3 Inertia(0, 0, 0);
  if (!bKinematic && !Body->Children.empty()) Body->Rigid->getCollisionShape()->calculateLocalInertia(Mass, Inertia);
  Body->Rigid->setMassProps(bKinematic ? 0.f : Mass, Inertia);
  // Refreshes the world-space inverse inertia from the new local values; addTorque reads it.
  Body->Rigid->updateInertiaTensor();
}
float PxRigidDynamic::getMass() const { return Body->Mass; }
void PxRigidDynamic::setLinearVelocity(const PxVec3& V) {
  Body->Rigid->setLinearVelocity(ToBt(V));
  // Bullet does not move a sleeping body, so a new velocity has to wake it.
  Body->Rigid->activate(true);
}
PxVec3 PxRigidDynamic::getLinearVelocity() const { return FromBt(Body->Rigid->getLinearVelocity()); }
PxVec3 PxRigidDynamic::getAngularVelocity() const { return FromBt(Body->Rigid->getAngularVelocity()); }
void PxRigidDynamic::setAngularVelocity(const PxVec3& V) {
  Body->Rigid->setAngularVelocity(ToBt(V));
  Body->Rigid->activate(true);
}
void PxRigidDynamic::wakeUp() { Body->Rigid->activate(true); }
// Velocities are cleared so that the body does not resume its old motion on waking. A kinematic
// body stays awake: Bullet ignores this state change while deactivation is disabled.
void PxRigidDynamic::putToSleep() {
  Body->Rigid->setLinearVelocity(btVector3(0, 0, 0));
  Body->Rigid->setAngularVelocity(btVector3(0, 0, 0));
  Body->Rigid->setActivationState(ISLAND_SLEEPING);
}
bool PxRigidDynamic::isSleeping() const { return !Body->Rigid->isActive(); }

// The order matters: setMass() reads DynamicFlags, so the flag is updated first, and the body
// rejoins the world only once its collision flags and mass are final.
void PxRigidDynamic::setRigidDynamicFlag(PxRigidDynamicFlags Flag, bool bValue) {
  DynamicFlags = bValue ? (DynamicFlags | Flag) : (DynamicFlags & ~Flag);
  if (Flag & PxRigidDynamicFlag_eKINEMATIC) {
    int Flags = Body->Rigid->getCollisionFlags();
    if (bValue) {
      Body->Rigid->setCollisionFlags(Flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Keeps a kinematic body from falling asleep, so it can follow a target at any step.
      Body->Rigid->setActivationState(DISABLE_DEACTIVATION);
    } else {
      Body->Rigid->setCollisionFlags(Flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // Forced, because the plain setter does not leave DISABLE_DEACTIVATION.
      Body->Rigid->forceActivationState(ACTIVE_TAG);
      // A target still waiting would otherwise teleport the now simulated body at the next step.
      Body->bHasTarget = false;
    }
    // An actor of mass 5 hands Bullet 0 on becoming kinematic and 5 again, with fresh inertia, on
    // going back.
    setMass(Body->Mass);
    // Bullet settles a body's gravity and broad-phase group when it joins the world: one that
    // changes between kinematic and simulated joins again.
    if (Scene) Scene->rejoin(*this);
  }
}

// Only records the pose, which the next step applies. Of several targets set before one step the
// last wins; on an actor that is not kinematic the call does nothing.
void PxRigidDynamic::setKinematicTarget(const PxTransform& Target) {
  if (!(DynamicFlags & PxRigidDynamicFlag_eKINEMATIC)) return;
  Body->Target = ToBt(Target);
  Body->bHasTarget = true;
}

// Linear velocity plus angular velocity crossed with the arm from the actor's origin, which is
// also Bullet's centre of mass. Spinning at (0, 0, 2), a point at (1, 0, 0) from the centre adds
// (0, 2, 0).
PxVec3 PxRigidBodyExt::getVelocityAtPos(const PxRigidActor& Actor, const PxVec3& Position) {
  if (Actor.getType() != PxActorType::eRIGID_DYNAMIC) return {};
  const PxRigidDynamic& Dynamic = static_cast<const PxRigidDynamic&>(Actor);
  const PxVec3 Centre = Actor.getGlobalPose().p;
  const btVector3 V =
      ToBt(Dynamic.getLinearVelocity()) + ToBt(Dynamic.getAngularVelocity()).cross(ToBt(Position - Centre));
  return FromBt(V);
}

void PxRigidBodyExt::addForceAtPos(PxRigidActor& Actor, const PxVec3& Force, const PxVec3& Position, PxForceMode Mode,
                                   bool bWake) {
  if (Actor.getType() != PxActorType::eRIGID_DYNAMIC) return;
  PxRigidDynamic& Dynamic = static_cast<PxRigidDynamic&>(Actor);
  if (Dynamic.getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC) return;
  // An off-centre force equals the same force at the centre plus a torque of arm cross force. Arm
  // (1, 0, 0) and force (0, 10, 0) give torque (0, 0, 10).
  const btVector3 Arm = ToBt(Position) - Actor.Body->Rigid->getCenterOfMassPosition();
  Dynamic.addForce(Force, Mode, bWake);
  Dynamic.addTorque(FromBt(Arm.cross(ToBt(Force))), Mode, bWake);
}

// Forces and accelerations add up in Bullet and act during the next step, while impulses and
// velocity changes alter the velocity at once. With mass 2, an impulse of 10 adds 5 to the speed
// and a velocity change of 10 adds 10.
void PxRigidDynamic::addForce(const PxVec3& Force, PxForceMode Mode, bool bWake) {
  if (DynamicFlags & PxRigidDynamicFlag_eKINEMATIC) return;
  btRigidBody& Rigid = *Body->Rigid;
  const btVector3 F = ToBt(Force);
  switch (Mode) {
    case PxForceMode::eFORCE: Rigid.applyCentralForce(F); break;
    case PxForceMode::eIMPULSE: Rigid.applyCentralImpulse(F); break;
    case PxForceMode::eVELOCITY_CHANGE: Rigid.setLinearVelocity(Rigid.getLinearVelocity() + F); break;
    // Multiplying by the mass cancels Bullet's later division by it.
    case PxForceMode::eACCELERATION: Rigid.applyCentralForce(F * Body->Mass); break;
  }
  if (bWake) Rigid.activate(true);
}

void PxRigidDynamic::addTorque(const PxVec3& Torque, PxForceMode Mode, bool bWake) {
  if (DynamicFlags & PxRigidDynamicFlag_eKINEMATIC) return;
  btRigidBody& Rigid = *Body->Rigid;
  const btVector3 T = ToBt(Torque);
  switch (Mode) {
    case PxForceMode::eFORCE: Rigid.applyTorque(T); break;
    case PxForceMode::eIMPULSE: Rigid.applyTorqueImpulse(T); break;
    case PxForceMode::eVELOCITY_CHANGE: Rigid.setAngularVelocity(Rigid.getAngularVelocity() + T); break;
    // Bullet stores the inverse inertia in world space. Inverting it back gives the torque that
    // produces this angular acceleration.
    case PxForceMode::eACCELERATION: Rigid.applyTorque(Rigid.getInvInertiaTensorWorld().inverse() * T); break;
  }
  if (bWake) Rigid.activate(true);
}

void PxShape::setSweptBounds(bool bOn) {
  bSweptBounds = bOn;
  if (!Actor || Actor->getType() != PxActorType::eRIGID_DYNAMIC) return;
  // Bullet sweeps a sphere inside the body once it moves more than a part of its size a step.
  bool bAny = false;
  // Sweeping is a setting of the whole Bullet body, so one shape asking for it is enough, and it
  // ends only when no shape asks.
  for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) bAny = bAny || Actor->getShape(i)->bSweptBounds;
  btRigidBody& Rigid = *Actor->Body->Rigid;
  btVector3 Min, Max;
  Rigid.getCollisionShape()->getAabb(btTransform::getIdentity(), Min, Max);
  const btScalar Size = (Max - Min).length();
  // A unit cube has a diagonal of about 1.73, giving a motion threshold of about 0.43 and a swept
  // radius of about 0.22. The size is measured at the time of this call. A threshold of 0 turns
  // sweeping off.
  const btScalar Small = Size > 0 ? Size * btScalar(0.25) : btScalar(1);
  Rigid.setCcdMotionThreshold(bAny ? Small : btScalar(0));
  Rigid.setCcdSweptSphereRadius(bAny ? Small * btScalar(0.5) : btScalar(0));
}

// Copies at most Capacity points and returns how many were copied: 6 contacts into a buffer of 4
// give 4. Points refers to buffers that fetchResults reuses, so a callback that needs the contacts
// later has to copy them.
PxU32 PxContactPair::extractContacts(PxContactPairPoint* Buffer, PxU32 Capacity) const {
  const PxU32 Count = std::min(Capacity, contactCount);
  if (Points && Count) std::copy(Points, Points + Count, Buffer);
  return Count;
}

// -- Scene --------------------------------------------------------------------------------------
namespace {
PxRigidActor* ActorOf(const btCollisionObject* Object) {
  return static_cast<PxRigidActor*>(Object->getUserPointer());
}

// Both of Bullet's filter points (a new broad-phase pair, and every pair each step) ask this.
struct FilterGate {
  PxSimulationFilterShader Shader = nullptr;
  const void* ShaderData = nullptr;
  PxU32 ShaderDataSize = 0;
  PxSimulationFilterCallback* Callback = nullptr;

  // Decides whether two bodies may meet and, when accepted, passes out the pair's flags; a refusal
  // leaves OutFlags untouched. Without a shader the pair is accepted with no flags, so
  // needsResponse still refuses to solve it.
  bool Collide(const btCollisionObject* A, const btCollisionObject* B, PxPairFlags* OutFlags = nullptr) const {
    PxRigidActor* ActorA = ActorOf(A);
    PxRigidActor* ActorB = ActorOf(B);
    if (!ActorA || !ActorB || ActorA == ActorB) return false;
    // The filter reads each actor's first shape: Bullet filters whole bodies.
    PxShape* ShapeA = ActorA->getShape(0);
    PxShape* ShapeB = ActorB->getShape(0);
    if (!ShapeA || !ShapeB) return false;
    const PxFilterData DataA = ShapeA->getSimulationFilterData();
    const PxFilterData DataB = ShapeB->getSimulationFilterData();
    PxPairFlags Flags = 0;
    PxFilterFlags Result = Shader ? Shader(0, DataA, 0, DataB, Flags, ShaderData, ShaderDataSize) : 0;
    if (Result & (PxFilterFlag_eKILL | PxFilterFlag_eSUPPRESS)) return false;
    // The callback runs only for pairs the shader marks for it, and its result replaces the
    // shader's.
    if ((Result & PxFilterFlag_eCALLBACK) && Callback) {
      Result = Callback->pairFound(0, 0, DataA, ActorA, ShapeA, 0, DataB, ActorB, ShapeB, Flags);
      if (Result & (PxFilterFlag_eKILL | PxFilterFlag_eSUPPRESS)) return false;
    }
    if (OutFlags) *OutFlags = Flags;
    return true;
  }
};

struct OverlapFilter : btOverlapFilterCallback {
  const FilterGate* Gate = nullptr;
  // An installed callback takes the place of Bullet's own group and mask test in the pair cache,
  // so the gate alone decides here.
  bool needBroadphaseCollision(btBroadphaseProxy* P0, btBroadphaseProxy* P1) const override {
    return Gate->Collide(static_cast<btCollisionObject*>(P0->m_clientObject),
                         static_cast<btCollisionObject*>(P1->m_clientObject));
  }
};

class FilteringDispatcher : public btCollisionDispatcher {
public:
  FilteringDispatcher(btCollisionConfiguration* Config, const FilterGate* InGate)
      : btCollisionDispatcher(Config), Gate(InGate) {}
  // Every pair the step looks at comes through here first: the step notes whether any of them
  // asks for its contacts to be modified.
  bool needsCollision(const btCollisionObject* A, const btCollisionObject* B) override {
    PxPairFlags Flags = 0;
    // Bullet's own test goes first: it drops pairs of inactive bodies and bodies whose joint
    // disables their collision before the filter is asked.
    if (!btCollisionDispatcher::needsCollision(A, B) || !Gate->Collide(A, B, &Flags)) return false;
    if (Flags & PxPairFlag_eMODIFY_CONTACTS) bModifyAsked = true;
    return true;
  }
  // Without eRESOLVE_CONTACTS the contacts are still detected and can be reported, but the solver
  // does not push the bodies apart.
  bool needsResponse(const btCollisionObject* A, const btCollisionObject* B) override {
    PxPairFlags Flags = 0;
    return btCollisionDispatcher::needsResponse(A, B) && Gate->Collide(A, B, &Flags) &&
           (Flags & PxPairFlag_eRESOLVE_CONTACTS);
  }

  // Cleared by BeginStep, set during collision detection and read in solveConstraints, all within
  // one step.
  bool bModifyAsked = false;

private:
  const FilterGate* Gate;
};

// Hands the pairs that ask for it to the contact-modify callback between collision detection and
// the solver, and writes the changed normals and separations back into Bullet's manifolds.
class ModifyingWorld : public btDiscreteDynamicsWorld {
public:
  ModifyingWorld(FilteringDispatcher* InDispatcher, btBroadphaseInterface* Broadphase, btConstraintSolver* InSolver,
                 btCollisionConfiguration* Config, const FilterGate* InGate, PxContactModifyCallback* InCallback)
      : btDiscreteDynamicsWorld(InDispatcher, Broadphase, InSolver, Config), Filtering(InDispatcher), Gate(InGate),
        Callback(InCallback) {}

  // Before each step: no pair has asked for modification yet.
  void BeginStep() { Filtering->bModifyAsked = false; }

protected:
  // Bullet calls this once contacts are known and before they are solved, the point where changed
  // contacts still take effect. The flag spares the walk over the manifolds when no pair asked.
  void solveConstraints(btContactSolverInfo& Info) override {
    if (Callback && Filtering->bModifyAsked) ModifyContacts();
    btDiscreteDynamicsWorld::solveConstraints(Info);
  }

private:
  // Works in three passes: gather the contacts of the asking pairs, make one callback for them
  // all, then write back. Manifolds, Pairs and Starts run in parallel, so the same index means the
  // same manifold in each.
  void ModifyContacts() {
    Manifolds.clear();
    Pairs.clear();
    Starts.clear();
    Contacts.clear();
    const int Count = m_dispatcher1->getNumManifolds();
    for (int m = 0; m < Count; ++m) {
      btPersistentManifold* Manifold = m_dispatcher1->getManifoldByIndexInternal(m);
      if (Manifold->getNumContacts() == 0) continue;
      PxPairFlags Flags = 0;
      // The dispatcher's flag says only that some pair asked, so each manifold's own flags are
      // fetched again.
      if (!Gate->Collide(Manifold->getBody0(), Manifold->getBody1(), &Flags)) continue;
      if (!(Flags & PxPairFlag_eMODIFY_CONTACTS)) continue;
      PxRigidActor* A = ActorOf(Manifold->getBody0());
      PxRigidActor* B = ActorOf(Manifold->getBody1());
      PxContactModifyPair Pair;
      Pair.actor[0] = A;
      Pair.actor[1] = B;
      Pair.shape[0] = A->getShape(0);
      Pair.shape[1] = B->getShape(0);
      // An offset, because Contacts may still move as it grows. Manifolds with 4 and 2 contacts
      // get starts 0 and 4.
      Starts.push_back(Contacts.size());
      for (int c = 0; c < Manifold->getNumContacts(); ++c) {
        const btManifoldPoint& Point = Manifold->getContactPoint(c);
        PxModifiableContact Out;
        Out.normal = FromBt(Point.m_normalWorldOnB);
        Out.point = FromBt(Point.m_positionWorldOnB);
        Out.separation = float(Point.getDistance());
        // Bullet uses -1 where there is no part number; cast directly it would become a huge
        // unsigned index.
        Out.internalFaceIndex0 = PxU32(std::max(Point.m_partId0, 0));
        Out.internalFaceIndex1 = PxU32(std::max(Point.m_partId1, 0));
        Contacts.push_back(Out);
      }
      Pair.contacts.Count = PxU32(Manifold->getNumContacts());
      Pairs.push_back(Pair);
      Manifolds.push_back(Manifold);
    }
    if (Pairs.empty()) return;
    // The contacts' storage is settled only once every pair is gathered.
    for (size_t p = 0; p < Pairs.size(); ++p) Pairs[p].contacts.Contacts = Contacts.data() + Starts[p];
    Callback->onContactModify(Pairs.data(), PxU32(Pairs.size()));
    for (size_t p = 0; p < Pairs.size(); ++p) {
      btPersistentManifold* Manifold = Manifolds[p];
      // Bounded by both counts, so a callback may lower Count; the points beyond it keep Bullet's
      // values.
      for (int c = 0; c < Manifold->getNumContacts() && PxU32(c) < Pairs[p].contacts.Count; ++c) {
        btManifoldPoint& Point = Manifold->getContactPoint(c);
        const PxModifiableContact& In = Pairs[p].contacts.Contacts[c];
        // Only normal and separation go back; changes the callback makes to the contact's position
        // have no effect.
        Point.m_normalWorldOnB = ToBt(In.normal);
        Point.m_distance1 = In.separation;
      }
    }
  }

  FilteringDispatcher* Filtering;
  const FilterGate* Gate;
  PxContactModifyCallback* Callback;
  // Kept from step to step, so that a step allocates nothing once they have grown.
  std::vector<btPersistentManifold*> Manifolds;
  std::vector<PxContactModifyPair> Pairs;
  std::vector<size_t> Starts;
  std::vector<PxModifiableContact> Contacts;
};

// One reported shape pair of a step; its points are the step's points [FirstPoint, +NumPoints).
struct PendingPair {
  PxContactPairHeader Header;
  PxContactPair Pair;
  // An index rather than a pointer, since the point list may reallocate while the step's contacts
  // are gathered. fetchResults turns it into a pointer.
  size_t FirstPoint = 0;
  PxU32 NumPoints = 0;
};

// The shape pairs seen touching, by step, in one flat open-addressed table kept from step to step:
// whether a pair touched in the step before, and its report in this one, are found without a tree
// walk or an allocation. Entries of pairs that stopped touching stay until the table is rebuilt,
// which keeps only the pairs of the last two steps.
class FTouchTable {
public:
  static constexpr PxU32 NoReport = ~0u;
  struct FEntry {
    // A null first shape marks a free slot.
    const PxShape* Shapes[2] = {nullptr, nullptr};
    // Kept beside the shapes, which may be gone: forgetting an actor compares, never reads them.
    const PxRigidActor* Actors[2] = {nullptr, nullptr};
    // The last step it touched in (0: none), and whether it touched in the step before that one.
    PxU32 Step = 0;
    bool bTouchedBefore = false;
    // Index into the scene's Reports for the entry's current step.
    PxU32 Report = NoReport;
  };

  void BeginStep() { ++Step; }

  // The pair's entry for this step; bOutTouchedBefore tells whether it touched in the step before.
  // The reference holds until the next call.
  FEntry& Touch(const PxShape* A, const PxShape* B, const PxRigidActor* ActorA, const PxRigidActor* ActorB,
                bool& bOutTouchedBefore) {
    // Keeps the table at most half full: with 64 slots the 32nd pair still fits and the 33rd
    // forces a rebuild. It also creates the first table, which Find needs because it cannot probe
    // an empty one.
    if ((Used + 1) * 2 > Slots.size()) Rebuild();
    FEntry& Entry = Slots[Find(A, B)];
    if (!Entry.Shapes[0]) {
      Entry.Shapes[0] = A;
      Entry.Shapes[1] = B;
      ++Used;
    }
    // First contact of this pair in the step. An entry last seen in step 7 counts as touched
    // before in step 8, while one last seen in step 5 starts afresh. The old report index belongs
    // to an earlier list and is dropped.
    if (Entry.Step != Step) {
      bOutTouchedBefore = Entry.Step != 0 && Entry.Step + 1 == Step;
      Entry.Step = Step;
      Entry.Report = NoReport;
      Entry.Actors[0] = ActorA;
      Entry.Actors[1] = ActorB;
      Entry.bTouchedBefore = bOutTouchedBefore;
    } else {
      // A further contact of the same pair: Step already holds the current step, so the answer
      // comes from the first contact.
      bOutTouchedBefore = Entry.bTouchedBefore;
    }
    return Entry;
  }

  // The actor left: none of its pairs touched.
  void ForgetActor(const PxRigidActor* Actor) {
    for (FEntry& Entry : Slots) {
      // Only the step is cleared. Freeing the slot would break the probe chains that run through
      // it, and with Step at 0 a new shape at the same address does not count as already touching.
      if (Entry.Actors[0] == Actor || Entry.Actors[1] == Actor) Entry.Step = 0;
    }
  }

private:
  // Returns the pair's slot, or the free slot where it belongs, by linear probing. It needs a
  // power-of-two size for the mask and at least one free slot to stop at; Rebuild and the
  // half-full rule provide both. The order of A and B matters.
  size_t Find(const PxShape* A, const PxShape* B) const {
    const size_t Mask = Slots.size() - 1;
    const uint64_t Key = (uint64_t(reinterpret_cast<uintptr_t>(A)) * 0x9E3779B97F4A7C15ull) ^
                         uint64_t(reinterpret_cast<uintptr_t>(B));
    // The multiplication comes before the shift, so the index is taken from the well-mixed upper
    // half of the product. Probing wraps from the last slot to the first.
    for (size_t Index = size_t((Key ^ (Key >> 29)) * 0xBF58476D1CE4E5B9ull >> 32) & Mask;; Index = (Index + 1) & Mask) {
      const FEntry& Entry = Slots[Index];
      if (!Entry.Shapes[0] || (Entry.Shapes[0] == A && Entry.Shapes[1] == B)) return Index;
    }
  }
  // Keeps the pairs that touched in this step or the one before, in a table four times their count.
  void Rebuild() {
    size_t Live = 0;
    for (const FEntry& Entry : Slots) Live += Entry.Step != 0 && Entry.Step + 1 >= Step;
    // With 40 live pairs the table must reach 164 slots, so the size doubles from 64 to 256.
    size_t Size = 64;
    while (Size < (Live + 1) * 4) Size *= 2;
    Spare.assign(Size, FEntry());
    // After the swap Slots is the empty new table and Spare holds the old entries to copy from.
    // Both keep their storage for the next rebuild.
    Spare.swap(Slots);
    Used = 0;
    for (const FEntry& Old : Spare) {
      if (Old.Step == 0 || Old.Step + 1 < Step) continue;
      // A slot's position depends on the table size, so each kept entry is placed anew.
      Slots[Find(Old.Shapes[0], Old.Shapes[1])] = Old;
      ++Used;
    }
  }

  std::vector<FEntry> Slots;
  std::vector<FEntry> Spare;
  // Counts occupied slots, including those of pairs that no longer touch.
  size_t Used = 0;
  // BeginStep raises this to 1 before the first Touch, which leaves 0 free to mean that an entry
  // never touched.
  PxU32 Step = 0;
};
}  // namespace

struct PxD6JointImpl {
  // A null first actor stands for the world.
  PxRigidActor* Actors[2] = {nullptr, nullptr};
  // Null once the joint is detached. The constraint object itself lives on until release(), so the
  // joint's setters still have something to write to.
  PxScene* Scene = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> Constraint;
  // Indexed by PxD6Axis. A new joint is fully locked until setMotion frees or limits an axis.
  PxD6Motion Motions[6] = {PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED,
                           PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED};
  float LinearExtent = 0.f, SwingY = 0.f, SwingZ = 0.f, TwistLower = 0.f, TwistUpper = 0.f;
};

struct PxSceneImpl {
  // Members below point at members above them: the dispatcher at the config and gate, the world at
  // the dispatcher, broad phase and solver. Construction and destruction depend on this order.
  PxSceneDesc Desc;
  FilterGate Gate;
  OverlapFilter Overlaps;
  btDefaultCollisionConfiguration Config;
  std::unique_ptr<FilteringDispatcher> Dispatcher;
  btDbvtBroadphase Broadphase;
  btSequentialImpulseConstraintSolver Solver;
  std::unique_ptr<ModifyingWorld> World;
  PxTaskManager TaskManager;
  // Not owned: actors outlive the scene and are freed by their own release().
  std::vector<PxRigidActor*> Actors;
  std::vector<PxD6Joint*> Joints;
  // Takes a joint out of the world, for good (its actor left, or it is released).
  void DetachJoint(PxD6Joint* Joint) {
    PxD6JointImpl* J = Joint->Impl;
    // Makes a second detach harmless, for example when release() follows the removal of an actor.
    if (!J->Scene) return;
    World->removeConstraint(J->Constraint.get());
    J->Scene = nullptr;
    Joints.erase(std::remove(Joints.begin(), Joints.end(), Joint), Joints.end());
  }
  // Shape pairs touching by step, for found/persists.
  FTouchTable Touching;
  // The reports of the step not yet fetched, and their points; the ones being handed out at the
  // fetch. Both pairs are kept, emptied, from step to step.
  std::vector<PendingPair> Reports;
  std::vector<PxContactPairPoint> ReportPoints;
  std::vector<PendingPair> Delivered;
  std::vector<PxContactPairPoint> DeliveredPoints;
  // Guards the two flags below and the exchange of report buffers at a fetch.
  std::mutex Lock;
  std::condition_variable Done;
  // The flags go from idle (both false) to running (bRunning), to finished (bResultsReady), and
  // back to idle at the fetch.
  bool bRunning = false;
  bool bResultsReady = false;

  void Step(float Dt);
  void GatherContacts();
};

PxScene::PxScene(const PxSceneDesc& Desc) : Impl(new PxSceneImpl()) {
  Impl->Desc = Desc;
  Impl->Gate.Shader = Desc.filterShader;
  Impl->Gate.ShaderData = Desc.filterShaderData;
  Impl->Gate.ShaderDataSize = Desc.filterShaderDataSize;
  Impl->Gate.Callback = Desc.filterCallback;
  Impl->Overlaps.Gate = &Impl->Gate;
  Impl->Dispatcher = std::make_unique<FilteringDispatcher>(&Impl->Config, &Impl->Gate);
  Impl->World = std::make_unique<ModifyingWorld>(Impl->Dispatcher.get(), &Impl->Broadphase, &Impl->Solver,
                                                 &Impl->Config, &Impl->Gate, Desc.contactModifyCallback);
  // Installed before any body is added, so each broad-phase pair passes the filter from the start.
  Impl->World->getPairCache()->setOverlapFilterCallback(&Impl->Overlaps);
  Impl->World->setGravity(ToBt(Desc.gravity));
  Impl->TaskManager.Dispatcher = Desc.cpuDispatcher;
  userData = Desc.userData;
}

PxScene::~PxScene() {
  {
    std::unique_lock<std::mutex> Guard(Impl->Lock);
    // A step on a worker thread still uses the world, so destruction waits until it is over.
    Impl->Done.wait(Guard, [this] { return !Impl->bRunning; });
  }
  while (!Impl->Joints.empty()) Impl->DetachJoint(Impl->Joints.back());
  // Actors survive the scene. Clearing their Scene pointer lets them be released later or added to
  // another scene.
  for (PxRigidActor* Actor : Impl->Actors) {
    Impl->World->removeRigidBody(Actor->Body->Rigid.get());
    Actor->Scene = nullptr;
  }
  // The world goes first, while the dispatcher, broad phase and solver it points to still exist.
  Impl->World.reset();
  delete Impl;
}

PxScene* PxPhysics::createScene(const PxSceneDesc& Desc) { return Desc.isValid() ? new PxScene(Desc) : nullptr; }
void PxScene::release() { delete this; }
PxTaskManager* PxScene::getTaskManager() const { return &Impl->TaskManager; }
PxSimulationEventCallback* PxScene::getSimulationEventCallback() const { return Impl->Desc.simulationEventCallback; }
PxVec3 PxScene::getGravity() const { return Impl->Desc.gravity; }

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& Pose) { return new PxRigidDynamic(Pose); }
PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& Pose) { return new PxRigidStatic(Pose); }

void PxScene::rejoin(PxRigidActor& Actor) {
  // Removing the body also drops its broad-phase proxy and cached pairs; adding it creates them
  // anew from its current shape and flags. The actor must already be in this scene.
  Impl->World->removeRigidBody(Actor.Body->Rigid.get());
  Impl->World->addRigidBody(Actor.Body->Rigid.get());
}

void PxScene::addActor(PxRigidActor& Actor) {
  // An actor belongs to one scene at a time; adding one that already has a scene does nothing.
  if (Actor.Scene) return;
  Actor.Scene = this;
  Impl->Actors.push_back(&Actor);
  Impl->World->addRigidBody(Actor.Body->Rigid.get());
}

void PxScene::removeActor(PxRigidActor& Actor) {
  if (Actor.Scene != this) return;
  // Bullet's constraints may not outlive their bodies in the world.
  for (size_t j = Impl->Joints.size(); j-- > 0;) {
    // DetachJoint erases from this list, and counting down keeps the remaining indices valid.
    PxD6Joint* Joint = Impl->Joints[j];
    if (Joint->Impl->Actors[0] == &Actor || Joint->Impl->Actors[1] == &Actor) Impl->DetachJoint(Joint);
  }
  Impl->World->removeRigidBody(Actor.Body->Rigid.get());
  Impl->Actors.erase(std::remove(Impl->Actors.begin(), Impl->Actors.end(), &Actor), Impl->Actors.end());
  // Without this, a new shape allocated at an old address could be reported as persisting instead
  // of newly found.
  Impl->Touching.ForgetActor(&Actor);
  // Reports not fetched yet keep the pair but say the actor is gone.
  for (PendingPair& Report : Impl->Reports) {
    // The header keeps the actor's address, which may soon be stale, so the callback has to check
    // these flags before following it.
    if (Report.Header.actors[0] == &Actor) Report.Header.flags |= PxContactPairHeaderFlag_eDELETED_ACTOR_0;
    if (Report.Header.actors[1] == &Actor) Report.Header.flags |= PxContactPairHeaderFlag_eDELETED_ACTOR_1;
  }
  Actor.Scene = nullptr;
}

// Runs on a dispatcher thread or inline in simulate(). Targets must be set before Bullet steps,
// and contacts are gathered after it, when the solver has filled in the impulses.
void PxSceneImpl::Step(float Dt) {
  for (PxRigidActor* Actor : Actors) {
    PxActorBody& Body = *Actor->Body;
    if (Body.bHasTarget) {
      // Bullet derives the kinematic body's velocity from where it was to where it is now.
      Body.Rigid->setWorldTransform(Body.Target);
      // A target serves one step; without a new one the body then stands still.
      Body.bHasTarget = false;
    }
  }
  World->BeginStep();
  // With zero substeps Bullet advances once by exactly Dt instead of splitting the time into fixed
  // ticks.
  World->stepSimulation(Dt, 0);
  GatherContacts();
}

void PxSceneImpl::GatherContacts() {
  Touching.BeginStep();
  const int Manifolds = Dispatcher->getNumManifolds();
  for (int m = 0; m < Manifolds; ++m) {
    btPersistentManifold* Manifold = Dispatcher->getManifoldByIndexInternal(m);
    const int Count = Manifold->getNumContacts();
    if (Count == 0) continue;
    PxRigidActor* A = ActorOf(Manifold->getBody0());
    PxRigidActor* B = ActorOf(Manifold->getBody1());
    PxPairFlags Flags = 0;
    if (!A || !B || !Gate.Collide(Manifold->getBody0(), Manifold->getBody1(), &Flags)) continue;
    const bool bReported = (Flags & (PxPairFlag_eNOTIFY_TOUCH_FOUND | PxPairFlag_eNOTIFY_TOUCH_PERSISTS)) != 0;
    for (int c = 0; c < Count; ++c) {
      const btManifoldPoint& Point = Manifold->getContactPoint(c);
      // Bullet also keeps points of bodies that are merely close; beyond the threshold they do not
      // count as touching.
      if (Point.getDistance() > Manifold->getContactProcessingThreshold()) continue;
      // Bullet gives -1 for a lone shape, the child number for a compound, and a triangle number
      // for a mesh. Clamping maps -1 to 0, and triangle 57 of a lone mesh to min(57, 0) = 0. The
      // gate has already ensured that there is at least one shape, so the subtraction cannot wrap.
      const PxU32 IndexA = std::min<PxU32>(PxU32(std::max(Point.m_index0, 0)), A->getNbShapes() - 1);
      const PxU32 IndexB = std::min<PxU32>(PxU32(std::max(Point.m_index1, 0)), B->getNbShapes() - 1);
      PxShape* ShapeA = A->getShape(IndexA);
      PxShape* ShapeB = B->getShape(IndexB);
      bool bTouchedBefore = false;
      // Recorded before the check for reporting, so the touch history stays right even for pairs
      // that do not ask for reports.
      FTouchTable::FEntry& Entry = Touching.Touch(ShapeA, ShapeB, A, B, bTouchedBefore);
      if (!bReported) continue;
      if (Entry.Report == FTouchTable::NoReport) {
        PendingPair Report;
        Report.Header.actors[0] = A;
        Report.Header.actors[1] = B;
        Report.Pair.shapes[0] = ShapeA;
        Report.Pair.shapes[1] = ShapeB;
        Report.Pair.events = (bTouchedBefore ? PxPairFlag_eNOTIFY_TOUCH_PERSISTS : PxPairFlag_eNOTIFY_TOUCH_FOUND) & Flags;
        Report.Pair.bHasImpulses = true;
        Report.FirstPoint = ReportPoints.size();
        // The index the report is about to get. An index stays valid when the vector grows; a
        // pointer would not.
        Entry.Report = PxU32(Reports.size());
        Reports.push_back(Report);
      }
      PxContactPairPoint Out;
      Out.position = FromBt(Point.m_positionWorldOnB);
      Out.separation = float(Point.getDistance());
      Out.normal = FromBt(Point.m_normalWorldOnB);
      // The normal part of the solved impulse only; friction is not included.
      Out.impulse = Out.normal * float(Point.m_appliedImpulse);
      Out.internalFaceIndex0 = PxU32(std::max(Point.m_partId0, 0));
      Out.internalFaceIndex1 = PxU32(std::max(Point.m_partId1, 0));
      // A pair's points are kept together: one that comes back after others (a shape pair split
      // over manifolds) is put behind its own, and the reports after it move along.
      PendingPair& Report = Reports[Entry.Report];
      const size_t End = Report.FirstPoint + Report.NumPoints;
      // With pair A at [0, +3) and pair B at [3, +2), a late point of A goes in at index 3 and B
      // then starts at 4.
      ReportPoints.insert(ReportPoints.begin() + std::ptrdiff_t(End), Out);
      if (End + 1 != ReportPoints.size()) {
        for (size_t r = Entry.Report + 1; r < Reports.size(); ++r) ++Reports[r].FirstPoint;
      }
      ++Report.NumPoints;
    }
  }
}

// Starts a step and returns, or runs it whole when there are no worker threads. An ignored start
// takes no reference on Completion, so that task does not wait for a step that never ran.
void PxScene::simulate(float Dt, PxBaseTask* Completion, void*, PxU32, bool) {
  {
    std::lock_guard<std::mutex> Guard(Impl->Lock);
    // One step at a time: a second start before the results were fetched is ignored.
    if (Impl->bRunning || Impl->bResultsReady) return;
    Impl->bRunning = true;
  }
  // Taken before the job is submitted, so the completion task cannot run before the step has
  // ended, even if the caller drops its own reference right away.
  if (Completion) Completion->addReference();
  auto Job = [this, Dt, Completion] {
    Impl->Step(Dt);
    {
      std::lock_guard<std::mutex> Guard(Impl->Lock);
      // Both flags change under one lock, so no thread can see a step that is neither running nor
      // ready.
      Impl->bRunning = false;
      Impl->bResultsReady = true;
      // Under the lock, so a fetch that sees the results cannot free the scene mid-notify.
      Impl->Done.notify_all();
    }
    // Uses only the captured pointer: another thread may already have fetched the results and
    // freed the scene.
    if (Completion) Completion->removeReference();
  };
  if (Impl->TaskManager.Dispatcher) {
    Impl->TaskManager.Dispatcher->Submit(Job);
  } else {
    Job();
  }
}

// Returns true once per finished step, after its reports are delivered. It returns false while a
// step is running and bBlock is off, or when there is nothing to fetch; a blocking call without a
// step does not hang.
bool PxScene::fetchResults(bool bBlock) {
  // The step's reports are handed out from here; the buffers of the last fetch, emptied, take
  // their place for the next step, so that neither side allocates once they have grown.
  std::vector<PendingPair> Reports;
  std::vector<PxContactPairPoint> Points;
  {
    std::unique_lock<std::mutex> Guard(Impl->Lock);
    if (bBlock) Impl->Done.wait(Guard, [this] { return !Impl->bRunning; });
    if (!Impl->bResultsReady) return false;
    // From here on simulate() accepts a new step; the reports being delivered are already out of
    // its reach once the lock is released.
    Impl->bResultsReady = false;
    // The locals first pick up the buffers of the last fetch, then trade them for this step's
    // reports. What lands in Impl still holds old entries; clear() removes them but keeps the
    // capacity.
    Reports.swap(Impl->Delivered);
    Points.swap(Impl->DeliveredPoints);
    Reports.swap(Impl->Reports);
    Points.swap(Impl->ReportPoints);
    Impl->Reports.clear();
    Impl->ReportPoints.clear();
  }
  // Called without the lock, so a callback may itself call simulate() or fetchResults(). Without a
  // callback the reports are dropped.
  if (PxSimulationEventCallback* Callback = Impl->Desc.simulationEventCallback) {
    for (PendingPair& Report : Reports) {
      Report.Pair.contactCount = Report.NumPoints;
      // The point list no longer grows, so the stored index can become a pointer.
      Report.Pair.Points = Points.data() + Report.FirstPoint;
      Callback->onContact(Report.Header, &Report.Pair, 1);
    }
  }
  std::lock_guard<std::mutex> Guard(Impl->Lock);
  Impl->Delivered.swap(Reports);
  Impl->DeliveredPoints.swap(Points);
  return true;
}

// -- Joints -------------------------------------------------------------------------------------
namespace {
constexpr float FreeLower = 1.f, FreeUpper = -1.f;  // lower above upper: free
// Bullet's second rotation axis must stay inside a quarter turn.
constexpr float MaxSwingY = 1.5f;

// Rewrites all six axes from the stored motions and limits, so each setter just changes its value
// and calls this. With an extent of 2 a limited axis gets -2 to 2, a locked one 0 to 0, and a free
// one the reversed pair 1 and -1.
void ApplyLimits(PxD6JointImpl& J) {
  btGeneric6DofSpring2Constraint& C = *J.Constraint;
  btVector3 LinearLower, LinearUpper, AngularLower, AngularUpper;
  for (int Axis = 0; Axis < 3; ++Axis) {
    const PxD6Motion Motion = J.Motions[Axis];
    LinearLower[Axis] = Motion == PxD6Motion::eFREE ? FreeLower : Motion == PxD6Motion::eLIMITED ? -J.LinearExtent : 0.f;
    LinearUpper[Axis] = Motion == PxD6Motion::eFREE ? FreeUpper : Motion == PxD6Motion::eLIMITED ? J.LinearExtent : 0.f;
  }
  // Rotations about X (twist), Y (swing 1) and Z (swing 2).
  const PxD6Motion Angular[3] = {J.Motions[int(PxD6Axis::eTWIST)], J.Motions[int(PxD6Axis::eSWING1)],
                                 J.Motions[int(PxD6Axis::eSWING2)]};
  // A Y swing of 2.0 radians is cut to 1.5; the stored value stays as it was given.
  const float Lower[3] = {J.TwistLower, -std::min(J.SwingY, MaxSwingY), -J.SwingZ};
  const float Upper[3] = {J.TwistUpper, std::min(J.SwingY, MaxSwingY), J.SwingZ};
  for (int Axis = 0; Axis < 3; ++Axis) {
    AngularLower[Axis] = Angular[Axis] == PxD6Motion::eFREE ? FreeLower : Angular[Axis] == PxD6Motion::eLIMITED ? Lower[Axis] : 0.f;
    AngularUpper[Axis] = Angular[Axis] == PxD6Motion::eFREE ? FreeUpper : Angular[Axis] == PxD6Motion::eLIMITED ? Upper[Axis] : 0.f;
  }
  C.setLinearLowerLimit(LinearLower);
  C.setLinearUpperLimit(LinearUpper);
  C.setAngularLowerLimit(AngularLower);
  C.setAngularUpperLimit(AngularUpper);
}
}  // namespace

PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor* Actor0, const PxTransform& LocalFrame0, PxRigidActor* Actor1,
                           const PxTransform& LocalFrame1) {
  // Actor1 must be in a scene. Actor0 may be null for the world, and otherwise has to be in the
  // same scene.
  if (!Actor1 || Actor0 == Actor1 || !Actor1->getScene() || (Actor0 && Actor0->getScene() != Actor1->getScene())) {
    return nullptr;
  }
  PxScene* Scene = Actor1->getScene();
  PxD6Joint* Joint = new PxD6Joint();
  Joint->Impl = new PxD6JointImpl();
  PxD6JointImpl& J = *Joint->Impl;
  J.Actors[0] = Actor0;
  J.Actors[1] = Actor1;
  // The world is Bullet's fixed body, whose frame is the world's.
  btRigidBody& Body0 = Actor0 ? *Actor0->Body->Rigid : btTypedConstraint::getFixedBody();
  J.Constraint = std::make_unique<btGeneric6DofSpring2Constraint>(Body0, *Actor1->Body->Rigid, ToBt(LocalFrame0),
                                                                   ToBt(LocalFrame1));
  // Applied before the constraint joins the world, so a new joint starts fully locked.
  ApplyLimits(J);
  J.Scene = Scene;
  Scene->Impl->Joints.push_back(Joint);
  // The two bodies of a joint do not collide with each other.
  Scene->Impl->World->addConstraint(J.Constraint.get(), true);
  for (PxRigidActor* Actor : J.Actors) {
    // Sleeping bodies would not react to the new constraint.
    if (Actor) Actor->Body->Rigid->activate(true);
  }
  return Joint;
}

void PxD6Joint::setMotion(PxD6Axis Axis, PxD6Motion Motion) {
  Impl->Motions[int(Axis)] = Motion;
  ApplyLimits(*Impl);
}
PxD6Motion PxD6Joint::getMotion(PxD6Axis Axis) const { return Impl->Motions[int(Axis)]; }
void PxD6Joint::setLinearLimit(float Extent) {
  // A negative extent would put the lower limit above the upper one, which Bullet reads as free.
  Impl->LinearExtent = std::max(Extent, 0.f);
  ApplyLimits(*Impl);
}
void PxD6Joint::setSwingLimit(float YAngle, float ZAngle) {
  Impl->SwingY = YAngle;
  Impl->SwingZ = ZAngle;
  ApplyLimits(*Impl);
}
// Lower must not exceed Upper on a limited twist, because Bullet takes such a pair as a free axis.
void PxD6Joint::setTwistLimit(float Lower, float Upper) {
  Impl->TwistLower = Lower;
  Impl->TwistUpper = Upper;
  ApplyLimits(*Impl);
}

// Works as a spring on the constraint's axes, 0 to 2 for movement and 3 to 5 for rotation. With
// stiffness and damping both zero the spring is switched off. setDrivePosition chooses where it
// pulls to.
void PxD6Joint::setDrive(PxD6Drive Kind, const PxD6JointDrive& Drive) {
  btGeneric6DofSpring2Constraint& C = *Impl->Constraint;
  const bool bOn = Drive.stiffness > 0.f || Drive.damping > 0.f;
  // The slerp drive pulls all three rotations.
  const int First = Kind == PxD6Drive::eSLERP ? 3 : int(Kind), Last = Kind == PxD6Drive::eSLERP ? 5 : int(Kind);
  for (int Index = First; Index <= Last; ++Index) {
    C.enableSpring(Index, bOn);
    C.setStiffness(Index, Drive.stiffness);
    C.setDamping(Index, Drive.damping);
  }
  for (PxRigidActor* Actor : Impl->Actors) {
    if (Actor) Actor->Body->Rigid->activate(true);
  }
}

void PxD6Joint::setDrivePosition(const PxTransform& Pose) {
  btGeneric6DofSpring2Constraint& C = *Impl->Constraint;
  // Reads p.x, p.y and p.z as an array, which relies on the three floats lying next to each other
  // in that order.
  for (int Axis = 0; Axis < 3; ++Axis) C.setEquilibriumPoint(Axis, (&Pose.p.x)[Axis]);
  // The angles in the constraint's own rotation order (X, then Y, then Z).
  btVector3 Angles;
  // The constraint measures its rotation as three angles, so the target rotation has to be split
  // the same way.
  btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(Pose.q)), Angles);
  for (int Axis = 0; Axis < 3; ++Axis) C.setEquilibriumPoint(3 + Axis, Angles[Axis]);
  for (PxRigidActor* Actor : Impl->Actors) {
    if (Actor) Actor->Body->Rigid->activate(true);
  }
}

// Null for an index other than 0 or 1, for the world side of a joint, and for both sides once the
// joint has left its scene.
PxRigidActor* PxD6Joint::getActor(int Index) const {
  return Index >= 0 && Index < 2 && Impl->Scene ? Impl->Actors[Index] : nullptr;
}

void PxD6Joint::release() {
  // The world holds a plain pointer to the constraint, so it is removed before Impl frees it. If
  // the scene went first, its destructor has already cleared Scene.
  if (Impl->Scene) Impl->Scene->Impl->DetachJoint(this);
  delete Impl;
  delete this;
}
