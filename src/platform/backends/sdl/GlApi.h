/*
 * Holds one list of OpenGL functions that is expanded twice: here into a pointer variable for each
 * entry, and in Load into the code that fills it. The pointers start out null, so Load must have
 * succeeded, with a context current, before a call is made through them. They drop the gl prefix
 * and live in their own namespace instead, so gl::Clear stands for glClear.
 */
#pragma once
// The OpenGL 3.3 core entry points the renderer uses, fetched from the context at start.
//
// Only this backend draws, so the table is small and explicit: a missing entry point is a clear
// start-up error instead of a crash in the middle of a frame.
#include <string>

#include <GL/glcorearb.h>

// Each entry pairs a pointer type from glcorearb.h with the function's name without its prefix.
// The name has to match OpenGL's letter for letter, because Load builds the lookup string from it.
// The type has to belong to that name: Load casts the address to whatever type stands here, so the
// compiler cannot catch a wrong pair. A new function needs only a new entry; if it goes at the
// end, the entry before it needs a backslash, or the macro stops there.
#define WARDWALK_GL_FUNCTIONS(X)                                        \
    X(PFNGLGETSTRINGPROC, GetString)                                    \
    X(PFNGLGETERRORPROC, GetError)                                      \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                \
    X(PFNGLVIEWPORTPROC, Viewport)                                      \
    X(PFNGLSCISSORPROC, Scissor)                                        \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                  \
    X(PFNGLCLEARPROC, Clear)                                            \
    X(PFNGLENABLEPROC, Enable)                                          \
    X(PFNGLDISABLEPROC, Disable)                                        \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                    \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                    \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                    \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                    \
    X(PFNGLCULLFACEPROC, CullFace)                                      \
    X(PFNGLFRONTFACEPROC, FrontFace)                                    \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                  \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                  \
    X(PFNGLFINISHPROC, Finish)                                          \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                  \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                              \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                  \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                            \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                  \
    X(PFNGLBUFFERDATAPROC, BufferData)                                  \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                            \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                        \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                        \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                \
    X(PFNGLCREATESHADERPROC, CreateShader)                              \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                              \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                            \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                      \
    X(PFNGLDELETESHADERPROC, DeleteShader)                              \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                            \
    X(PFNGLATTACHSHADERPROC, AttachShader)                              \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                              \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                    \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                            \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                  \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                  \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                    \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                    \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                    \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                    \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                    \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                      \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                      \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                          \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                            \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                  \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                            \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                          \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)

namespace engine::gl {

// An inline variable is one and the same in every source file that includes this header, so what
// Load stores is seen by all of them. Without inline, each file would define its own copy and
// linking would fail on the duplicates.
#define WARDWALK_GL_DECLARE(type, name) inline type name = nullptr;
// The entry for Clear becomes inline PFNGLCLEARPROC Clear = nullptr; and the semicolon comes from
// the macro above, which is why the list has no separators.
WARDWALK_GL_FUNCTIONS(WARDWALK_GL_DECLARE)
#undef WARDWALK_GL_DECLARE

// Fetches every entry point from the current context; false (naming the first missing one in
// `error`) when the driver lacks one.
bool Load(std::string* error);

}  // namespace engine::gl
