#version 330 core
// The vertex stage of every board shader without one of its own.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_uv2;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal_matrix;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_uv2;
out vec3 v_local;

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_local = a_position;
  v_normal = normalize(u_normal_matrix * a_normal);
  v_uv = a_uv;
  v_color = a_color;
  v_uv2 = a_uv2;
  gl_Position = u_projection * u_view * world;
}
