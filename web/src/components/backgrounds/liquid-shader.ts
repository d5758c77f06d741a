export const VERTEX_SHADER = `
attribute vec2 aPos;
varying vec2 vUv;
void main() {
  vUv = vec2(aPos.x * 0.5 + 0.5, 0.5 - aPos.y * 0.5);
  gl_Position = vec4(aPos, 0.0, 1.0);
}
`;

/** The gloss finish: a liquid lens with pigment pools, engraved with the two waves. */
export const FRAGMENT_SHADER = `
#extension GL_OES_standard_derivatives : enable
precision highp float;
varying vec2 vUv;
uniform sampler2D uField;
uniform float uPhase;
uniform vec2 uLight;
uniform float uDetail;
uniform float uPx;

const float TAU = 6.28318530718;

vec3 lin(vec3 c) { return pow(c / 255.0, vec3(2.2)); }

// Three-dimensional simplex noise (Ashima Arts, Stefan Gustavson; public form).
vec3 mod289(vec3 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }
vec4 mod289(vec4 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }
vec4 permute(vec4 x) { return mod289(((x * 34.0) + 1.0) * x); }
vec4 taylorInvSqrt(vec4 r) { return 1.79284291400159 - 0.85373472095314 * r; }
float snoise(vec3 v) {
  const vec2 C = vec2(1.0 / 6.0, 1.0 / 3.0);
  const vec4 D = vec4(0.0, 0.5, 1.0, 2.0);
  vec3 i = floor(v + dot(v, C.yyy));
  vec3 x0 = v - i + dot(i, C.xxx);
  vec3 g = step(x0.yzx, x0.xyz);
  vec3 l = 1.0 - g;
  vec3 i1 = min(g.xyz, l.zxy);
  vec3 i2 = max(g.xyz, l.zxy);
  vec3 x1 = x0 - i1 + C.xxx;
  vec3 x2 = x0 - i2 + C.yyy;
  vec3 x3 = x0 - D.yyy;
  i = mod289(i);
  vec4 p = permute(permute(permute(i.z + vec4(0.0, i1.z, i2.z, 1.0)) + i.y + vec4(0.0, i1.y, i2.y, 1.0)) + i.x + vec4(0.0, i1.x, i2.x, 1.0));
  float n_ = 0.142857142857;
  vec3 ns = n_ * D.wyz - D.xzx;
  vec4 j = p - 49.0 * floor(p * ns.z * ns.z);
  vec4 x_ = floor(j * ns.z);
  vec4 y_ = floor(j - 7.0 * x_);
  vec4 x = x_ * ns.x + ns.yyyy;
  vec4 y = y_ * ns.x + ns.yyyy;
  vec4 h = 1.0 - abs(x) - abs(y);
  vec4 b0 = vec4(x.xy, y.xy);
  vec4 b1 = vec4(x.zw, y.zw);
  vec4 s0 = floor(b0) * 2.0 + 1.0;
  vec4 s1 = floor(b1) * 2.0 + 1.0;
  vec4 sh = -step(h, vec4(0.0));
  vec4 a0 = b0.xzyw + s0.xzyw * sh.xxyy;
  vec4 a1 = b1.xzyw + s1.xzyw * sh.zzww;
  vec3 p0 = vec3(a0.xy, h.x);
  vec3 p1 = vec3(a0.zw, h.y);
  vec3 p2 = vec3(a1.xy, h.z);
  vec3 p3 = vec3(a1.zw, h.w);
  vec4 norm = taylorInvSqrt(vec4(dot(p0, p0), dot(p1, p1), dot(p2, p2), dot(p3, p3)));
  p0 *= norm.x; p1 *= norm.y; p2 *= norm.z; p3 *= norm.w;
  vec4 m = max(0.6 - vec4(dot(x0, x0), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
  m = m * m;
  return 42.0 * dot(m * m, vec4(dot(p0, x0), dot(p1, x1), dot(p2, x2), dot(p3, x3)));
}

// Noise that returns to its start after one phase cycle.
float loopNoise(vec2 p, float r, float s) {
  return snoise(vec3(p + r * vec2(cos(uPhase), sin(uPhase)), s + 0.6 * sin(uPhase + s)));
}

float ball(vec2 p, vec2 centre, float radius, float weight) {
  vec2 d = p - centre;
  float k = max(0.0, 1.0 - dot(d, d) / (radius * radius));
  return k * k * k * weight;
}

float pools(vec2 p, vec2 r) {
  float t = uPhase;
  float f = 0.0;
  f += ball(p, vec2(0.27, 0.27) + vec2(0.05 * sin(t + 0.4), 0.04 * cos(t + 1.3)), 0.27, 1.0);
  f += ball(p, vec2(0.72, 0.68) + vec2(0.05 * cos(t + 2.1), 0.05 * sin(t + 0.2)), 0.30, 1.0);
  f += ball(p, vec2(0.30, 0.82) + vec2(0.06 * sin(t + 3.9), 0.03 * cos(2.0 * t + 0.8)), 0.22, 0.9);
  f += ball(p, vec2(0.80, 0.24) + vec2(0.04 * cos(2.0 * t + 1.0), 0.05 * sin(t + 4.4)), 0.20, 0.9);
  f += ball(p, vec2(0.50, 0.48) + vec2(0.17 * sin(t + 5.0), 0.12 * sin(2.0 * t + 0.3)), 0.12, 1.0);
  f += ball(p, vec2(0.13, 0.55) + vec2(0.04 * cos(t + 0.9), 0.12 * sin(t + 2.6)), 0.095, 1.0);
  f += ball(p, vec2(0.58, 0.92) + vec2(0.13 * cos(t + 4.1), 0.03 * sin(2.0 * t + 1.7)), 0.085, 1.0);
  f += ball(p, vec2(0.91, 0.46) + vec2(0.03 * sin(2.0 * t + 2.2), 0.13 * cos(t + 3.3)), 0.08, 1.0);
  f += ball(p, vec2(0.52, 0.10) + vec2(0.12 * cos(t + 1.6), 0.03 * sin(t + 5.5)), 0.07, 1.0);
  return f + 0.09 * loopNoise(2.0 * r + 31.0, 0.25, 2.2);
}

vec3 film(float x) {
  vec3 c0 = vec3(0.10, 0.78, 1.00);
  vec3 c1 = vec3(0.40, 0.20, 1.00);
  vec3 c2 = vec3(1.00, 0.10, 0.60);
  vec3 c3 = vec3(1.00, 0.42, 0.64);
  float s = fract(x) * 4.0;
  float e = smoothstep(0.0, 1.0, fract(s));
  if (s < 1.0) return mix(c0, c1, e);
  if (s < 2.0) return mix(c1, c2, e);
  if (s < 3.0) return mix(c2, c3, e);
  return mix(c3, c0, e);
}

float field(vec2 uv, int channel) {
  vec4 texel = texture2D(uField, uv);
  return channel == 0 ? texel.b : texel.a;
}

void main() {
  vec3 navy = lin(vec3(16.0, 19.0, 63.0));
  vec3 indigo = lin(vec3(36.0, 40.0, 117.0));
  vec3 violet = lin(vec3(70.0, 65.0, 217.0));
  vec3 magenta = lin(vec3(197.0, 45.0, 120.0));
  vec3 pink = lin(vec3(255.0, 100.0, 159.0));

  // Lens.
  vec2 c = vUv * 2.0 - 1.0;
  float rho = length(c);
  vec2 lean = (uLight - 0.5) * 2.0;
  vec3 L = normalize(vec3(lean, 0.8));
  vec3 n = normalize(vec3(0.95 * c, sqrt(max(1.0 - 0.9 * rho * rho, 0.0))));
  vec2 cDir = c / max(rho, 1e-4);

  // Engraving of the two waves.
  float inner = 1.0 - smoothstep(0.84, 0.9, rho);
  float near = field(vUv, 0);
  float aa = 0.7 * fwidth(near) + 1e-4;
  float channelMask = (1.0 - smoothstep(0.5 - aa, 0.5 + aa, near)) * inner;
  float texel = 1.0 / 256.0;
  vec2 wallGrad = vec2(
    field(vUv + vec2(texel, 0.0), 1) - field(vUv - vec2(texel, 0.0), 1),
    field(vUv + vec2(0.0, texel), 1) - field(vUv - vec2(0.0, texel), 1)) * 9.0;
  float wallWeight = clamp(8.0 * length(wallGrad), 0.0, 1.0);

  // Liquid domain.
  vec2 p = 0.5 + (vUv - 0.5) * mix(0.62, 1.0, uDetail);
  p = 0.5 + (p - 0.5) * (1.0 - 0.12 * rho * rho);
  vec2 w1 = vec2(loopNoise(1.1 * p, 0.30, 1.7), loopNoise(1.1 * p + 7.3, 0.30, 9.2));
  vec2 q = p + 0.09 * w1;
  vec2 w2 = vec2(loopNoise(1.8 * q + 3.1, 0.22, 4.4), loopNoise(1.8 * q - 5.2, 0.22, 6.1));
  vec2 r = p + 0.06 * w2 + 0.04 * w1;

  // Body and veil.
  float depth = 0.5 + 0.5 * loopNoise(1.2 * q + 11.0, 0.2, 3.3);
  vec3 col = mix(navy, indigo, 0.85 * smoothstep(0.3, 1.0, depth));
  float v = loopNoise(1.5 * r + 21.0, 0.25, 7.7) + 0.2 * w2.x;
  col = mix(col, mix(indigo, violet, 0.6), 0.5 * smoothstep(0.0, 0.55, v));

  // Pigment pools.
  float F = pools(r, r);
  vec2 slope = vec2(dFdx(F), dFdy(F)) / uPx;
  float sd = (F - 0.3) / max(length(slope), 1e-3);
  float cover = clamp(sd / uPx + 0.5, 0.0, 1.0);
  float shadowF = pools(r - vec2(0.014, 0.02), r);
  col *= 1.0 - 0.35 * smoothstep(0.12, 0.3, shadowF) * (1.0 - cover);
  float m = max(clamp(sd / 0.035, 0.0, 1.0), smoothstep(0.3, 0.4, F));
  float thick = 1.0 - (1.0 - m) * (1.0 - m);
  float density = 0.5 + 0.5 * loopNoise(1.7 * r + 41.0, 0.2, 5.5);
  vec3 pigment = mix(pink, magenta, 0.15 + 0.55 * smoothstep(0.15, 0.85, density));
  pigment = mix(magenta * 0.9, pigment, thick) * mix(0.85, 1.2, thick);
  col = mix(col, pigment, cover * mix(0.72, 0.95, thick));

  // Shading: the wet rims bend the lens normal.
  float edge = 1.0 - smoothstep(0.0, 0.03, abs(sd));
  vec2 bend = 1.5 * edge * clamp(slope * 0.03, -1.0, 1.0);
  vec3 nb = normalize(n - vec3(bend, 0.0));
  col *= 0.35 + 0.95 * max(dot(nb, L), 0.0);

  // Thin-film sheen and wet highlights.
  vec3 filmColour = film(1.3 * (1.0 - nb.z) + 0.4 * F + 0.12 * w1.x + uPhase / TAU + dot(c, vec2(0.18, 0.1)));
  float fresnel = (1.0 - nb.z) * (1.0 - nb.z);
  float rimSide = smoothstep(-0.2, 0.9, dot(cDir, vec2(0.62, 0.78)));
  col += filmColour * 0.6 * clamp(fresnel * (0.35 + 0.65 * rimSide) + 0.2 * edge, 0.0, 1.0);
  vec3 halfway = normalize(L + vec3(0.0, 0.0, 1.0));
  col += vec3(1.0, 0.88, 0.96) * 1.3 * pow(max(dot(nb, halfway), 0.0), 140.0) * edge;

  // Channels: dark glass with lit and shaded walls and a crisp lit edge.
  vec3 glass = lin(vec3(6.0, 7.0, 30.0)) * mix(0.8, 1.5, smoothstep(-1.0, 1.0, dot(c, vec2(0.7071))));
  vec2 wallDir = wallGrad / max(length(wallGrad), 1e-4);
  float facing = dot(wallDir, normalize(-lean + vec2(1e-4)));
  glass *= 1.0 - 0.85 * wallWeight * max(-facing, 0.0);
  glass += mix(vec3(0.75, 0.7, 1.0), filmColour, 0.5) * wallWeight * max(facing, 0.0) * 0.5;
  col = mix(col, glass, channelMask);
  float line = (1.0 - abs(channelMask * 2.0 - 1.0)) * inner;
  col += vec3(1.0, 0.92, 1.0) * line * max(facing, 0.0);

  // Rim: a fresnel band toward the lower right and a dark lip.
  float band = smoothstep(0.72, 0.985, rho) * (1.0 - smoothstep(0.985, 1.0, rho));
  float lowerRight = smoothstep(-0.3, 1.0, dot(cDir, vec2(0.62, 0.78)));
  col += (0.5 * pink * 1.3 + 0.5 * filmColour) * 1.7 * band * band * lowerRight;
  col *= 1.0 - 0.75 * smoothstep(0.95, 0.995, rho);

  // Front lens: a crescent on the light's side and a specular dot.
  vec2 lightDir = normalize(lean + vec2(1e-4));
  float ripple = 0.012 * sin(uPhase * 2.0 + F * 4.0 + atan(c.y, c.x) * 3.0);
  float rr = rho + ripple;
  float crescent = smoothstep(0.76, 0.885, rr) * (1.0 - smoothstep(0.87, 0.885, rr));
  crescent *= pow(max(dot(cDir, lightDir), 0.0), 2.0);
  col = mix(col, vec3(1.0, 0.97, 1.0), crescent * 0.85);
  float dotRadius = mix(0.07, 0.045, uDetail);
  float dotDistance = length(c - lightDir * 0.66);
  col += vec3(1.0, 0.82, 0.92) * 0.35 * exp(-dotDistance * dotDistance / (dotRadius * dotRadius * 6.0));
  col = mix(col, vec3(1.0), 1.0 - smoothstep(dotRadius * 0.6, dotRadius, dotDistance));

  float luminance = dot(col, vec3(0.2126, 0.7152, 0.0722));
  col = luminance + (col - luminance) * 1.15;
  gl_FragColor = vec4(pow(clamp(col, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
`;
