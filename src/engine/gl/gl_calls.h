/*
 * Swaps libepoxy's names for the GL functions listed here with macros that first add one to a
 * shared counter and then call the library's own epoxy_ symbol. The library header has to be
 * included before the redefinitions, since it declares those symbols and defines the plain names
 * that are undefined here. A user of the count reads the total, issues its calls and subtracts, as
 * the renderer does around each frame. A GL function without an entry in the list can still be
 * called through libepoxy, but it adds nothing to the total.
 */
#pragma once
// OpenGL through libepoxy, each call the engine issues counted: IssuedCalls() grows by one per
// call, so a frame's count is the difference across it. The count is one increment of a plain
// integer (GL is only called from the thread that owns the context), cheap next to the call.
// Every file of the GL layer includes this instead of <epoxy/gl.h>.
#include <epoxy/gl.h>

#include <cstdint>

namespace engine::gl {
namespace detail {
// Being inline, this is one variable for the whole program, so calls from every source file that
// includes the header add to the same total. The increment is neither atomic nor locked, which is
// why it relies on GL staying on one thread.
inline uint64_t issuedCalls = 0;
}  // namespace detail

// GL calls issued so far through the functions counted below, on the context's thread.
inline uint64_t IssuedCalls() {
    // A running total that nothing here resets, so one reading means little by itself. With 1000
    // at the start of a frame and 1250 at its end, the frame issued 250 calls.
    return detail::issuedCalls;
}

}  // namespace engine::gl

