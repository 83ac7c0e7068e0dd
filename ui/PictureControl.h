#pragma once

#include <QPixmap>
#include <QWidget>

#include "ui/Looks.h"

class QPaintEvent;

// What the picture box and the picture button share, on the Qt widget class
// each of them is (Base): a picture, drawn at the picture's own size from the
// top-left corner and clipped by the control, with the focus mark over it
// while the control has the focus; and the keyboard focus, taken as the
// picture box of the forms run time took it (a layout that wants a control
// out of the tab order says so with its focusPolicy). moc reads no templates,
// so each control declares Q_OBJECT and the picture property itself.
template <class Base>
class PictureControl : public Base
{
public:
    explicit PictureControl(QWidget *parent)
        : Base(parent)
    {
        this->setFocusPolicy(Qt::StrongFocus);
    }

    QPixmap picture() const { return m_picture; }

    // A control's size hint may follow its picture: the button's does.
    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        this->updateGeometry();
        this->update();
    }

protected:
    void paintEvent(QPaintEvent *) override { looks::paintPicture(this, m_picture); }

private:
    QPixmap m_picture;
};
