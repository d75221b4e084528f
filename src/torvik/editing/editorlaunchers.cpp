/*
 * Keeps the installed editor launcher in a file-local pointer that is null until install is
 * called; install(nullptr) clears it.
 */
#include "torvik/editing/editorhandback.h"

namespace EditorLaunchers {

namespace {
EditorLauncher *installed = nullptr;
}

EditorLauncher *current()
{
    return installed;
}

void install(EditorLauncher *launcher)
{
    installed = launcher;
}

} // namespace EditorLaunchers
