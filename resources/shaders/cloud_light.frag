#version 330 core
// The light of the dust clouds, worked out once a frame into a target laid over the cloud plane
// (its texture coordinates those of the plane, the nebula image and the fog mask) at a few texels
// a tile rather than for every pixel of the board that the plane covers: the blurred image, the
// fog mask and the noise are all smooth across a texel, so the plane's filtered lookup of the
// target gives the same picture. A haze of noise drifts over the image with "offset" (and swirls
// with "time" at the higher qualities) and thins and thickens the clouds; the image lookup itself
// is swirled by a few pixels ("warp", in image pixels). The light is darkened where the local
// player has not explored and tinted where not seen now. Alpha is the image's own: nothing where
// no cloud lies within reach of the lookups.
in vec2 v_uv;

uniform sampler2D tex;
uniform sampler2D mask_tex;
uniform vec4 fogMapped = vec4(0.221, 0.953, 1.0, 1.0);
uniform vec4 fogUnmapped = vec4(0.05, 0.05, 0.1, 1.0);
uniform vec2 texelSize = vec2(0.0);
uniform float paddingWidth = 0.0;
uniform float paddingHeight = 0.0;
uniform vec2 uv_scale = vec2(4.0, 4.0);
uniform vec2 offset = vec2(0.0);
uniform float time = 0.0;
uniform int octaves = 1;
uniform float warp = 0.0;
uniform int animated = 0;

#include "noise.glsl"

out vec4 frag;

// Fades to nothing across the margin, so the blur never ends in a hard edge.
float edge_fade(float t, float width) {
  if (width <= 0.0) return 1.0;
  return smoothstep(0.0, width, t) * smoothstep(0.0, width, 1.0 - t);
}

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

  vec2 lookup = v_uv;
  if (warp > 0.0) {
    vec2 swirl = still ? vec2(noise_layer(p * 1.7, 5.0), noise_layer(p * 1.7 + 9.3, 11.0))
                       : vec2(noise(vec3(p * 1.7, z + 5.0)), noise(vec3(p * 1.7 + 9.3, z + 11.0)));
    lookup += (swirl - 0.5) * 2.0 * warp * texelSize;
  }
  vec3 c = texture(tex, lookup).rgb * (0.55 + 0.9 * n) * 1.3;
  c *= edge_fade(v_uv.x, paddingWidth) * edge_fade(v_uv.y, paddingHeight);

  vec4 mask = texture(mask_tex, v_uv);
  // Remembered clouds keep their brightness in the fog's tint (as the board's materials do), so
  // that warm clouds do not turn green.
  vec3 remembered = fogMapped.rgb * min(dot(c, vec3(0.2126, 0.7152, 0.0722)), 1.0) * 0.5;
  vec3 unexplored = c * fogUnmapped.rgb * 2.0;
  // Light above 1 would only be clipped on the screen: the space behind is never negative.
  frag = vec4(mix(unexplored, mix(remembered, c, mask.g), mask.r), texture(tex, v_uv).a);
}
