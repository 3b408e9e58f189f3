/*
 * Holds the GLSL source, as string constants, of three vertex and fragment pairs: instanced
 * meshes, vertices already placed in the world, and screen-space interface items. The strings
 * carry no version line, so the code that builds a program puts one in front, followed by the
 * defines that choose a variant: MESH_MODE, MESH_WHITE, COUNT_FRAGMENTS or UI_SPRITES. Within a
 * pair, each output of the vertex stage must keep the name and type of the matching fragment
 * input, or linking fails. The dynamic and interface fragment stages read glyph distance fields
 * with the same edge value and ramp, so a change to one belongs in the other too.
 */
#pragma once
// The GLSL of the GL backend. Written for "#version 330 core" but kept to what GLSL ES 3.00
// also has (no integer textures, no geometry stages, precision-neutral), so a phone build only
// swaps the version line.

namespace hc::gl_shaders {

// The four iModel vectors are the columns of the instance's matrix. aUvSlot is a float, so
// thresholds halfway between whole numbers pick the rectangle, whose xy is an offset and zw a
// size: aUv (1, 1) in (0.5, 0, 0.25, 0.25) gives (0.75, 0.25), before uST and the scroll apply.
// uLightDir points the way the light travels and must have unit length, since only the normal is
// normalised here. A face side-on to the light gets h = 0.5, squared to 0.25. Fog from 10 to 30
// gives 0.25 at distance 15; the 1e-3 floor prevents division by zero when both distances match.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvRect0;
layout(location = 9) in vec4 iUvRect1;
layout(location = 10) in vec4 iUvRect2;
layout(location = 11) in vec4 iUvRect3;
layout(location = 12) in float aUvSlot;
layout(location = 13) in vec2 iScroll;
// MESH_MODE, set by the program's build: 0 lit, 1 unlit, 2 blob shadow.
#ifndef MESH_MODE
#define MESH_MODE 0
#endif
uniform mat4 uViewProj;
uniform vec4 uST;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uSColor;
uniform int uHasSColor;
uniform int uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uEye;
out vec2 vUv;
out vec2 vLocal;
// The instance colour, lit: what the texture is multiplied by.
out vec4 vColor;
out float vFog;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vec4 rect = aUvSlot < 0.5 ? iUvRect0 : aUvSlot < 1.5 ? iUvRect1 : aUvSlot < 2.5 ? iUvRect2 : iUvRect3;
  vec2 uv = rect.xy + aUv * rect.zw;
  vUv = uv * uST.xy + uST.zw + iScroll;
  vLocal = aUv;
#if MESH_MODE == 0
  // Half-Lambert: the dark side never goes black, the light wraps softly round the shape. Lit
  // per vertex, as a factor of the colour: the same as per fragment on a flat face, and on the
  // narrow rounded edges the light's change is spread along the face. A fragment then only
  // multiplies, which is most of a software rasteriser's cost per mesh pixel.
  float h = dot(normalize(mat3(model) * aNormal), -uLightDir) * 0.5 + 0.5;
  h = h * h;
  vec3 shade = uHasSColor == 1 ? uSColor.rgb : uAmbient;
  vec3 lit = uAmbient * 0.35 + uLightColor * 0.8;
  vColor = vec4(iColor.rgb * mix(shade, lit, h), iColor.a);
#else
  vColor = iColor;
#endif
  vFog = uFog == 1 ? clamp((length(world.xyz - uEye) - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0, 1.0) : 0.0;
  gl_Position = uViewProj * world;
}
)";

