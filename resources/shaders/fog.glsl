// The fog-of-war mask as every fogged material reads it: red is "explored by the local player",
// green "seen by the local player now". Until a mask is handed over the sampler reads white, so
// everything shows.
uniform sampler2D mask_tex;
uniform vec2 mask_offset = vec2(0.0);
uniform vec2 mask_scale = vec2(0.0);
uniform vec4 fog = vec4(1.0);
// Unexplored space: the dark of space itself, so that what lies there is not seen at all.
uniform vec4 fog_unmapped = vec4(0.05, 0.05, 0.1, 1.0);

vec4 fog_mask(vec3 world) {
  return texture(mask_tex, world.xz * mask_scale + mask_offset);
}

// What is remembered but not seen now: its brightness only (no brighter than white), in the
// fog's tint. Multiplying the colour itself by a cool tint turned warm stars green.
vec3 fog_remembered(vec3 colour, vec3 tint, float strength) {
  float brightness = min(dot(colour, vec3(0.2126, 0.7152, 0.0722)), 1.0);
  return tint * brightness * strength;
}

// Seen: the colour as it is; explored but not seen now: dimmed and tinted by "fog"; unexplored:
// the colour of unexplored space.
vec3 apply_fog(vec3 colour, vec3 world) {
  vec4 mask = fog_mask(world);
  vec3 remembered = fog_remembered(colour, fog.rgb, 0.45);
  return mix(fog_unmapped.rgb, mix(remembered, colour, mask.g), mask.r);
}

// Opacity for overlays: whole where seen, half where only explored, none where unexplored.
float fog_alpha(vec3 world) {
  vec4 mask = fog_mask(world);
  return max(mask.g, mask.r * 0.5);
}
