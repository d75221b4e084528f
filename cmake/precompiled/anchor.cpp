// Compiled only to build the precompiled Qt headers that the project's
// other targets reuse.
