/*
 * Supplies the small widgets the treatment panels are built from, and most of them exist to keep
 * layout cheap and steady. LineLabel measures its text once and keeps the size in mutable fields,
 * so its const size hints can refresh the cache whenever the text, font, margins or minimum size
 * change. ProblemLabel keeps a fixed one-line height and paints its own elided text. The free
 * functions create and name boxes and labels, and mark a box as in error. selectableUnderPointer
 * defers a label's text selection until the pointer first enters it.
 */
#include "treatment/Widgets.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include "treatment/ReadingAccessible.h"

namespace treatment {

QSize LineLabel::sizeHint() const
{
    // With no single-line size, QLabel's own hint is used.
    const std::optional<QSize> size = lineSize();
    return size ? *size : QLabel::sizeHint();
}

QSize LineLabel::minimumSizeHint() const
{
    const std::optional<QSize> size = lineSize();
    return size ? *size : QLabel::minimumSizeHint();
}

std::optional<QSize> LineLabel::lineSize() const
{
    // Polishing first makes the style's font and margins final before they are measured or
    // compared with the cache.
    ensurePolished();
    // Any of these can change how QLabel lays the text out, so no cached size is given for them.
    if (wordWrap() || margin() != 0 || indent() >= 0 || frameWidth() != 0 || buddy()
        || textFormat() == Qt::RichText
        || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text())))
        return std::nullopt;
    const QMargins margins = contentsMargins();
    // The cache key is everything the measurement reads, so a change to any of them measures the
    // text again.
    if (m_text != text() || m_font != font() || m_margins != margins
        || m_minimum != minimumSize()) {
        m_text = text();
        m_font = font();
        m_margins = margins;
        m_minimum = minimumSize();
        // The alignment is resolved for the layout direction, and centring is dropped so the
        // measured rectangle stays at the origin.
        const int flags = QStyle::visualAlignment(layoutDirection(), alignment())
                          & ~(Qt::AlignVCenter | Qt::AlignHCenter);
        const QRect bounds = fontMetrics().boundingRect(
            0, 0, 2000 - margins.left() - margins.right(), 2000, flags, m_text);
        // Example: a 40×16 text with 2-pixel margins on every side gives 44×20, and a minimum size
        // of 50×0 widens that to 50×20.
        m_size = (bounds.size()
                  + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
                     .expandedTo(m_minimum);
    }
    return m_size;
}

void FixedList::showEvent(QShowEvent *event)
{
    // QWidget's handler is called directly, so QComboBox's own show handling is skipped.
    QWidget::showEvent(event);
}

ProblemLabel::ProblemLabel(QWidget *parent)
    : QLabel(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0xa3, 0x1b, 0x12));
    setPalette(palette);
    // The ignored horizontal policy lets a layout give the label any width; the fixed vertical
    // policy keeps its one line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ProblemLabel::sizeHint() const
{
    // Ten average characters by one line: a small box that a layout may widen, since width is
    // ignored.
    return {fontMetrics().averageCharWidth() * 10, fontMetrics().height()};
}

QSize ProblemLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ProblemLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The text is elided to the current width here, so a long sentence never asks the layout for
    // more room.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

ProblemLabel *problemLabel(const QString &objectName, const QString &accessibleName)
{
    auto *label = new ProblemLabel;
    label->setObjectName(objectName);
    nameReading(label, accessibleName);
    return label;
}

QLineEdit *numberBox(const QString &objectName, const QString &accessibleName, int characters)
{
    auto *box = new QLineEdit;
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    // The digits and the frame: "0.65" never shows as ".65".
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(characters, u'0')) + 16);
    return box;
}

void showProblem(QLineEdit *box, QLabel *message, const QString &problem)
{
    showText(message, problem);
    message->setToolTip(problem);
    // The dynamic property lets a style sheet select boxes that have a problem.
    box->setProperty("problem", !problem.isEmpty());
    // The parent's palette is the base, so clearing a problem puts back the box's normal colours.
    QPalette palette = box->parentWidget() ? box->parentWidget()->palette() : QPalette();
    if (!problem.isEmpty())
        palette.setColor(QPalette::Base, QColor(0xff, 0xe4, 0xe1));
    box->setPalette(palette);
    box->setAccessibleDescription(problem);
}

namespace {

class SelectableUnderPointer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter) {
            // The first Enter event makes the label selectable; the filter then removes itself and
            // is deleted later, so it runs once per label.
            static_cast<QLabel *>(watched)->setTextInteractionFlags(Qt::TextSelectableByMouse);
            watched->removeEventFilter(this);
            deleteLater();
        }
        // The event is never consumed, so the label still receives it.
        return false;
    }
};

} // namespace

void selectableUnderPointer(QLabel *label)
{
#ifdef Q_OS_WASM
    // Qt 6.4 for WebAssembly does not always tell a label that the pointer
    // came over it: in a page the values are selectable from the start.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
#else
    // The label is the filter's parent, so a filter that never fires is deleted along with the
    // label.
    label->installEventFilter(new SelectableUnderPointer(label));
#endif
}

} // namespace treatment
