#version 330 core
// Solid surfaces in one directional light: hulls and asteroids. "albedo_paint" tints the parts
// by "paint" in the faction's colour.
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_pos;

uniform vec4 albedo = vec4(0.7, 0.7, 0.72, 1.0);
uniform vec4 albedo_paint = vec4(1.0);
uniform float paint = 0.0;
uniform vec4 emission = vec4(0.0);
uniform float rim = 0.0;
uniform float specular = 0.2;
uniform float is_ghost = 0.0;
uniform float alpha_mod = 1.0;

#include "fog.glsl"

out vec4 frag;

void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 base = albedo.rgb * v_color.rgb;
  base = mix(base, albedo_paint.rgb, paint);
  float diffuse = max(dot(n, u_light_dir), 0.0);
  vec3 view = normalize(u_camera_pos - v_world);
  vec3 halfway = normalize(view + u_light_dir);
  float spec = pow(max(dot(n, halfway), 0.0), 24.0) * specular;
  float fresnel = pow(1.0 - max(dot(n, view), 0.0), 3.0) * rim;
  vec3 c = base * (u_ambient + u_light_color * diffuse) + vec3(spec) + emission.rgb + albedo_paint.rgb * fresnel;
  c = apply_fog(c, v_world);
  float a = albedo.a * alpha_mod;
  if (is_ghost > 0.5) {
    float grey = dot(c, vec3(0.3, 0.59, 0.11));
    c = mix(vec3(grey), fog.rgb, 0.4);
    a *= 0.6;
  }
  frag = vec4(c, a);
}
