#version 330 core
// The haze of the dust clouds, worked out once a frame into a small target laid over the cloud
// plane (its texture coordinates those of the plane) rather than for every pixel of the board
// that the plane covers; the noise is smooth enough across a texel that the filtered lookup of
// the cloud shader gives the same picture. Red is the haze (0 to 1), green and blue the swirl of
// the image lookup (0.5 for none), alpha the nebula image's own (nothing where no cloud lies
// within reach of the cloud shader's lookups). The haze drifts with "offset" and, at the higher
// qualities, swirls with "time".
in vec2 v_uv;

uniform sampler2D tex;
uniform vec2 uv_scale = vec2(4.0, 4.0);
uniform vec2 offset = vec2(0.0);
uniform float time = 0.0;
uniform int octaves = 1;
uniform float warp = 0.0;
uniform int animated = 0;

#include "noise.glsl"

out vec4 frag;

void main() {
  vec2 p = v_uv * uv_scale * 3.0 + offset / 80.0;
  float z = animated != 0 ? time * 0.02 : 0.0;
  vec3 q = vec3(p, z);
  float n = 0.0;
  float amplitude = 1.0;
  float total = 0.0;
  // Without the swirl in time every lookup lies on a whole-numbered layer (z stays 0, the warp's
  // layers are 5 and 11): the layer noise gives the same values for half the work.
  bool still = animated == 0;
  for (int i = 0; i < 5; ++i) {
    if (i >= octaves) break;
    n += amplitude * (still ? noise_layer(q.xy, 0.0) : noise(q));
    total += amplitude;
    amplitude *= 0.5;
    q = q * 2.03 + vec3(17.1, 3.7, z * 0.5);
  }
  n /= max(total, 1e-3);

  vec2 swirl = vec2(0.5);
  if (warp > 0.0) {
    swirl = still ? vec2(noise_layer(p * 1.7, 5.0), noise_layer(p * 1.7 + 9.3, 11.0))
                  : vec2(noise(vec3(p * 1.7, z + 5.0)), noise(vec3(p * 1.7 + 9.3, z + 11.0)));
  }
  frag = vec4(n, swirl, texture(tex, v_uv).a);
}
