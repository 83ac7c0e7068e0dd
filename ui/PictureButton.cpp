#include "ui/PictureButton.h"

PictureButton::PictureButton(QWidget *parent)
    : PictureControl(parent)
{
}

QSize PictureButton::sizeHint() const
{
    return picture().deviceIndependentSize().toSize();
}
