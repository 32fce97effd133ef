#pragma once
// The process environment the window's start relies on, set once and before any thread of the
// GL front end starts (the driver's preload, the font loader): setenv beside a getenv on another
// thread is a data race, and the GL driver's and fontconfig's start read the environment.
namespace engine {

// Idempotent; the first call sets the variables, later ones do nothing.
void PrepareWindowEnvironment();

}  // namespace engine
