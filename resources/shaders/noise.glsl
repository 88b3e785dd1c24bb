// Smooth value noise in 3D: one lattice cell a unit across, values in [0, 1].
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i + vec3(0, 0, 0)), hash(i + vec3(1, 0, 0)), f.x),
                 mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                 mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

// The same noise on a whole-numbered layer z (its blend along z is nothing there): half the
// lookups of noise(vec3(x, z)) for the same value.
float noise_layer(vec2 x, float z) {
  vec2 i = floor(x);
  vec2 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(vec3(i, z)), hash(vec3(i + vec2(1.0, 0.0), z)), f.x),
             mix(hash(vec3(i + vec2(0.0, 1.0), z)), hash(vec3(i + vec2(1.0, 1.0), z)), f.x), f.y);
}
