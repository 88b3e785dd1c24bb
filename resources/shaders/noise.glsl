// Smooth value noise in 3D: one lattice cell a unit across, values in [0, 1]. A lattice corner c
// hashes to fract(x y z (x + y + z)) of its scrambled coordinates (x, y, z) = fract(c * 0.3183099
// + 0.1) * 17; a cell's eight corners share their axes' values, so each axis is scrambled twice
// rather than once a corner.
float hash_corner(float x, float y, float z) { return fract(x * y * z * (x + y + z)); }

vec3 scramble(vec3 c) { return fract(c * 0.3183099 + 0.1) * 17.0; }

float noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  vec3 a = scramble(i);
  vec3 b = scramble(i + 1.0);
  return mix(mix(mix(hash_corner(a.x, a.y, a.z), hash_corner(b.x, a.y, a.z), f.x),
                 mix(hash_corner(a.x, b.y, a.z), hash_corner(b.x, b.y, a.z), f.x), f.y),
             mix(mix(hash_corner(a.x, a.y, b.z), hash_corner(b.x, a.y, b.z), f.x),
                 mix(hash_corner(a.x, b.y, b.z), hash_corner(b.x, b.y, b.z), f.x), f.y), f.z);
}

// The same noise on a whole-numbered layer z (its blend along z is nothing there): half the
// lookups of noise(vec3(x, z)) for the same value.
float noise_layer(vec2 x, float z) {
  vec2 i = floor(x);
  vec2 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  vec3 a = scramble(vec3(i, z));
  vec2 b = scramble(vec3(i + 1.0, z)).xy;
  return mix(mix(hash_corner(a.x, a.y, a.z), hash_corner(b.x, a.y, a.z), f.x),
             mix(hash_corner(a.x, b.y, a.z), hash_corner(b.x, b.y, a.z), f.x), f.y);
}
