#version 330 core
// The hex grid: thin outlines that fade towards the outer edge of each line and under the fog.
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;

uniform vec4 albedo = vec4(0.45, 0.7, 1.0, 0.35);

#include "fog.glsl"

out vec4 frag;

void main() {
  // v_uv.y runs 0 on the inner edge of an outline to 1 on its outer edge.
  float edge = 1.0 - abs(v_uv.y * 2.0 - 1.0);
  vec4 c = albedo * v_color;
  c.a *= smoothstep(0.0, 0.6, edge) * fog_alpha(v_world);
  frag = c;
}
