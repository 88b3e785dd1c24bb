#version 330 core
// A colour times the vertex colour and a texture, with no light: lines, markers, overlays.
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;

uniform vec4 albedo = vec4(1.0);
uniform sampler2D tex;
uniform float fogged = 0.0;

#include "fog.glsl"

out vec4 frag;

void main() {
  vec4 c = albedo * v_color * texture(tex, v_uv);
  if (fogged > 0.5) c.a *= fog_alpha(v_world);
  frag = c;
}
