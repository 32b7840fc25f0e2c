/*
 * Turns broken geometry rules into lines of text and goes on after a fault, so one run lists many
 * slips. A checker made for a single rotation walks the seven slots in turn, and each slot adds
 * its triangles' area vectors to one sum shared by the whole rotation. Only after the last slot
 * can that sum tell whether the surface closes. The table check repeats this for four rotations
 * and puts the table's name before every fault.
 */
#include "game/world/shapes/ShapeCheck.h"

#include <cmath>
#include <sstream>

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

// Slack for float rounding when a position is compared with the cell border at 0.5.
constexpr float kPlaneTolerance = 1e-5f;
// How far the solid test steps off a triangle, in cell units. It must stay smaller than the
// thinnest part of a shape, or a probe would pass through it.
constexpr float kProbe = 1e-3f;

std::string Describe(Vector3 p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

// The plane coordinate of side slot s: the axis and the value +-0.5.
float SideCoordinate(Vector3 p, int slot) {
  // The direction points outward, so a vertex in its side plane gives +0.5 on all six sides: y =
  // -0.5 on a side facing -y gives 0.5.
  Vector3 d = SideDirection(slot);
  return Vector3::Dot(p, d);
}

class RotationChecker {
 public:
  // Rotation and options are kept by reference, so both must outlive the checker.
  RotationChecker(const ShapeRotation& rotation, int angle, const ShapeCheckOptions& options)
      : r_(rotation), angle_(angle), options_(options) {}

  // Good for one call, since the fault list is moved out at the end.
  std::vector<std::string> Run() {
    Vector3 area;
    for (int s = 0; s < ShapeSlot::kCount; ++s) CheckSlot(s, area);
    for (int s = 0; s < ShapeSlot::kCount; ++s) {
      int code = r_.neighbor_has_side[static_cast<size_t>(s)];
      if (code < 0 || code > 2) Fault(s, "side code " + std::to_string(code) + " is not 0, 1 or 2");
    }
    // Outward area vectors of a closed surface cancel: a cube's top gives (0, 1, 0) and its bottom
    // (0, -1, 0). What is left over shows a gap or a turned triangle.
    if (area.magnitude() > 1e-4f) Fault(-1, "surface not closed: area vector " + Describe(area));
    return std::move(faults_);
  }

 private:
  // A slot of -1 marks a fault of the rotation as a whole and leaves the slot out of the text.
  void Fault(int slot, const std::string& text) {
    std::string where = "rotation " + std::to_string(angle_);
    if (slot >= 0) where += " slot " + std::to_string(slot);
    faults_.push_back(where + ": " + text);
  }

  // Outside the cell counts as open space, so a face on the border finds nothing solid before it.
  // The solid is described at rotation 0, so the point is turned back first: by 270 for angle 90,
  // by 0 for angle 0. Call only when `inside` is set, as an empty std::function throws.
  bool Inside(Vector3 p) const {
    if (std::fabs(p.x) > 0.5f || std::fabs(p.y) > 0.5f || std::fabs(p.z) > 0.5f) return false;
    return options_.inside(RotatePoint(p, (360 - angle_) % 360));
  }

  void CheckSlot(int s, Vector3& area) {
    const size_t i = static_cast<size_t>(s);
    const auto& points = r_.points[i];
    const auto& uv = r_.uv[i];
    const auto& normals = r_.normals[i];
    const auto& indexes = r_.indexes[i];
    const size_t n = points.size();

    if (static_cast<size_t>(r_.geomNumVerts[i]) != n || r_.geomNumVerts[i] < 0) {
      Fault(s, "vertex count " + std::to_string(r_.geomNumVerts[i]) + " but " + std::to_string(n) + " vertices");
    }
    // geomNumTris counts indexes, not triangles: a quad has 6.
    if (static_cast<size_t>(r_.geomNumTris[i]) != indexes.size() || r_.geomNumTris[i] < 0) {
      Fault(s, "index count " + std::to_string(r_.geomNumTris[i]) + " but " + std::to_string(indexes.size()) +
                   " indexes");
    }
    if (uv.size() != n) Fault(s, std::to_string(uv.size()) + " uv for " + std::to_string(n) + " vertices");
    // Optional normals may be left out as a whole, but a list that is there must still cover every
    // vertex.
    const bool hasNormals = options_.normalsRequired || !normals.empty();
    if (hasNormals && normals.size() != n) {
      Fault(s, std::to_string(normals.size()) + " normals for " + std::to_string(n) + " vertices");
    }
    if (indexes.size() % 3 != 0) Fault(s, "index list of " + std::to_string(indexes.size()) + " is not triangles");

    for (size_t v = 0; v < n; ++v) {
      Vector3 p = points[v];
      if (std::fabs(p.x) > 0.5f + kPlaneTolerance || std::fabs(p.y) > 0.5f + kPlaneTolerance ||
          std::fabs(p.z) > 0.5f + kPlaneTolerance) {
        Fault(s, "vertex " + Describe(p) + " outside the cell");
      }
      // The inner slot belongs to no side, so its vertices need only lie in the cell.
      if (s < ShapeSlot::kSides && std::fabs(SideCoordinate(p, s) - 0.5f) > kPlaneTolerance) {
        Fault(s, "vertex " + Describe(p) + " not in the side plane");
      }
      // A short uv list was reported above; here it must only not be read past its end.
      if (v < uv.size()) {
        Vector2 t = uv[v];
        if (t.x < 0.0f || t.x > 0.125f || t.y < -0.125f || t.y > 0.0f) {
          Fault(s, "uv (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ") of " + Describe(p) +
                       " outside the tile");
        }
      }
    }

    std::vector<bool> used(n, false);
    // Written as t + 2 < size because size() - 2 would wrap round on an empty list. Leftover
    // indexes are skipped: of 5, only the first three form a triangle.
    for (size_t t = 0; t + 2 < indexes.size(); t += 3) {
      int32_t ia = indexes[t], ib = indexes[t + 1], ic = indexes[t + 2];
      if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(ia) >= n || static_cast<size_t>(ib) >= n ||
          static_cast<size_t>(ic) >= n) {
        Fault(s, "triangle " + std::to_string(t / 3) + " indexes a missing vertex");
        // Leaves before the corners are marked, so one bad index can also bring unused vertices
        // and an open surface.
        continue;
      }
      used[static_cast<size_t>(ia)] = used[static_cast<size_t>(ib)] = used[static_cast<size_t>(ic)] = true;
      Vector3 a = points[static_cast<size_t>(ia)], b = points[static_cast<size_t>(ib)],
              c = points[static_cast<size_t>(ic)];
      // Points to the side from which the triangle is to be seen; its length is twice the area,
      // hence the half below.
      Vector3 cross = Vector3::Cross(b - a, c - a);
      area += cross * 0.5f;
      if (cross.magnitude() < 1e-6f) {
        Fault(s, "triangle " + std::to_string(t / 3) + " is degenerate");
        // Without a usable direction the facing tests below mean nothing.
        continue;
      }
      Vector3 facing = cross.normalized();
      std::string tri = "triangle " + Describe(a) + " " + Describe(b) + " " + Describe(c);
      // 0.9999 allows a tilt of about 0.8 degrees.
      if (s < ShapeSlot::kSides && Vector3::Dot(facing, SideDirection(s)) < 0.9999f) {
        Fault(s, tri + " does not face the slot's side");
      }
      if (hasNormals && normals.size() == n) {
        for (int32_t k : {ia, ib, ic}) {
          // For unit normals 0.5 is a limit of 60 degrees, so a normal may lean away from the flat
          // face but not oppose it.
          if (Vector3::Dot(facing, normals[static_cast<size_t>(k)]) < 0.5f) {
            Fault(s, tri + " winds against its stored normal " + Describe(normals[static_cast<size_t>(k)]));
            break;
          }
        }
      }
      if (options_.inside) {
        // The centre and a point toward each corner, so that a triangle
        // reaching over a notch of its face is caught too.
        Vector3 centre = (a + b + c) / 3.0f;
        // Every probe must find solid behind, while a single one finding solid in front is enough
        // for a fault.
        bool behind = true, before = false;
        for (Vector3 probe : {centre, (centre + a) / 2.0f, (centre + b) / 2.0f, (centre + c) / 2.0f}) {
          behind = behind && Inside(probe - facing * kProbe);
          before = before || Inside(probe + facing * kProbe);
        }
        if (!behind) Fault(s, tri + " has no solid behind it");
        if (before) Fault(s, tri + " faces into the solid");
      }
    }
    for (size_t v = 0; v < n; ++v) {
      if (!used[v]) Fault(s, "vertex " + Describe(points[v]) + " is in no triangle");
    }
  }

  const ShapeRotation& r_;
  int angle_;
  const ShapeCheckOptions& options_;
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> CheckShapeRotation(const ShapeRotation& rotation, int angle,
                                            const ShapeCheckOptions& options) {
  return RotationChecker(rotation, angle, options).Run();
}

std::vector<std::string> CheckShapeTable(const ShapeTable& table, const ShapeCheckOptions& options) {
  std::vector<std::string> faults;
  // The index picks both rotation and angle, so the two arrays must share one order; otherwise
  // Inside would turn the probes by the wrong angle.
  for (size_t i = 0; i < 4; ++i) {
    for (std::string& fault : CheckShapeRotation(table.rotations()[i], kShapeAngles[i], options)) {
      faults.push_back(table.name() + " " + fault);
    }
  }
  return faults;
}

}  // namespace vexel
