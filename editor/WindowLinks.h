// What the editor's windows ask of each other, so that none of them needs
// another's class: the palette asks the level window to count a change as
// one step and to choose a colour; the level window asks whether the
// program is ending.
#pragma once

#include <functional>
#include <string>

class ColorSwatch;

class LevelWindowLink {
public:
    // A handler run so that what it changes is one step of the history.
    virtual void RunAsChange(const std::function<void()>& handler) = 0;
    // The history starts afresh from the level as it is now.
    virtual void ResetHistory() = 0;
    // The colour chooser for one of the palette's swatches.
    virtual void ColorClick(ColorSwatch* swatch) = 0;
    // Where the level window reads its data (the palette's pictures), ending in "/".
    virtual std::string LevelDataDirectory() const = 0;

protected:
    ~LevelWindowLink() = default;
};

// The level window while it exists.
extern LevelWindowLink* levelWindow;

// Whether the editor is ending: its menu window has closed, and a wait or
// a solution played on the canvas stops. The menu window sets it.
bool EditorEnding();
void SetEditorEnding(bool ending);