// Mode 2 ignores the texture, the fog and the instance's rgb: it draws black, with only the alpha
// taken from vColor. vLocal is the untouched mesh uv, so uv 0..1 becomes -1..1 and r is the
// distance from the middle. The shadow is full up to r = 0.2, half strength at 0.6 and gone from
// 1.0 on, which leaves the corners of a quad clear. In the other modes fog changes rgb and keeps
// alpha, so a translucent mesh stays as translucent in the distance. uFog is declared in both
// stages and is one uniform of the linked program, so its type must agree in both.
inline constexpr const char* kMeshFragment = R"(
#ifdef COUNT_FRAGMENTS
// The counting build of the shader (--stats): every fragment that reaches shading adds one, and
// the depth test runs before it as it does for the plain shader, so what is counted is what the
// rasteriser shades.
layout(early_fragment_tests) in;
layout(binding = 0, offset = 0) uniform atomic_uint uShaded;
#endif
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in float vFog;
#ifndef MESH_MODE
#define MESH_MODE 0
#endif
uniform sampler2D uTex;
uniform int uFog;
uniform vec4 uFogColor;
out vec4 fragColor;
void main() {
#ifdef COUNT_FRAGMENTS
  atomicCounterIncrement(uShaded);
#endif
#if MESH_MODE == 2
  float r = length(vLocal * 2.0 - 1.0);
  fragColor = vec4(0.0, 0.0, 0.0, vColor.a * (1.0 - smoothstep(0.2, 1.0, r)));
#else
#ifdef MESH_WHITE
  vec4 c = vColor;  // the white texture: sampling it changes nothing
#else
  vec4 c = texture(uTex, vUv) * vColor;
#endif
  if (uFog == 1) c.rgb = mix(c.rgb, uFogColor.rgb, vFog);
  fragColor = c;
#endif
}
)";

// Positions arrive in world space, so there is no model matrix and vWorld is simply the input,
// passed on for measuring fog per fragment. aParams.x above 0.5 makes the fragment stage read the
// texture as a distance field; aParams.y is then the outline's width, in units of the field's
// value, with 0 for none. Both are interpolated, so all corners of a triangle need the same
// values: a mix of 0 and 1 would switch from picture to glyph partway across. The attribute
// locations differ from the mesh shader's, where location 1 is the normal, so the two vertex
// layouts cannot be exchanged.
inline constexpr const char* kDynamicVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kDynamicFragment = R"(
#ifdef COUNT_FRAGMENTS
// The counting build of the shader (--stats): every fragment that reaches shading adds one, and
// the depth test runs before it as it does for the plain shader, so what is counted is what the
// rasteriser shades.
layout(early_fragment_tests) in;
layout(binding = 0, offset = 0) uniform atomic_uint uShaded;
#endif
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;
uniform sampler2D uTex;
uniform int uFog;
uniform vec4 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
#ifdef COUNT_FRAGMENTS
  atomicCounterIncrement(uShaded);
