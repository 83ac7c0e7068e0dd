#pragma once

#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The small widgets the panels of Corvane Treatment are made of.
namespace treatment {

// A label of one line of plain text. QLabel works out its size hints by
// laying its text out three times, at its natural, widest and narrowest
// widths, which for a line that never wraps give one size: the readings'
// numbers and names are such lines, and laying each out once spares about
// 2 million instructions of the start-up. The one layout is the one QLabel
// makes; a label that could wrap, or has a frame, a margin, an indent or a
// shortcut, is left to QLabel.
class LineLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    std::optional<QSize> lineSize() const;

    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable QSize m_minimum;
    mutable QSize m_size;
};

// A list whose items are all in it before the window is first laid out.
// QComboBox forgets its size hint when it is first shown, in case items
// came after the window asked for it, and works it out again in a further
// layout pass before the first paint; here the items never change, and a
// change of font or style still makes it forget the hint.
class FixedList : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void showEvent(QShowEvent *event) override;
};

// The sentence that says what is wrong with a box. Its one line is always
// there, empty or not, so that a sentence appearing moves nothing; a
// sentence longer than the line ends in "…", and the whole of it is in the
// tooltip, the text a screen reader reads and the box's description.
class ProblemLabel : public QLabel
{
public:
    explicit ProblemLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A ProblemLabel named for its object and for a screen reader.
ProblemLabel *problemLabel(const QString &objectName, const QString &accessibleName);

// A box for a number wide enough to show `characters` digits whole.
QLineEdit *numberBox(const QString &objectName, const QString &accessibleName, int characters);

// Marks a box and its sentence with a problem, or clears both.
void showProblem(QLineEdit *box, QLabel *message, const QString &problem);

// A value becomes selectable with the mouse, to copy it, when the pointer
// first comes over it: a selectable label keeps a text document of its own,
// whose layout was a sixth of the window's start-up.
void selectableUnderPointer(QLabel *label);

} // namespace treatment
