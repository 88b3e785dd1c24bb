#version 330 core
// A shock sphere: three colours from its rim to its middle, each with its own alpha.
in vec3 v_world;
in vec3 v_normal;

uniform vec4 col1 = vec4(0.5, 0.3, 1.0, 1.0);
uniform vec4 col2 = vec4(0.2, 0.1, 0.9, 1.0);
uniform vec4 col3 = vec4(0.9, 0.8, 1.0, 1.0);
uniform float alpha = 1.0;

#include "fog.glsl"

out vec4 frag;

void main() {
  float rim = 1.0 - abs(normalize(v_normal).y);
  vec4 c = rim < 0.5 ? mix(col3, col2, rim * 2.0) : mix(col2, col1, rim * 2.0 - 1.0);
  frag = vec4(apply_fog(c.rgb, v_world), c.a * alpha * rim * fog_alpha(v_world));
}