// Each counted function becomes (count, call); the value of the call is the value of the whole.
#define SC_GL_COUNTED(fn, ...) (++::engine::gl::detail::issuedCalls, epoxy_##fn(__VA_ARGS__))
#undef glActiveTexture
// The function name is pasted onto epoxy_, so glActiveTexture(GL_TEXTURE0) becomes
// (++::engine::gl::detail::issuedCalls, epoxy_glActiveTexture(GL_TEXTURE0)). The macro needs the
// parentheses of a call: the bare name, as when taking a function's address, is not expanded.
#define glActiveTexture(...) SC_GL_COUNTED(glActiveTexture, __VA_ARGS__)
#undef glAttachShader
// Each entry is a pair: the #undef has to come first, because libepoxy has already defined the
// name and a second definition with a different body is an error.
#define glAttachShader(...) SC_GL_COUNTED(glAttachShader, __VA_ARGS__)
#undef glBindBuffer
// The count is of calls, not of state changes: binding a buffer that is already bound still adds
// one.
#define glBindBuffer(...) SC_GL_COUNTED(glBindBuffer, __VA_ARGS__)
#undef glBindFramebuffer
#define glBindFramebuffer(...) SC_GL_COUNTED(glBindFramebuffer, __VA_ARGS__)
#undef glBindRenderbuffer
#define glBindRenderbuffer(...) SC_GL_COUNTED(glBindRenderbuffer, __VA_ARGS__)
#undef glBindTexture
#define glBindTexture(...) SC_GL_COUNTED(glBindTexture, __VA_ARGS__)
#undef glBindVertexArray
#define glBindVertexArray(...) SC_GL_COUNTED(glBindVertexArray, __VA_ARGS__)
#undef glBlendFuncSeparate
#define glBlendFuncSeparate(...) SC_GL_COUNTED(glBlendFuncSeparate, __VA_ARGS__)
#undef glBufferData
#define glBufferData(...) SC_GL_COUNTED(glBufferData, __VA_ARGS__)
#undef glBufferSubData
#define glBufferSubData(...) SC_GL_COUNTED(glBufferSubData, __VA_ARGS__)
#undef glCheckFramebufferStatus
// The outer parentheses make counter and call one operand, so the result can be compared in place,
// as EnsureEye does with GL_FRAMEBUFFER_COMPLETE.
#define glCheckFramebufferStatus(...) SC_GL_COUNTED(glCheckFramebufferStatus, __VA_ARGS__)
#undef glClear
#define glClear(...) SC_GL_COUNTED(glClear, __VA_ARGS__)
#undef glClearColor
#define glClearColor(...) SC_GL_COUNTED(glClearColor, __VA_ARGS__)
#undef glCompileShader
// Looks are built on first use, so a frame that draws a new one also counts its compile and link
// calls and can stand well above its neighbours.
#define glCompileShader(...) SC_GL_COUNTED(glCompileShader, __VA_ARGS__)
#undef glCreateProgram
#define glCreateProgram(...) SC_GL_COUNTED(glCreateProgram, __VA_ARGS__)
#undef glCreateShader
#define glCreateShader(...) SC_GL_COUNTED(glCreateShader, __VA_ARGS__)
#undef glCullFace
#define glCullFace(...) SC_GL_COUNTED(glCullFace, __VA_ARGS__)
#undef glDeleteBuffers
#define glDeleteBuffers(...) SC_GL_COUNTED(glDeleteBuffers, __VA_ARGS__)
#undef glDeleteFramebuffers
#define glDeleteFramebuffers(...) SC_GL_COUNTED(glDeleteFramebuffers, __VA_ARGS__)
#undef glDeleteProgram
#define glDeleteProgram(...) SC_GL_COUNTED(glDeleteProgram, __VA_ARGS__)
#undef glDeleteRenderbuffers
#define glDeleteRenderbuffers(...) SC_GL_COUNTED(glDeleteRenderbuffers, __VA_ARGS__)
#undef glDeleteShader
#define glDeleteShader(...) SC_GL_COUNTED(glDeleteShader, __VA_ARGS__)
#undef glDeleteTextures
#define glDeleteTextures(...) SC_GL_COUNTED(glDeleteTextures, __VA_ARGS__)
#undef glDeleteVertexArrays
#define glDeleteVertexArrays(...) SC_GL_COUNTED(glDeleteVertexArrays, __VA_ARGS__)
#undef glDepthFunc
#define glDepthFunc(...) SC_GL_COUNTED(glDepthFunc, __VA_ARGS__)
#undef glDepthMask
#define glDepthMask(...) SC_GL_COUNTED(glDepthMask, __VA_ARGS__)
#undef glDisable
#define glDisable(...) SC_GL_COUNTED(glDisable, __VA_ARGS__)
#undef glDrawArrays
// Adds one whatever the number of vertices. It is separate from FrameStats::drawCalls, which the
// renderer raises by hand.
#define glDrawArrays(...) SC_GL_COUNTED(glDrawArrays, __VA_ARGS__)
#undef glDrawElements
#define glDrawElements(...) SC_GL_COUNTED(glDrawElements, __VA_ARGS__)
#undef glEnable
#define glEnable(...) SC_GL_COUNTED(glEnable, __VA_ARGS__)
#undef glEnableVertexAttribArray
#define glEnableVertexAttribArray(...) SC_GL_COUNTED(glEnableVertexAttribArray, __VA_ARGS__)
#undef glFinish
// With no arguments __VA_ARGS__ is empty, and the expansion ends in epoxy_glFinish().
#define glFinish(...) SC_GL_COUNTED(glFinish, __VA_ARGS__)
#undef glFlush
#define glFlush(...) SC_GL_COUNTED(glFlush, __VA_ARGS__)
#undef glFramebufferRenderbuffer
#define glFramebufferRenderbuffer(...) SC_GL_COUNTED(glFramebufferRenderbuffer, __VA_ARGS__)
#undef glFramebufferTexture2D
#define glFramebufferTexture2D(...) SC_GL_COUNTED(glFramebufferTexture2D, __VA_ARGS__)
#undef glFrontFace
#define glFrontFace(...) SC_GL_COUNTED(glFrontFace, __VA_ARGS__)
#undef glGenBuffers
// One call that makes several names still counts once, since the count argument is only passed on.
#define glGenBuffers(...) SC_GL_COUNTED(glGenBuffers, __VA_ARGS__)
#undef glGenFramebuffers
#define glGenFramebuffers(...) SC_GL_COUNTED(glGenFramebuffers, __VA_ARGS__)
#undef glGenRenderbuffers
#define glGenRenderbuffers(...) SC_GL_COUNTED(glGenRenderbuffers, __VA_ARGS__)
#undef glGenTextures
#define glGenTextures(...) SC_GL_COUNTED(glGenTextures, __VA_ARGS__)
#undef glGenVertexArrays
#define glGenVertexArrays(...) SC_GL_COUNTED(glGenVertexArrays, __VA_ARGS__)
#undef glGetError
#define glGetError(...) SC_GL_COUNTED(glGetError, __VA_ARGS__)
#undef glGetIntegerv
#define glGetIntegerv(...) SC_GL_COUNTED(glGetIntegerv, __VA_ARGS__)
#undef glGetProgramInfoLog
#define glGetProgramInfoLog(...) SC_GL_COUNTED(glGetProgramInfoLog, __VA_ARGS__)
#undef glGetProgramiv
#define glGetProgramiv(...) SC_GL_COUNTED(glGetProgramiv, __VA_ARGS__)
#undef glGetShaderInfoLog
#define glGetShaderInfoLog(...) SC_GL_COUNTED(glGetShaderInfoLog, __VA_ARGS__)
#undef glGetShaderiv
#define glGetShaderiv(...) SC_GL_COUNTED(glGetShaderiv, __VA_ARGS__)
#undef glGetString
#define glGetString(...) SC_GL_COUNTED(glGetString, __VA_ARGS__)
#undef glGetUniformLocation
#define glGetUniformLocation(...) SC_GL_COUNTED(glGetUniformLocation, __VA_ARGS__)
#undef glLinkProgram
#define glLinkProgram(...) SC_GL_COUNTED(glLinkProgram, __VA_ARGS__)
#undef glPixelStorei
#define glPixelStorei(...) SC_GL_COUNTED(glPixelStorei, __VA_ARGS__)
#undef glReadBuffer
#define glReadBuffer(...) SC_GL_COUNTED(glReadBuffer, __VA_ARGS__)
#undef glReadPixels
#define glReadPixels(...) SC_GL_COUNTED(glReadPixels, __VA_ARGS__)
#undef glRenderbufferStorage
#define glRenderbufferStorage(...) SC_GL_COUNTED(glRenderbufferStorage, __VA_ARGS__)
#undef glScissor
#define glScissor(...) SC_GL_COUNTED(glScissor, __VA_ARGS__)
#undef glShaderSource
#define glShaderSource(...) SC_GL_COUNTED(glShaderSource, __VA_ARGS__)
#undef glTexImage2D
#define glTexImage2D(...) SC_GL_COUNTED(glTexImage2D, __VA_ARGS__)
#undef glTexParameteri
#define glTexParameteri(...) SC_GL_COUNTED(glTexParameteri, __VA_ARGS__)
#undef glTexStorage2D
#define glTexStorage2D(...) SC_GL_COUNTED(glTexStorage2D, __VA_ARGS__)
#undef glTexSubImage2D
#define glTexSubImage2D(...) SC_GL_COUNTED(glTexSubImage2D, __VA_ARGS__)
#undef glUniform1f
#define glUniform1f(...) SC_GL_COUNTED(glUniform1f, __VA_ARGS__)
#undef glUniform1fv
// An array upload counts once however many elements it carries, so one call for eight floats costs
// one where eight glUniform1f calls cost eight.
#define glUniform1fv(...) SC_GL_COUNTED(glUniform1fv, __VA_ARGS__)
#undef glUniform1i
#define glUniform1i(...) SC_GL_COUNTED(glUniform1i, __VA_ARGS__)
#undef glUniform2f
#define glUniform2f(...) SC_GL_COUNTED(glUniform2f, __VA_ARGS__)
#undef glUniform2fv
#define glUniform2fv(...) SC_GL_COUNTED(glUniform2fv, __VA_ARGS__)
#undef glUniform3f
#define glUniform3f(...) SC_GL_COUNTED(glUniform3f, __VA_ARGS__)
#undef glUniform3fv
#define glUniform3fv(...) SC_GL_COUNTED(glUniform3fv, __VA_ARGS__)
#undef glUniform4f
#define glUniform4f(...) SC_GL_COUNTED(glUniform4f, __VA_ARGS__)
#undef glUniform4fv
#define glUniform4fv(...) SC_GL_COUNTED(glUniform4fv, __VA_ARGS__)
#undef glUniformMatrix3fv
#define glUniformMatrix3fv(...) SC_GL_COUNTED(glUniformMatrix3fv, __VA_ARGS__)
#undef glUniformMatrix4fv
#define glUniformMatrix4fv(...) SC_GL_COUNTED(glUniformMatrix4fv, __VA_ARGS__)
#undef glUseProgram
#define glUseProgram(...) SC_GL_COUNTED(glUseProgram, __VA_ARGS__)
#undef glVertexAttribPointer
#define glVertexAttribPointer(...) SC_GL_COUNTED(glVertexAttribPointer, __VA_ARGS__)
#undef glViewport
// As an example of how the total grows, LensPass sets the viewport four times when it runs to its
// end: once for the whole screen, once per eye, and once to restore it.
#define glViewport(...) SC_GL_COUNTED(glViewport, __VA_ARGS__)
