#pragma once

// OpenGL ES 2.0, for the renderer and for nodes that draw their own vertex
// arrays (see Renderer.h). Only this header includes the system GL headers.
#include <GLES2/gl2.h>     // OpenGL ES 2.0 core
#include <GLES2/gl2ext.h>  // extension enums (GL_BGRA_EXT, ...)
