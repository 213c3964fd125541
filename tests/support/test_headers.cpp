// Nothing of its own: the target that compiles the tests' shared
// precompiled header needs a source to compile it for.
