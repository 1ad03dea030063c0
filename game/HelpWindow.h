// The game's help: a window of its own with the goal, every key, the
// one-way tiles with their pictures, what the hint and the records mean and
// where the records are kept. It only shows: the game goes on beside it.
#pragma once

#include <QDialog>

#include <string>

class HelpWindow : public QDialog {
public:
    // dataDir: where the pictures are; recordsDir: where the records are kept
    // (empty: nowhere).
    HelpWindow(const std::string& dataDir, const std::string& recordsDir, QWidget* parent);

    // The help's text as plain lines, for a screen reader and the tests.
    QString Text() const { return text_; }

private:
    QString text_;
};
