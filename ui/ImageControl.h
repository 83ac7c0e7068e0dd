#pragma once

#include <QLabel>

// A picture at its own size, drawn from the top left corner and never
// stretched, that reports a mouse click. It takes no keyboard focus; a label
// holding a picture already tells screen readers it is a graphic, read by its
// accessible name.
class ImageControl : public QLabel
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

signals:
    // The left button was pressed and released over the control.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
