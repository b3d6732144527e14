// Small cooked meshes for the kit's tests.
#pragma once

#include <vector>

#include "KyDatabase.h"

namespace KyTest {

// A flat rectangle [X0, X1] x [Y0, Y1] at height Z, counter-clockwise seen from above.
inline void AddQuad(Ky::CookInput& Input, float X0, float Y0, float X1, float Y1, float Z, std::uint32_t Mask = 1) {
  const int Base = int(Input.Vertices.size());
  Input.Vertices.insert(Input.Vertices.end(), {Ky::Vec3(X0, Y0, Z), Ky::Vec3(X1, Y0, Z), Ky::Vec3(X1, Y1, Z), Ky::Vec3(X0, Y1, Z)});
  Input.Triangles.insert(Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
  Input.TriangleMasks.insert(Input.TriangleMasks.end(), {Mask, Mask});
}

// A U of floor 20 m a side: two 4 m wide arms joined along the bottom, so that the way between the
// tops of the arms goes round.
inline Ky::CookInput UFloor() {
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  AddQuad(Input, 0.f, 0.f, 4.f, 20.f, 0.f);
  AddQuad(Input, 4.f, 0.f, 16.f, 4.f, 0.f);
  AddQuad(Input, 16.f, 0.f, 20.f, 20.f, 0.f);
  return Input;
}

inline std::vector<unsigned char> Cook(const Ky::CookInput& Input) {
  std::vector<unsigned char> Blob;
  Ky::CookPathdata(Input, Blob);
  return Blob;
}

}  // namespace KyTest
