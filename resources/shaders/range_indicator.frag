#version 330 core
// The highlight of a set of tiles: each set's colour pair spread over its box, shimmering, shown
// between the appearing front (radius) and the closing one (radius2), both with a soft band.
in vec2 v_uv;
in vec4 v_color;
in vec2 v_uv2;

uniform float offset = 0.0;
uniform float radius = 0.0;
uniform float radius2 = 0.0;
uniform float fadeLength = 3.0;
uniform vec2 alphaRange = vec2(0.7, 0.85);
uniform vec2 minimum = vec2(0.0);
uniform vec2 extent = vec2(1.0);
uniform vec4 col1 = vec4(1.0);
uniform vec4 col2 = vec4(1.0);
uniform vec2 minimum2 = vec2(0.0);
uniform vec2 extent2 = vec2(1.0);
uniform vec4 col3 = vec4(1.0);
uniform vec4 col4 = vec4(1.0);

out vec4 frag;

void main() {
  float d = length(v_uv);
  float band = max(fadeLength, 0.001);
  float shown = clamp((radius - d) / band, 0.0, 1.0) * (1.0 - clamp((radius2 - d) / band, 0.0, 1.0));
  bool second = v_color.r > 0.5;
  vec2 lo = second ? minimum2 : minimum;
  vec2 size = max(second ? extent2 : extent, vec2(0.001));
  vec2 rel = clamp((v_uv - lo) / size, 0.0, 1.0);
  vec4 c = mix(second ? col3 : col1, second ? col4 : col2, 0.5 * (rel.x + rel.y));
  float shimmer = 0.5 + 0.5 * sin(6.2831853 * (offset + v_uv2.x));
  frag = vec4(c.rgb, c.a * mix(alphaRange.x, alphaRange.y, shimmer) * shown);
}
