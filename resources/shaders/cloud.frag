#version 330 core
// The dust clouds: the nebula's light lies on one plane under the board and its margin, added to
// the space behind. The light itself is worked out once a frame by cloud_light.frag into
// "light_tex" over the plane; its alpha marks where there is any.
in vec2 v_uv;

uniform sampler2D light_tex;

out vec4 frag;

void main() {
  vec4 light = texture(light_tex, v_uv);
  if (light.a == 0.0) discard;
  frag = vec4(light.rgb, 1.0);
}
