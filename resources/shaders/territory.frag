#version 330 core
// A faction's territory outline: a ribbon across which v_uv.x runs from its right-hand edge (0,
// inside the territory) to its left-hand edge (1, outside). It glows in "albedo" in a band that
// is brightest near the outer edge and fades into the territory. Outlines of other factions show
// only where the local player sees now; "alpha_mod" 1 (the local player's own) shows everywhere.
in vec3 v_world;
in vec2 v_uv;

uniform vec4 albedo = vec4(1.0);
uniform sampler2D tex;
uniform float alpha_mod = 0.0;

#include "fog.glsl"

out vec4 frag;

void main() {
  float u = clamp(v_uv.x, 0.0, 1.0);
  float band = smoothstep(0.0, 0.8, u) * (1.0 - smoothstep(0.85, 1.0, u));
  vec4 t = texture(tex, v_uv);
  vec4 mask = fog_mask(v_world);
  float shown = max(mask.g, clamp(alpha_mod, 0.0, 1.0));
  frag = vec4(albedo.rgb * t.rgb, albedo.a * t.a * band * shown);
}
