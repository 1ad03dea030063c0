// A paint surface with its own native window that never erases its
// background: every paint goes to one callback, which draws the whole area.
#pragma once

#include <QWidget>

#include <functional>

class QPainter;

class TWinPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TWinPaintBox(QWidget* owner = nullptr);

    // Called for every paint with the sender; Canvas() is valid meanwhile.
    std::function<void(TWinPaintBox* sender)> OnPaint;
    // Called for every mouse button press with the position on the surface.
    std::function<void(TWinPaintBox* sender, Qt::MouseButton button, int x, int y)> OnMouseDown;
    QPainter* Canvas() const { return canvas_; }

    QSize sizeHint() const override { return {105, 105}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPainter* canvas_ = nullptr;
};
