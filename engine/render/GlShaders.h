#pragma once
// The renderer's GLSL programs. Sources are written once for both GLSL 3.30 core and GLSL ES 3.00;
// the version line (and ES precision) is prepended at compile time.

#include <string>

namespace engine::gl {

enum class Program { Surface, Particle, Shadow, Sky };

// Compiles and links one program; 0 (logged with the compiler's message) on failure.
unsigned BuildProgram(Program which, bool gles = false);
// The same for sources of one's own (the UI's), each already starting with ShaderHeader(gles).
unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, const char* name);
// The version line (and ES precision) that both GLSL 3.30 core and GLSL ES 3.00 sources start with.
const char* ShaderHeader(bool gles);
// The vertex and fragment sources as compiled (for tests that check they build as GLES too).
std::string VertexSource(Program which, bool gles);
std::string FragmentSource(Program which, bool gles);

}  // namespace engine::gl
