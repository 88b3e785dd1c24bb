#version 330 core
// A laser bolt: bright along its middle line, fading to its edges and its tail.
in vec3 v_world;
in vec2 v_uv;

uniform vec4 albedo = vec4(1.0, 0.3, 0.25, 1.0);

#include "fog.glsl"

out vec4 frag;

void main() {
  float across = 1.0 - abs(v_uv.x * 2.0 - 1.0);
  float a = across * across * (1.0 - 0.6 * v_uv.y);
  vec3 c = mix(albedo.rgb, vec3(1.0), across * across * across);
  frag = vec4(apply_fog(c, v_world), a * fog_alpha(v_world));
}
