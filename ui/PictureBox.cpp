#include "ui/PictureBox.h"

PictureBox::PictureBox(QWidget *parent)
    : PictureControl(parent)
{
}
