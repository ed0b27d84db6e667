#pragma once
// Whether an OpenGL context is current on this thread: GL objects are created and freed only then,
// so headless runs and objects outliving the window never call into GL.

namespace engine {

bool GlContextCurrent();

}  // namespace engine
