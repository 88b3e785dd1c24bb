#version 330 core
// The dust clouds: the nebula image lies on one plane under the board and its margin, its
// texture coordinates those of the fog mask. A haze of noise (worked out into "noise_tex" by
// cloud_noise.frag: red the haze, green and blue the swirl, alpha the reach of the cloud) thins and thickens the clouds; the
// image lookup itself is swirled by a few pixels ("warp", in image pixels). The light is added to
// the space behind, darkened where the local player has not explored and tinted where not seen
// now.
in vec2 v_uv;

uniform sampler2D tex;
uniform sampler2D mask_tex;
uniform sampler2D noise_tex;
uniform vec4 fogMapped = vec4(0.221, 0.953, 1.0, 1.0);
uniform vec4 fogUnmapped = vec4(0.05, 0.05, 0.1, 1.0);
uniform vec2 texelSize = vec2(0.0);
uniform float paddingWidth = 0.0;
uniform float paddingHeight = 0.0;
uniform float warp = 0.0;

out vec4 frag;

// Fades to nothing across the margin, so the blur never ends in a hard edge.
float edge_fade(float t, float width) {
  return width <= 0.0 ? 1.0 : smoothstep(0.0, width, t) * smoothstep(0.0, width, 1.0 - t);
}

void main() {
  // The haze's alpha marks where some cloud lies within reach of the swirl: where it is nothing,
  // so is the light added.
  vec4 haze = texture(noise_tex, v_uv);
  if (haze.a == 0.0) discard;
  vec2 lookup = v_uv + (haze.gb - 0.5) * 2.0 * warp * texelSize;
  vec3 c = texture(tex, lookup).rgb * (0.55 + 0.9 * haze.r) * 1.3;
  c *= edge_fade(v_uv.x, paddingWidth) * edge_fade(v_uv.y, paddingHeight);

  vec4 mask = texture(mask_tex, v_uv);
  // Remembered clouds keep their brightness in the fog's tint (as the board's materials do), so
  // that warm clouds do not turn green.
  vec3 remembered = fogMapped.rgb * min(dot(c, vec3(0.2126, 0.7152, 0.0722)), 1.0) * 0.5;
  vec3 unexplored = c * fogUnmapped.rgb * 2.0;
  frag = vec4(mix(unexplored, mix(remembered, c, mask.g), mask.r), 1.0);
}
