#pragma once

#include <QPixmap>
#include <QWidget>

// A picture box of the forms run time: it takes the keyboard focus, draws
// its picture from its top-left corner, clipped by the box, and reports a
// click of the mouse, or of the space bar while it has the focus, as a
// button does. It keeps its size whatever the size of its picture.
class PictureBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)

public:
    explicit PictureBox(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

signals:
    // A press and a release of the left button, both inside the box, or
    // the space bar.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPixmap m_picture;
    bool m_pressed = false;
};
