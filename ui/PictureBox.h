#pragma once

#include <QPixmap>
#include <QWidget>

#include "ui/PictureControl.h"

// A picture box of the forms run time: it takes the keyboard focus and draws
// its picture from its top-left corner, clipped by the box. It keeps its
// size whatever the size of its picture.
class PictureBox : public PictureControl<QWidget>
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)

public:
    explicit PictureBox(QWidget *parent = nullptr);
};
