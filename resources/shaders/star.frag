#version 330 core
// A star's surface: boiling noise on the sphere, moved by "time" (and by "time2" for the finer
// layers above the lowest quality), then graded into the colour of its cloud.
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;

uniform vec3 u_camera_pos;
uniform float time = 0.0;
uniform float time2 = 0.0;
uniform int octaves = 2;
uniform float brightness = 1.25;

#include "fog.glsl"
#include "grading.glsl"
#include "noise.glsl"

out vec4 frag;

void main() {
  vec3 p = normalize(v_local) * 2.5;
  float n = noise(p + vec3(time * 0.35, time * 0.2, -time * 0.25));
  float amplitude = 0.5;
  float total = 1.0;
  for (int i = 1; i < 6; ++i) {
    if (i >= octaves) break;
    p *= 2.1;
    n += amplitude * noise(p + vec3(-time2 * 0.6, time2 * 0.45, time2 * 0.3));
    total += amplitude;
    amplitude *= 0.5;
  }
  n /= total;
  vec3 view = normalize(u_camera_pos - v_world);
  float facing = max(dot(normalize(v_normal), view), 0.0);
  float heat = clamp(n * 1.1 + facing * 0.35, 0.0, 1.0);
  vec3 c = mix(vec3(0.95, 0.55, 0.25), vec3(1.0, 0.97, 0.9), heat) * brightness;
  c = grade(c) * (0.7 + 0.5 * facing);
  frag = vec4(apply_fog(c, v_world), 1.0);
}
