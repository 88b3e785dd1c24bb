#version 330 core
// The halo around a star: a soft disc drawn additively over the board, graded like its star.
in vec3 v_world;
in vec2 v_uv;

uniform float intensity = 0.9;
uniform vec4 glow_color = vec4(1.0, 0.85, 0.6, 1.0);

#include "fog.glsl"
#include "grading.glsl"

out vec4 frag;

void main() {
  float d = length(v_uv * 2.0 - 1.0);
  float a = pow(clamp(1.0 - d, 0.0, 1.0), 2.2) * intensity;
  vec3 c = grade(glow_color.rgb);
  frag = vec4(apply_fog(c, v_world), a * fog_alpha(v_world));
}
