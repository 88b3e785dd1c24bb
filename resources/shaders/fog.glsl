// The fog-of-war mask as every fogged material reads it: red is "seen now", green "explored".
// Until a mask is handed over the sampler reads white, so everything shows.
uniform sampler2D mask_tex;
uniform vec2 mask_offset = vec2(0.0);
uniform vec2 mask_scale = vec2(0.0);
uniform vec4 fog = vec4(1.0);

vec3 apply_fog(vec3 colour, vec3 world) {
  vec4 mask = texture(mask_tex, world.xz * mask_scale + mask_offset);
  vec3 remembered = colour * fog.rgb * 0.45;
  return mix(remembered, colour, mask.r) * mask.g;
}

float fog_alpha(vec3 world) {
  vec4 mask = texture(mask_tex, world.xz * mask_scale + mask_offset);
  return max(mask.r, mask.g * 0.5);
}
