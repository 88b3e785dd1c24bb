// Colour grading by lift, gamma and gain; the neutral values are all ones.
uniform vec3 lift = vec3(1.0);
uniform vec3 gamma = vec3(1.0);
uniform vec3 gain = vec3(1.0);

vec3 grade(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  c = c + (lift - 1.0) * (1.0 - c);
  c = max(c * gain, vec3(0.0));
  return pow(c, 1.0 / max(gamma, vec3(0.05)));
}
