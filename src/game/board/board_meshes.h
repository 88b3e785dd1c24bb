#pragma once

#include <memory>

#include "platform/render/mesh_data.h"

namespace qv {

// The meshes of the board, made in code. Flat-topped hexes have a corner at +x.

// The outline of a hex: a flat ring between two corner radii, on the board plane, with uv.y 0 at
// the inner edge and 1 at the outer one.
std::shared_ptr<platform::MeshData> make_hex_ring(float outerRadius, float innerRadius);

// A sphere of radius 1 made by splitting an icosahedron's faces `subdivisions` times, with smooth
// normals.
std::shared_ptr<platform::MeshData> make_sphere(int subdivisions);

// The asteroid model of an index (0 to 8): a rock of radius about 1, displaced by noise of its own
// seed and flat shaded (every triangle its own vertices and normal), in grey-brown tones.
std::shared_ptr<platform::MeshData> make_asteroid(int index);

// The glow's card: the regular octagon around the disc of diameter `size` centred on the origin in
// the XY plane, facing +Z, its sides touching the disc. Texture coordinates are those of the square
// of edge `size` that holds it: (0, 0) at (-s, s, 0), (1, 1) at (s, -s, 0), s = size / 2. The glow
// is nothing outside the disc, so the square's corners are left out.
std::shared_ptr<platform::MeshData> make_glow_quad(float size);

}  // namespace qv
