// The links between the editor's windows.
#include "editor/WindowLinks.h"

LevelWindowLink* levelWindow = nullptr;

namespace {

bool ending = false;

} // namespace

bool EditorEnding() { return ending; }

void SetEditorEnding(bool value) { ending = value; }