#endif
  vec4 c;
  if (vParams.x > 0.5) {
    float d = texture(uTex, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float edge = 0.502;
    float inside = smoothstep(edge - w, edge + w, d);
    if (vParams.y > 0.0) {
      float outer = smoothstep(edge - vParams.y - w, edge - vParams.y + w, d);
      c = mix(vOutline, vColor, inside);
      c.a *= outer;
    } else {
      c = vec4(vColor.rgb, vColor.a * inside);
    }
  } else {
    c = texture(uTex, vUv) * vColor;
  }
  if (uFog == 1) {
    float f = clamp((length(vWorld - uEye) - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor.rgb, f);
  }
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

// aPos is in pixels from the top left with y down: on a 200 by 100 screen (50, 25) becomes (-0.5,
// 0.5). aLocal is the pixel offset from the item's centre and aHalf its half size; the fragment
// stage fades edges until half a pixel outside, so a quad must reach that far for a full soft
// edge. aShape holds the shape id, corner radius, line width and glyph outline width. aFill holds
// mode, amount and direction, but for ids from 100 up its xy is the atlas coordinate, so glyphs
// take no partial fill. Ids and modes travel as floats and are rounded there.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vColor;
out vec4 vOutline;
out vec4 vShape;
out vec4 vFill;
void main() {
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vOutline = aOutline;
  vShape = aShape;
  vFill = aFill;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Sprites are distance fields in a unit frame: q spans -1..1 over the shorter side of the
// item, y up. Every shape returns a signed distance in those units, negative inside.
inline constexpr const char* kUiFragment = R"(
#ifdef COUNT_FRAGMENTS
// The counting build of the shader (--stats): every fragment that reaches shading adds one, and
// the depth test runs before it as it does for the plain shader, so what is counted is what the
// rasteriser shades.
layout(early_fragment_tests) in;
layout(binding = 0, offset = 0) uniform atomic_uint uShaded;
#endif
in vec2 vLocal;
in vec2 vHalf;
in vec4 vColor;
in vec4 vOutline;
in vec4 vShape;
in vec4 vFill;
uniform sampler2D uAtlas;
out vec4 fragColor;

float sdBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - r;
}
float sdCircle(vec2 p, vec2 c, float r) { return length(p - c) - r; }
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float sdStar(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdHeart(vec2 p) {
  p.y += 0.55;
  p *= 0.9;
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  vec2 a = p - vec2(0.0, 1.0);
  vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
  return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
// An arc of a ring: radius r, half thickness t, kept where the angle from +x lies in [a0, a1].
float sdArc(vec2 p, float r, float t, float a0, float a1) {
  float a = atan(p.y, p.x);
  float ring = abs(length(p) - r) - t;
  if (a < a0 || a > a1) {
    vec2 e0 = r * vec2(cos(a0), sin(a0));
    vec2 e1 = r * vec2(cos(a1), sin(a1));
    return min(length(p - e0), length(p - e1)) - t;
  }
  return ring;
}
float Union(float a, float b) { return min(a, b); }
float Cut(float a, float b) { return max(a, -b); }

float Sprite(int id, vec2 q, float line) {
  if (id == 2) return length(q) - 1.0;                       // circle
  if (id == 3) return abs(length(q) - (1.0 - line)) - line;  // ring
  if (id == 4) {                                              // coin: rim, face, a slot mark
    float rim = abs(length(q) - 0.9) - 0.1;
    float face = length(q) - 0.68;
    float mark = sdBox(q, vec2(0.1, 0.38), 0.08);
    return Union(rim, Cut(face, mark));
  }
  if (id == 5) return sdStar(q * vec2(1.0, 1.0) + vec2(0.0, 0.08), 1.0, 0.45);
  if (id == 6) return Union(sdSegment(q, vec2(-0.62, 0.02), vec2(-0.18, -0.45), 0.15),
                            sdSegment(q, vec2(-0.18, -0.45), vec2(0.68, 0.55), 0.15));
  if (id == 7) return Union(sdSegment(q, vec2(-0.75, 0.0), vec2(0.6, 0.0), 0.14),
                            Union(sdSegment(q, vec2(0.7, 0.0), vec2(0.15, 0.55), 0.14),
                                  sdSegment(q, vec2(0.7, 0.0), vec2(0.15, -0.55), 0.14)));
  if (id == 8) {  // lock: body and shackle
    float body = sdBox(q - vec2(0.0, -0.35), vec2(0.7, 0.55), 0.12);
    float shackle = abs(sdBox(q - vec2(0.0, 0.35), vec2(0.42, 0.55), 0.42)) - 0.11;
    float keyhole = Union(length(q - vec2(0.0, -0.28)) - 0.13, sdBox(q - vec2(0.0, -0.5), vec2(0.05, 0.18), 0.03));
    return Cut(Union(body, shackle), keyhole);
  }
  if (id == 9) return Union(sdSegment(q, vec2(-0.7, -0.7), vec2(0.7, 0.7), 0.16),
                            sdSegment(q, vec2(-0.7, 0.7), vec2(0.7, -0.7), 0.16));
  if (id == 10) return sdHeart(q);
  if (id == 11) {  // gear: a toothed disc with a hole
    float a = atan(q.y, q.x);
    float teeth = clamp(cos(a * 8.0) * 2.5, -1.0, 1.0) * 0.5 + 0.5;
    float outer = length(q) - (0.68 + 0.26 * teeth);
    return Cut(outer, length(q) - 0.3);
  }
  if (id == 12) return sdTriangle(q, vec2(-0.6, 0.8), vec2(-0.6, -0.8), vec2(0.85, 0.0)) - 0.05;
  if (id == 13) return Union(sdBox(q - vec2(-0.38, 0.0), vec2(0.22, 0.8), 0.08), sdBox(q - vec2(0.38, 0.0), vec2(0.22, 0.8), 0.08));
  if (id == 14 || id == 15) {  // speaker, with waves or a cross
    float body = Union(sdBox(q - vec2(-0.6, 0.0), vec2(0.2, 0.28), 0.05),
                       sdTriangle(q, vec2(-0.5, 0.0), vec2(0.1, 0.7), vec2(0.1, -0.7)) - 0.04);
    body = Union(body, sdBox(q - vec2(-0.25, 0.0), vec2(0.2, 0.28), 0.02));
    if (id == 14)
      return Union(body, Union(sdArc(q - vec2(0.05, 0.0), 0.4, 0.07, -0.8, 0.8), sdArc(q - vec2(0.05, 0.0), 0.75, 0.07, -0.8, 0.8)));
    return Union(body, Union(sdSegment(q, vec2(0.35, -0.3), vec2(0.85, 0.3), 0.09), sdSegment(q, vec2(0.35, 0.3), vec2(0.85, -0.3), 0.09)));
  }
  if (id == 16) {  // music note
    float head = length((q - vec2(-0.28, -0.55)) * vec2(1.0, 1.3)) - 0.3;
    float stem = sdSegment(q, vec2(0.0, -0.5), vec2(0.0, 0.8), 0.08);
    float flag = sdSegment(q, vec2(0.0, 0.8), vec2(0.45, 0.35), 0.1);
    return Union(head, Union(stem, flag));
  }
  if (id == 17) {  // vibration: a phone and marks each side
    float phone = abs(sdBox(q, vec2(0.32, 0.6), 0.1)) - 0.08;
    float marks = Union(sdSegment(q, vec2(-0.6, -0.3), vec2(-0.6, 0.3), 0.07), sdSegment(q, vec2(0.6, -0.3), vec2(0.6, 0.3), 0.07));
    marks = Union(marks, Union(sdSegment(q, vec2(-0.85, -0.18), vec2(-0.85, 0.18), 0.07), sdSegment(q, vec2(0.85, -0.18), vec2(0.85, 0.18), 0.07)));
    return Union(phone, marks);
  }
  if (id == 18) {  // hand pointing up
    float finger = sdSegment(q, vec2(-0.15, 0.0), vec2(-0.15, 0.8), 0.16);
    float palm = sdBox(q - vec2(0.05, -0.42), vec2(0.42, 0.4), 0.2);
    float thumb = sdSegment(q, vec2(-0.4, -0.3), vec2(-0.62, -0.05), 0.13);
    return Union(finger, Union(palm, thumb));
  }
  if (id == 19) {  // refresh: an open ring with an arrow head
    float arc = sdArc(q, 0.62, 0.12, -2.6, 2.2);
    vec2 tip = 0.62 * vec2(cos(2.2), sin(2.2));
    float head = sdTriangle(q, tip + vec2(-0.3, 0.1), tip + vec2(0.3, -0.05), tip + vec2(0.05, -0.4));
    return Union(arc, head - 0.02);
  }
  if (id == 20) {  // home: roof and walls with a door
    float roof = sdTriangle(q, vec2(-0.9, 0.05), vec2(0.9, 0.05), vec2(0.0, 0.85)) - 0.04;
    float walls = sdBox(q - vec2(0.0, -0.4), vec2(0.6, 0.48), 0.05);
    float door = sdBox(q - vec2(0.0, -0.6), vec2(0.17, 0.3), 0.04);
    return Cut(Union(roof, walls), door);
  }
  if (id == 21) {  // gift: box, lid, ribbon gaps and a bow
    float box = sdBox(q - vec2(0.0, -0.35), vec2(0.65, 0.5), 0.06);
    float lid = sdBox(q - vec2(0.0, 0.27), vec2(0.78, 0.16), 0.05);
    float gaps = Union(sdBox(q - vec2(0.0, -0.1), vec2(0.06, 1.0), 0.0), sdBox(q - vec2(0.0, 0.08), vec2(1.0, 0.04), 0.0));
    float bow = Union(length(q - vec2(-0.22, 0.62)) - 0.18, length(q - vec2(0.22, 0.62)) - 0.18);
    return Union(Cut(Union(box, lid), gaps), bow);
  }
  if (id == 22) {  // video camera
    float body = sdBox(q - vec2(-0.2, 0.0), vec2(0.55, 0.42), 0.12);
    float lens = sdTriangle(q, vec2(0.3, 0.0), vec2(0.9, 0.42), vec2(0.9, -0.42)) - 0.03;
    return Union(body, lens);
  }
  if (id == 23) return sdTriangle(q, vec2(-0.9, -0.75), vec2(0.9, -0.75), vec2(0.0, 0.85)) - 0.05;
  if (id == 24) {  // diamond (rhombus)
    vec2 b = vec2(0.75, 1.0);
    vec2 p = abs(q);
    float h = clamp((-2.0 * (p.x * b.x - p.y * b.y) + b.x * b.x - b.y * b.y) / dot(b, b), -1.0, 1.0);
    float d = length(p - 0.5 * b * vec2(1.0 - h, 1.0 + h));
    return d * sign(p.x * b.y + p.y * b.x - b.x * b.y);
  }
  if (id == 25) {  // figure: head and body
    float head = length(q - vec2(0.0, 0.55)) - 0.32;
    float body = sdBox(q - vec2(0.0, -0.42), vec2(0.5, 0.52), 0.38);
    return Union(head, body);
  }
  if (id == 26) {  // shirt: body, sleeves, a neck cut
    float body = sdBox(q - vec2(0.0, -0.2), vec2(0.48, 0.68), 0.08);
    float sleeves = Union(sdSegment(q, vec2(-0.35, 0.38), vec2(-0.78, 0.02), 0.17),
                          sdSegment(q, vec2(0.35, 0.38), vec2(0.78, 0.02), 0.17));
    float neck = length(q - vec2(0.0, 0.58)) - 0.2;
    return Cut(Union(body, sleeves), neck);
  }
  if (id == 27) {  // grid: four rounded squares
    vec2 p = abs(q) - vec2(0.45);
    return sdBox(p, vec2(0.33), 0.1);
  }
  if (id == 28) {  // clock: a rim, a dot and two hands at ten past twelve
    float rim = abs(length(q) - 0.82) - 0.11;
    float hands = Union(sdSegment(q, vec2(0.0), vec2(0.0, 0.52), 0.09), sdSegment(q, vec2(0.0), vec2(0.36, 0.12), 0.09));
    return Union(rim, hands);
  }
  if (id == 29) {  // swords: two crossed blades, each with a guard, a grip and a pommel at its lower end
    float blades = Union(sdSegment(q, vec2(-0.42, -0.42), vec2(0.7, 0.7), 0.12),
                         sdSegment(q, vec2(0.42, -0.42), vec2(-0.7, 0.7), 0.12));
    vec2 p = vec2(-abs(q.x), q.y);  // both lower ends drawn as the left one
    float guard = sdSegment(p, vec2(-0.72, -0.16), vec2(-0.16, -0.72), 0.09);
    float grip = sdSegment(p, vec2(-0.45, -0.45), vec2(-0.74, -0.74), 0.08);
    float pommel = length(p - vec2(-0.8, -0.8)) - 0.13;
    return Union(blades, Union(guard, Union(grip, pommel)));
  }
  if (id == 30) {  // spikes: three points on a base
    float base = sdBox(q - vec2(0.0, -0.72), vec2(0.9, 0.14), 0.05);
    vec2 p = vec2(abs(q.x), q.y);
    float mid = sdTriangle(q, vec2(-0.32, -0.6), vec2(0.32, -0.6), vec2(0.0, 0.85)) - 0.03;
    float side = sdTriangle(p, vec2(0.3, -0.6), vec2(0.9, -0.6), vec2(0.6, 0.4)) - 0.03;
    return Union(base, Union(mid, side));
  }
  if (id == 31) {  // flame: a drop pointing up with a smaller tongue beside it
    float body = Union(length(q - vec2(0.0, -0.35)) - 0.52, sdTriangle(q, vec2(-0.47, -0.2), vec2(0.47, -0.2), vec2(0.05, 0.92)));
    float tongue = Union(length(q - vec2(0.5, -0.45)) - 0.28, sdTriangle(q, vec2(0.25, -0.4), vec2(0.76, -0.4), vec2(0.72, 0.25)));
    return Union(body, tongue);
  }
  if (id == 32) {  // waves: two bands that rise and fall
    float a = abs(q.y - 0.28 - 0.14 * sin(q.x * 5.5)) - 0.1;
    float b = abs(q.y + 0.28 - 0.14 * sin(q.x * 5.5)) - 0.1;
    return max(Union(a, b), abs(q.x) - 0.85);
  }
  if (id == 33) {  // dynamite: a tilted stick with two bands, a curled wick and a spark at its end
    vec2 p = mat2(0.94, 0.342, -0.342, 0.94) * q;  // turned 20 degrees clockwise
    float stick = sdBox(p - vec2(0.0, -0.22), vec2(0.27, 0.62), 0.1);
    float bands = Union(sdBox(p - vec2(0.0, -0.52), vec2(1.0, 0.035), 0.0), sdBox(p - vec2(0.0, 0.08), vec2(1.0, 0.035), 0.0));
    float wick = Union(sdSegment(p, vec2(0.0, 0.38), vec2(0.06, 0.56), 0.05), sdSegment(p, vec2(0.06, 0.56), vec2(0.24, 0.66), 0.05));
    float spark = sdStar((p - vec2(0.32, 0.72)) / 0.24, 1.0, 0.4) * 0.24;
    return Union(Cut(stick, bands), Union(wick, spark));
  }
  if (id == 34) {  // snowflake: three crossing bars make six arms, each arm with a pair of twigs
    float d = 1e3;
    for (int k = 0; k < 3; ++k) {
      float a = 1.0471976 * float(k) + 1.5707963;
      vec2 dir = vec2(cos(a), sin(a));
      vec2 p = abs(vec2(dot(q, dir), dot(q, vec2(-dir.y, dir.x))));
      d = Union(d, sdSegment(p, vec2(0.0), vec2(0.88, 0.0), 0.09));
      d = Union(d, sdSegment(p, vec2(0.48, 0.0), vec2(0.72, 0.24), 0.07));
    }
    return d;
  }
  if (id == 35) {  // portal: a thick ring round a swirl that winds into a centre dot
    float ring = abs(length(q) - 0.8) - 0.13;
    float swirl = Union(sdArc(q, 0.45, 0.08, -1.2, 2.6), sdArc(-q, 0.22, 0.07, -1.2, 2.2));
    return Union(ring, Union(swirl, length(q) - 0.1));
  }
  if (id == 36) {  // lightning bolt: two wedges meeting in a zig-zag
    float top = sdTriangle(q, vec2(0.22, 0.95), vec2(-0.5, -0.12), vec2(0.16, -0.12));
    float bottom = sdTriangle(q, vec2(-0.16, 0.12), vec2(0.5, 0.12), vec2(-0.22, -0.95));
    return Union(top, bottom) - 0.03;
  }
  return -1.0;
}

void main() {
#ifdef COUNT_FRAGMENTS
  atomicCounterIncrement(uShaded);
#endif
  int id = int(vShape.x + 0.5);
  if (id >= 100) {  // a glyph from the distance-field atlas
    float d = texture(uAtlas, vFill.xy).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float edge = 0.502;
    float inside = smoothstep(edge - w, edge + w, d);
    vec4 c = vec4(vColor.rgb, vColor.a * inside);
    if (vShape.w > 0.0) {
      float outer = smoothstep(edge - vShape.w - w, edge - vShape.w + w, d);
      c = mix(vOutline, vColor, inside);
      c.a *= outer;
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
    return;
  }
  // Fill: cut the shape before anything else so that the hidden part costs nothing.
  int fillMode = int(vFill.x + 0.5);
  float amount = vFill.y;
  bool fromEnd = vFill.z > 0.5;
  if (fillMode == 1) {
    float u = (vLocal.x + vHalf.x) / (2.0 * vHalf.x);
    if ((fromEnd ? 1.0 - u : u) > amount) discard;
  } else if (fillMode == 2) {
    float v = (vHalf.y - vLocal.y) / (2.0 * vHalf.y);
    if ((fromEnd ? 1.0 - v : v) > amount) discard;
  } else if (fillMode == 3) {
    float a = atan(vLocal.x, -vLocal.y);
    if (a < 0.0) a += 6.28318530718;
    float f = a / 6.28318530718;
    if ((fromEnd ? 1.0 - f : f) > amount) discard;
  }
  float d;  // pixels
  if (id <= 1) {
    d = sdBox(vLocal, vHalf, vShape.y);
  } else {
#ifdef UI_SPRITES
    float unit = min(vHalf.x, vHalf.y);
    vec2 q = vec2(vLocal.x, -vLocal.y) / unit;
    float line = vShape.z > 0.0 ? vShape.z * 0.5 / unit : 0.1;
    d = Sprite(id, q, line) * unit;
#else
    // The build without sprites draws only runs that hold none (see DrawCommand::sprites).
    d = sdBox(vLocal, vHalf, vShape.y);
#endif
  }
  float alpha = clamp(0.5 - d, 0.0, 1.0);
  if (alpha <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

}  // namespace hc::gl_shaders
