#version 330 core
// Camera-facing particles: a soft round spot in the particle's colour, faded by the vertex alpha,
// drawn additively; masked by the fog where the effect is not the local player's.
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;

uniform vec4 albedo = vec4(1.0, 0.6, 0.2, 1.0);

#include "fog.glsl"

out vec4 frag;

void main() {
  float d = length(v_uv * 2.0 - 1.0);
  float a = clamp(1.0 - d, 0.0, 1.0);
  a = a * a * albedo.a * v_color.a;
  vec3 c = albedo.rgb * v_color.rgb * (1.0 + a);
  frag = vec4(apply_fog(c, v_world), a * fog_alpha(v_world));
}
