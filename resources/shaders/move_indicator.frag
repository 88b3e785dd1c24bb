#version 330 core
// The ribbon of a planned move: chevrons that scroll along it, fading in at its start and out at
// its end (the second texture coordinate); softened while the ribbon fades away.
in vec2 v_uv;
in vec2 v_uv2;

uniform vec4 color = vec4(1.0);
uniform vec2 offset = vec2(0.0);
uniform float blurry = 0.0;

out vec4 frag;

void main() {
  float across = abs(v_uv.x - 0.5) * 2.0;
  float p = fract(v_uv.y * 2.0 - offset.y * 2.0 - across * 0.35);
  float soft = mix(0.04, 0.3, blurry);
  float chevron = smoothstep(0.0, soft, p) * (1.0 - smoothstep(0.45, 0.45 + soft, p));
  float edge = 1.0 - smoothstep(0.75, 1.0, across);
  frag = vec4(color.rgb, color.a * v_uv2.y * edge * (0.25 + 0.75 * chevron));
}
