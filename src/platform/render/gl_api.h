#pragma once
// The OpenGL the backend draws with. The desktop build loads OpenGL 3.3 core (4.2 for the
// counting shaders) through libepoxy; the browser build has WebGL 2, which is OpenGL ES 3.0:
// the same calls the backend makes but for the atomic counters, and shaders of GLSL ES 3.00.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define HC_GL_COUNTING 0  // no atomic counters in OpenGL ES 3.0
#else
#include <epoxy/gl.h>
#define HC_GL_COUNTING 1
#endif

namespace hc {

#ifdef __EMSCRIPTEN__
// GLSL ES has no default precision for floats in fragment shaders.
inline constexpr const char* kGlVersionLine = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
inline constexpr const char* kGlName = "OpenGL ES";
// WebGL 2 is ES 3.0, which has everything the plain shaders need.
inline int GlVersion() { return 33; }
#else
inline constexpr const char* kGlVersionLine = "#version 330 core\n";
inline constexpr const char* kGlName = "OpenGL";
inline int GlVersion() { return epoxy_gl_version(); }
#endif

}  // namespace hc
