#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QSize>

#include "ui/PictureControl.h"

// A picture that works as a push button: Help on the main window, Back on
// the help window. It draws its picture at the picture's own size from its
// top-left corner, clipped by its box, and clicks as a button does: a press
// and a release of the left button inside it, or the space bar while it has
// the focus. Screen readers see a push button, named by its accessible name,
// that they can press.
class PictureButton : public PictureControl<QAbstractButton>
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)

public:
    explicit PictureButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
