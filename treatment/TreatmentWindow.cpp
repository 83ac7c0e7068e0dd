#include "treatment/TreatmentWindow.h"

#include <cmath>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "calc/Bands.h"
#include "calc/Solutions.h"
#include "calc/StandardMethods.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "runtime/Version.h"
#include "treatment/Report.h"
#include "treatment/ReadingAccessible.h"
#include "treatment/TemperatureChart.h"
#include "treatment/Words.h"
#include "ui/Form2.h"
#include "ui/Project.h"

using namespace Qt::StringLiterals;
using calc::Quantity;
using calc::standardMethods::Refusal;
namespace dosing = calc::dosing;

namespace {

// The five inputs: what each is called, in the order of the main window.
struct InputInfo
{
    Quantity quantity;
    const char *label;
    const char *name; // in sentences
};

const InputInfo Inputs[TreatmentWindow::InputCount] = {
    {Quantity::Temperature, "&Temperature", "temperature"},
    {Quantity::pH, "p&H", "pH"},
    {Quantity::Tds, "T&DS", "TDS"},
    {Quantity::Hardness, "&Calcium hardness", "calcium hardness"},
    {Quantity::Alkalinity, "M-&alkalinity", "M-alkalinity"},
};

QString sentence(std::string_view words)
{
    QString text = QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text + u'.';
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The refusal of a sample that points at one of the five boxes, or -1.
int inputOf(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Temperature:
        return 0;
    case Refusal::Ph:
    case Refusal::BelowEndPoint:
    case Refusal::Bicarbonate:
        return 1;
    case Refusal::DissolvedSolids:
        return 2;
    case Refusal::Calcium:
        return 3;
    case Refusal::Alkalinity:
        return 4;
    default:
        return -1;
    }
}

// A value in the calculation's unit written in `unit`: the conversions
// are straight lines, so two points of the table's own give the way back.
double fromCalculationUnit(const calc::Unit &unit, double value, double tdsFactor)
{
    const double zero = calc::toCalculationUnit(unit, 0, tdsFactor);
    const double slope = calc::toCalculationUnit(unit, 1, tdsFactor) - zero;
    return (value - zero) / slope;
}

// A value can be selected with the mouse, to copy it. A selectable label
// keeps a text document of its own, whose layout was a sixth of the
// window's start-up: a value becomes selectable when the pointer first
// comes over it.
class SelectableUnderPointer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter) {
            static_cast<QLabel *>(watched)->setTextInteractionFlags(Qt::TextSelectableByMouse);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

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

    QSize sizeHint() const override
    {
        const std::optional<QSize> size = lineSize();
        return size ? *size : QLabel::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        const std::optional<QSize> size = lineSize();
        return size ? *size : QLabel::minimumSizeHint();
    }

private:
    std::optional<QSize> lineSize() const
    {
        ensurePolished();
        if (wordWrap() || margin() != 0 || indent() >= 0 || frameWidth() != 0 || buddy()
            || textFormat() == Qt::RichText
            || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text())))
            return std::nullopt;
        const QMargins margins = contentsMargins();
        if (m_text != text() || m_font != font() || m_margins != margins
            || m_minimum != minimumSize()) {
            m_text = text();
            m_font = font();
            m_margins = margins;
            m_minimum = minimumSize();
            const int flags = QStyle::visualAlignment(layoutDirection(), alignment())
                              & ~(Qt::AlignVCenter | Qt::AlignHCenter);
            const QRect bounds = fontMetrics().boundingRect(
                0, 0, 2000 - margins.left() - margins.right(), 2000, flags, m_text);
            m_size = (bounds.size()
                      + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
                         .expandedTo(m_minimum);
        }
        return m_size;
    }

    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable QSize m_minimum;
    mutable QSize m_size;
};

// A list whose items are all in it before the window is first laid out.
// QComboBox forgets its size hint when it is first shown, in case items
// came after the window asked for it, and works it out again in a further
// layout pass before the first paint (about 0.9 million instructions for
// the six lists); here the items never change, and a change of font or
// style still makes it forget the hint, so the hint it has is the one it
// would work out again.
class FixedList : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void showEvent(QShowEvent *event) override { QWidget::showEvent(event); }
};

} // namespace

// A box for a number, with the sentence that says what is wrong with it.
struct TreatmentWindow::Field
{
    QLineEdit *edit = nullptr;
    QLabel *message = nullptr;
    QString name; // "the temperature"

    void show(const QString &problem)
    {
        treatment::showText(message, problem);
        message->setVisible(!problem.isEmpty());
        edit->setProperty("problem", !problem.isEmpty());
        QPalette palette = edit->parentWidget()->palette();
        if (!problem.isEmpty())
            palette.setColor(QPalette::Base, QColor(0xff, 0xe4, 0xe1));
        edit->setPalette(palette);
        edit->setAccessibleDescription(problem);
    }
};

struct TreatmentWindow::Input
{
    Field *field = nullptr;
    QComboBox *unit = nullptr; // none for pH
    std::vector<const calc::Unit *> units;
    // The value a unit change wrote into the box, kept whole for as long as
    // the box still shows it, so that changing units back and forth loses
    // nothing.
    std::optional<std::pair<QString, double>> exact;

    const calc::Unit *chosen() const
    {
        return unit ? units[static_cast<std::size_t>(unit->currentIndex())] : nullptr;
    }
    bool conductivity() const
    {
        return chosen() && chosen()->kind == calc::Unit::Kind::Conductivity;
    }
};

struct TreatmentWindow::ReadingRow
{
    const char *name;
    const char *unit;
    std::optional<calc::bands::Index> band;
    QLabel *sampleValue, *sampleWords, *afterValue, *afterWords;
};

TreatmentWindow::TreatmentWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Corvane Treatment"));
    setObjectName(u"TreatmentWindow"_s);
#ifdef Q_OS_WASM
    // The face and size a Linux desktop gives by default, which the window
    // is laid out for; a page's default is Bitstream Vera Sans at 12 points.
    setFont(QFont(u"DejaVu Sans"_s, 9));
#endif

    auto *central = new QWidget;
    auto *columns = new QHBoxLayout(central);

    auto *left = new QVBoxLayout;
    auto *sampleBox = new QGroupBox(tr("Sample"));
    sampleBox->setObjectName(u"sampleGroup"_s);
    auto *sampleGrid = new QGridLayout(sampleBox);
    buildSample(sampleGrid);
    left->addWidget(sampleBox);
    auto *doseBox = new QGroupBox(tr("Dose"));
    doseBox->setObjectName(u"doseGroup"_s);
    auto *doseGrid = new QGridLayout(doseBox);
    buildDose(doseGrid);
    left->addWidget(doseBox);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    auto *copy = new QPushButton(tr("Co&py as table"));
    copy->setObjectName(u"copyButton"_s);
    copy->setAccessibleName(tr("Copy as table"));
    auto *save = new QPushButton(tr("&Save report…"));
    save->setObjectName(u"saveButton"_s);
    save->setAccessibleName(tr("Save report"));
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch(1);
    left->addLayout(buttons);
    columns->addLayout(left, 0);

    auto *right = new QVBoxLayout;
    auto *readingsBox = new QGroupBox(tr("Readings"));
    readingsBox->setObjectName(u"readingsGroup"_s);
    auto *readingsGrid = new QGridLayout(readingsBox);
    buildReadings(readingsGrid);
    right->addWidget(readingsBox, 0);
    auto *chartBox = new QGroupBox(tr("Over temperature, closed system"));
    auto *chartLayout = new QVBoxLayout(chartBox);
    m_chart = new TemperatureChart;
    m_chart->setObjectName(u"temperatureChart"_s);
    chartLayout->addWidget(m_chart);
    right->addWidget(chartBox, 1);
    columns->addLayout(right, 1);

    m_status = new QLabel;
    m_status->setObjectName(u"status"_s);
    m_status->setWordWrap(true);
    treatment::nameReading(m_status, tr("Status"));
    auto *outer = new QWidget;
    outer->setObjectName(u"content"_s);
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(central, 1);
    outerLayout->addWidget(m_status);
    m_status->setContentsMargins(11, 0, 11, 6);

    // On a small screen, or a large scale, the window scrolls rather than
    // crushing its rows.
    auto *scroll = new QScrollArea;
    scroll->setWidget(outer);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(scroll);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *saveAction = file->addAction(tr("&Save report…"), this, &TreatmentWindow::saveReport);
    saveAction->setShortcut(QKeySequence::Save);
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QAction *copyAction = edit->addAction(tr("&Copy as table"), this, &TreatmentWindow::copyTable);
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *helpAction
        = help->addAction(tr("&Dosing and temperature"), this, &TreatmentWindow::showHelp);
    helpAction->setShortcut(QKeySequence::HelpContents);
    helpAction->setObjectName(u"helpAction"_s);
    addAction(helpAction);
    connect(copy, &QPushButton::clicked, this, &TreatmentWindow::copyTable);
    connect(save, &QPushButton::clicked, this, &TreatmentWindow::saveReport);

    // The sample is remembered a moment after each change, not only when the
    // window closes: a browser tab is closed without telling its page.
    m_rememberTimer = new QTimer(this);
    m_rememberTimer->setSingleShot(true);
    m_rememberTimer->setInterval(1000);
    connect(m_rememberTimer, &QTimer::timeout, this, &TreatmentWindow::writeSettings);

    recompute();
}

TreatmentWindow::~TreatmentWindow() = default;

TreatmentWindow::Field *TreatmentWindow::addField(const QString &objectName,
                                                  const QString &accessibleName,
                                                  const QString &name)
{
    auto field = std::make_unique<Field>();
    field->name = name;
    field->edit = new QLineEdit;
    field->edit->setObjectName(objectName);
    field->edit->setAccessibleName(accessibleName);
    // The sentence under the box: dark red, and its words say it all.
    field->message = new QLabel;
    field->message->setObjectName(objectName + u"Message"_s);
    treatment::nameReading(field->message, tr("%1: problem").arg(accessibleName));
    field->message->setWordWrap(true);
    field->message->hide();
    QPalette palette = field->message->palette();
    palette.setColor(QPalette::WindowText, QColor(0xa3, 0x1b, 0x12));
    field->message->setPalette(palette);
    connect(field->edit, &QLineEdit::textChanged, this, &TreatmentWindow::recompute);
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

void TreatmentWindow::buildSample(QGridLayout *grid)
{
    int row = 0;
    for (int i = 0; i < InputCount; ++i) {
        const InputInfo &info = Inputs[i];
        const QString plain = tr(info.label).remove(u'&');
        Field *field = addField(u"input%1"_s.arg(i + 1), plain,
                                tr("the %1").arg(QString::fromLatin1(info.name)));
        auto *label = new QLabel(tr(info.label));
        label->setBuddy(field->edit);

        Input input;
        input.field = field;
        grid->addWidget(label, row, 0);
        grid->addWidget(field->edit, row, 1);
        if (info.quantity != Quantity::pH) {
            input.unit = new FixedList;
            input.unit->setObjectName(u"unit%1"_s.arg(i + 1));
            input.unit->setAccessibleName(tr("%1 unit").arg(plain));
            // On Linux a screen reader names a list by the label it is the
            // buddy of and reads its value as its name; the row's label is
            // the box's buddy, so the list gets a label of its own, unseen.
            auto *unitLabel = new QLabel(tr("%1 unit").arg(plain), grid->parentWidget());
            unitLabel->setBuddy(input.unit);
            unitLabel->hide();
            auto addUnits = [&](Quantity quantity) {
                for (const calc::SpelledUnit &spelled : calc::unitsOf(quantity)) {
                    input.units.push_back(&spelled.unit);
                    input.unit->addItem(QString::fromUtf8(spelled.unit.name));
                }
            };
            addUnits(info.quantity);
            if (info.quantity == Quantity::Tds)
                addUnits(Quantity::Conductivity);
            grid->addWidget(input.unit, row, 2);
        }
        grid->addWidget(field->message, row + 1, 1, 1, 2);
        m_inputs.push_back(input);
        row += 2;

        if (info.quantity == Quantity::Tds) {
            // TDS from a conductivity: the factor is the user's to give.
            Field *factor = addField(u"tdsFactor"_s, tr("TDS factor"), tr("the TDS factor"));
            factor->edit->setPlaceholderText(tr("0.55 to 0.7"));
            auto *factorLabel = new QLabel(tr("TDS &factor"));
            factorLabel->setBuddy(factor->edit);
            auto *factorUnit = new LineLabel(tr("mg/L per µS/cm"));
            grid->addWidget(factorLabel, row, 0);
            grid->addWidget(factor->edit, row, 1);
            grid->addWidget(factorUnit, row, 2);
            grid->addWidget(factor->message, row + 1, 1, 1, 2);
            m_factorRow = {factorLabel, factor->edit, factorUnit};
            m_factor = factor;
            row += 2;
        }
    }
    for (int i = 0; i < InputCount; ++i)
        if (QComboBox *unit = m_inputs[static_cast<std::size_t>(i)].unit)
            connect(unit, &QComboBox::currentIndexChanged, this, [this, i] { unitChanged(i); });
    m_sampleMessage = new QLabel;
    m_sampleMessage->setObjectName(u"sampleMessage"_s);
    m_sampleMessage->setWordWrap(true);
    treatment::nameReading(m_sampleMessage, tr("Sample"));
    grid->addWidget(m_sampleMessage, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

void TreatmentWindow::buildDose(QGridLayout *grid)
{
    m_chemical = new FixedList;
    m_chemical->setObjectName(u"chemical"_s);
    m_chemical->setAccessibleName(tr("Chemical"));
    m_chemical->addItem(tr("none"));
    for (const dosing::Chemical &chemical : dosing::Chemicals)
        m_chemical->addItem(tr("%1, %2").arg(fromView(chemical.formula), fromView(chemical.name)));
    auto *chemicalLabel = new QLabel(tr("C&hemical"));
    chemicalLabel->setBuddy(m_chemical);
    grid->addWidget(chemicalLabel, 0, 0);
    grid->addWidget(m_chemical, 0, 1, 1, 2);

    m_quantity = new FixedList;
    m_quantity->setObjectName(u"targetQuantity"_s);
    m_quantity->setAccessibleName(tr("Target reading"));
    // As the readings name them: SI is SI (SM).
    for (const dosing::QuantityEntry &entry : dosing::Quantities)
        m_quantity->addItem(entry.id == dosing::Quantity::SaturationIndex
                                ? u"SI (SM)"_s
                                : fromView(entry.names.front()));
    m_quantity->setCurrentIndex(1);
    m_target = addField(u"targetValue"_s, tr("Target value"), tr("the target"));
    auto *targetLabel = new QLabel(tr("Tar&get"));
    targetLabel->setBuddy(m_quantity);
    grid->addWidget(targetLabel, 1, 0);
    grid->addWidget(m_quantity, 1, 1);
    grid->addWidget(m_target->edit, 1, 2);
    grid->addWidget(m_target->message, 2, 1, 1, 2);

    m_flow = addField(u"flow"_s, tr("Flow in cubic metres per hour"), tr("the flow"));
    m_flow->edit->setPlaceholderText(tr("optional"));
    auto *flowLabel = new QLabel(tr("F&low"));
    flowLabel->setBuddy(m_flow->edit);
    grid->addWidget(flowLabel, 3, 0);
    grid->addWidget(m_flow->edit, 3, 1);
    grid->addWidget(new LineLabel(tr("m³/h")), 3, 2);
    grid->addWidget(m_flow->message, 4, 1, 1, 2);

    m_doseText = new QLabel;
    m_doseText->setObjectName(u"doseText"_s);
    treatment::nameReading(m_doseText, tr("Dose"));
    QFont bold = m_doseText->font();
    bold.setBold(true);
    m_doseText->setFont(bold);
    m_doseText->setWordWrap(true);
    m_feedText = new QLabel;
    m_feedText->setObjectName(u"feedText"_s);
    treatment::nameReading(m_feedText, tr("Feed"));
    m_feedText->setWordWrap(true);
    m_refusal = new QLabel;
    m_refusal->setObjectName(u"doseRefusal"_s);
    treatment::nameReading(m_refusal, tr("Why there is no dose"));
    m_refusal->setWordWrap(true);
    grid->addWidget(m_doseText, 5, 0, 1, 3);
    grid->addWidget(m_feedText, 6, 0, 1, 3);
    grid->addWidget(m_refusal, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    connect(m_chemical, &QComboBox::currentIndexChanged, this, &TreatmentWindow::recompute);
    connect(m_quantity, &QComboBox::currentIndexChanged, this, &TreatmentWindow::recompute);
}

void TreatmentWindow::buildReadings(QGridLayout *grid)
{
    using calc::bands::Index;
    m_rows = {
        {"pH", "", {}, {}, {}, {}, {}},
        {"TDS", "mg/L", {}, {}, {}, {}, {}},
        {"Calcium hardness", "mg/L as CaCO3", {}, {}, {}, {}, {}},
        {"M-alkalinity", "mg/L as CaCO3", {}, {}, {}, {}, {}},
        {"pHs", "", {}, {}, {}, {}, {}},
        {"pHeq", "", {}, {}, {}, {}, {}},
        {"Ryznar", "", Index::Ryznar, {}, {}, {}, {}},
        {"Langelier", "", Index::Langelier, {}, {}, {}, {}},
        {"Puckorius", "", Index::Puckorius, {}, {}, {}, {}},
        {"AI", "", Index::AggressiveIndex, {}, {}, {}, {}},
        {"SI (SM)", "", Index::SaturationIndex, {}, {}, {}, {}},
        {"CCPP", "mg/L as CaCO3", Index::Ccpp, {}, {}, {}, {}},
        {"pHeq (SM)", "", {}, {}, {}, {}, {}},
    };
#ifndef Q_OS_WASM
    auto *selectable = new SelectableUnderPointer(this);
#endif
    QFont bold = font();
    bold.setBold(true);
    auto heading = [&](const QString &text, int column) {
        auto *label = new LineLabel(text);
        label->setFont(bold);
        grid->addWidget(label, 0, column);
        return label;
    };
    heading(tr("Sample"), 1);
    m_afterHeading = heading(tr("After the dose"), 3);
    int row = 1;
    for (ReadingRow &r : m_rows) {
        const QString name = QString::fromUtf8(r.name);
        auto *label = new LineLabel(QString::fromUtf8(r.unit).isEmpty()
                                        ? name
                                        : tr("%1, %2").arg(name, QString::fromUtf8(r.unit)));
        grid->addWidget(label, row, 0);
        auto make = [&](const QString &accessible, int column) {
            auto *value = new LineLabel;
            treatment::nameReading(value, accessible);
#ifdef Q_OS_WASM
            // Qt 6.4 for WebAssembly does not always tell a label that the
            // pointer came over it: in a page the values are selectable from
            // the start.
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
#else
            value->installEventFilter(selectable);
#endif
            grid->addWidget(value, row, column);
            return value;
        };
        r.sampleValue = make(tr("%1, sample").arg(name), 1);
        r.sampleValue->setObjectName(u"sample "_s + name);
        r.sampleWords = make(tr("%1, sample, reading").arg(name), 2);
        r.afterValue = make(tr("%1, after the dose").arg(name), 3);
        r.afterValue->setObjectName(u"after "_s + name);
        r.afterWords = make(tr("%1, after the dose, reading").arg(name), 4);
        for (QLabel *l : {r.sampleValue, r.afterValue})
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel *l : {r.sampleWords, r.afterWords}) {
            l->setWordWrap(true);
            l->setMinimumWidth(fontMetrics().averageCharWidth() * 20);
        }
        ++row;
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 2);
}

void TreatmentWindow::unitChanged(int i)
{
    Input &input = m_inputs[static_cast<std::size_t>(i)];
    const QString text = input.field->edit->text().trimmed();
    // The value in the calculation's unit under the unit it was typed in;
    // written again in the new one, so that the water stays the same.
    const auto previous = input.unit->property("previous").toInt();
    input.unit->setProperty("previous", input.unit->currentIndex());
    if (text.isEmpty() || m_filling)
        return recompute();
    double factor = NAN;
    if (m_factor && !m_factor->edit->text().trimmed().isEmpty()) {
        try {
            factor = runtime::Num(m_factor->edit->text());
        } catch (const runtime::RunTimeError &) {
        }
    }
    const calc::Unit &from = *input.units[static_cast<std::size_t>(previous)];
    const calc::Unit &to = *input.chosen();
    const bool needsFactor = (from.kind == calc::Unit::Kind::Conductivity)
                             != (to.kind == calc::Unit::Kind::Conductivity);
    double value = NAN;
    if (input.exact && input.exact->first == text)
        value = input.exact->second;
    else {
        try {
            value = calc::toCalculationUnit(from, runtime::Num(text), factor);
        } catch (const runtime::RunTimeError &) {
        }
    }
    // A number that cannot be converted stays as typed, under the new unit.
    if (std::isnan(value) || (needsFactor && !(factor > 0)))
        return recompute();
    const QString newText = QString::number(fromCalculationUnit(to, value, factor), 'g', 6);
    input.exact = {newText, value};
    input.field->edit->setText(newText);
    recompute();
}

std::optional<double> TreatmentWindow::readNumber(Field &field, bool required)
{
    const QString text = field.edit->text().trimmed();
    if (text.isEmpty()) {
        field.show(required ? tr("Give %1.").arg(field.name) : QString());
        return std::nullopt;
    }
    if (text.contains(u',')) {
        field.show(tr("Write the decimal mark as a point, 7.5, and no thousands separator."));
        return std::nullopt;
    }
    try {
        const double value = runtime::Num(text);
        field.show({});
        return value;
    } catch (const runtime::RunTimeError &) {
        field.show(tr("“%1” is not a number.").arg(text));
        return std::nullopt;
    }
}

std::optional<double> TreatmentWindow::readInput(int i)
{
    Input &input = m_inputs[static_cast<std::size_t>(i)];
    if (input.field->edit->text().trimmed().isEmpty()) {
        input.field->show({});
        return std::nullopt;
    }
    // A conductivity is read afresh each time: its factor may have changed.
    if (input.exact && input.exact->first == input.field->edit->text().trimmed()
        && !input.conductivity()) {
        input.field->show({});
        return input.exact->second;
    }
    input.exact.reset();
    const std::optional<double> typed = readNumber(*input.field, false);
    if (!typed)
        return std::nullopt;
    const calc::Unit *unit = input.chosen();
    if (!unit)
        return typed;
    double factor = 0;
    if (input.conductivity()) {
        const std::optional<double> f = readNumber(*m_factor, true);
        if (!f)
            return std::nullopt;
        if (!(*f > 0)) {
            m_factor->show(tr("The TDS factor must be above 0 (typically 0.55 to 0.7)."));
            return std::nullopt;
        }
        factor = *f;
    }
    const double value = calc::toCalculationUnit(*unit, *typed, factor);
    if (!std::isfinite(value)) {
        input.field->show(tr("The number is too large."));
        return std::nullopt;
    }
    return value;
}

void TreatmentWindow::recompute()
{
    if (m_filling || !m_chart)
        return;
    m_state = State{};
    // What the user changes once the window is open; what the window opens
    // with is remembered already, or given on the command line.
    if (isVisible())
        m_rememberTimer->start();

    // The factor row shows only for a conductivity.
    const bool conductivity = m_inputs[2].conductivity();
    for (QWidget *widget : m_factorRow)
        widget->setVisible(conductivity);
    if (!conductivity)
        m_factor->show({});

    std::array<std::optional<double>, InputCount> values;
    bool complete = true;
    for (int i = 0; i < InputCount; ++i) {
        values[static_cast<std::size_t>(i)] = readInput(i);
        complete = complete && values[static_cast<std::size_t>(i)].has_value();
    }
    // Each box's range on its own, so that every box out of range is marked
    // at once; the Standard Methods limits are the calculation's.
    auto outOfRange = [&](int i, Refusal refusal) {
        const Input &input = m_inputs[static_cast<std::size_t>(i)];
        QString text = sentence(calc::refusalWords(refusal));
        const calc::Unit *unit = input.chosen();
        if (unit && unit->kind != calc::Unit::Kind::Same && values[static_cast<std::size_t>(i)])
            text.chop(1),
                text += tr(": here %1 %2.")
                            .arg(QString::number(*values[static_cast<std::size_t>(i)], 'g', 6),
                                 calc::calculationUnit(Inputs[i].quantity));
        input.field->show(text);
        values[static_cast<std::size_t>(i)].reset();
        complete = false;
    };
    using namespace calc::standardMethods;
    if (values[0] && rangeRefusal(*values[0], 1) != Refusal::None)
        outOfRange(0, Refusal::Temperature);
    if (values[1] && !(*values[1] >= MinPh))
        outOfRange(1, Refusal::BelowEndPoint);
    if (values[1] && *values[1] > 14) {
        m_inputs[1].field->show(tr("The pH is above 14."));
        values[1].reset();
        complete = false;
    }
    if (values[2] && rangeRefusal(25, *values[2]) != Refusal::None)
        outOfRange(2, Refusal::DissolvedSolids);
    if (values[3] && !(*values[3] > 0))
        outOfRange(3, Refusal::Calcium);
    if (values[4] && !(*values[4] > 0))
        outOfRange(4, Refusal::Alkalinity);

    treatment::showText(m_sampleMessage, QString());
    if (!complete) {
        bool empty = false;
        for (const Input &input : m_inputs)
            empty = empty || input.field->edit->text().trimmed().isEmpty();
        if (empty)
            treatment::showText(m_sampleMessage,
                                tr("Type the five measurements for the readings."));
    } else {
        const calc::Measurements m{*values[0], *values[1], *values[2], *values[3], *values[4]};
        const calc::WaterResult water = calc::sampleWater(m);
        if (water.ok()) {
            m_state.sample = water.water;
        } else if (const int box = inputOf(water.refusal); box >= 0) {
            m_inputs[static_cast<std::size_t>(box)].field->show(
                sentence(calc::refusalWords(water.refusal)));
        } else {
            treatment::showText(m_sampleMessage, sentence(calc::refusalWords(water.refusal)));
        }
    }

    // The dose.
    const int chemicalIndex = m_chemical->currentIndex() - 1;
    const bool dosingOn = chemicalIndex >= 0;
    m_quantity->setEnabled(dosingOn);
    m_target->edit->setEnabled(dosingOn);
    m_flow->edit->setEnabled(dosingOn);
    m_flow->show({});
    m_target->show({});
    if (dosingOn) {
        const std::optional<double> target = readNumber(*m_target, true);
        if (const std::optional<double> flow = readNumber(*m_flow, false)) {
            if (*flow > 0)
                m_state.flow = flow;
            else
                m_flow->show(tr("The flow must be above 0 m³/h."));
        }
        if (target && m_state.sample) {
            const auto quantity = static_cast<dosing::Quantity>(m_quantity->currentIndex());
            m_state.dose = dosing::doseToTarget(
                *m_state.sample, dosing::Chemicals[static_cast<std::size_t>(chemicalIndex)],
                quantity, *target);
        }
    }

    if (m_state.sample) {
        m_state.sampleReadings = calc::readingsOf(*m_state.sample);
        m_state.sampleClassic = treatment::classicTexts(m_state.sampleReadings.measurements);
    }
    if (m_state.dose && m_state.dose->ok()) {
        m_state.afterReadings = calc::readingsOf(m_state.dose->water);
        m_state.afterClassic = treatment::classicTexts(m_state.afterReadings.measurements);
    }
    showReadings();
    showDose();

    if (m_state.dose && m_state.dose->ok())
        m_chart->setWater(m_state.dose->water, tr("After %1 mg/L of %2")
                                                   .arg(treatment::fixed(m_state.dose->dose, 2),
                                                        fromView(m_state.dose->chemical->formula)));
    else if (m_state.sample)
        m_chart->setWater(m_state.sample, tr("The sample"));
    else
        m_chart->setWater(std::nullopt, tr("No sample"));
}

void TreatmentWindow::showReadings()
{
    const bool after = m_state.dose && m_state.dose->ok();
    m_afterHeading->setEnabled(after);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        ReadingRow &row = m_rows[i];
        const treatment::RowValue sample = treatment::rowValue(
            i, m_state.sample.has_value(), m_state.sampleReadings, m_state.sampleClassic);
        const treatment::RowValue dosed
            = treatment::rowValue(i, after, m_state.afterReadings, m_state.afterClassic);
        auto show = [&](QLabel *value, QLabel *words, const treatment::RowValue &v) {
            treatment::showText(value, v.text);
            treatment::showText(words, v.words);
            words->setAccessibleDescription(v.words);
            // A style sheet set anew re-polishes the label even when it is
            // the same: most changes of a dose leave a band as it was.
            const QString style
                = v.words.isEmpty() ? QString() : treatment::tendencyStyle(v.tendency);
            if (words->styleSheet() != style)
                words->setStyleSheet(style);
        };
        show(row.sampleValue, row.sampleWords, sample);
        show(row.afterValue, row.afterWords, dosed);
    }
    if (m_state.sample && !m_state.sampleClassic.ok())
        treatment::showText(m_sampleMessage,
                            tr("The classic readings: %1").arg(m_state.sampleClassic.error));
}

void TreatmentWindow::showDose()
{
    for (QLabel *label : {m_doseText, m_feedText, m_refusal})
        treatment::showText(label, QString());
    if (m_chemical->currentIndex() <= 0) {
        treatment::showText(m_doseText, tr("No dose: choose a chemical to dose to a target."));
        QFont normal = m_doseText->font();
        normal.setBold(false);
        m_doseText->setFont(normal);
        return;
    }
    QFont bold = m_doseText->font();
    bold.setBold(true);
    m_doseText->setFont(bold);
    if (!m_state.dose)
        return;
    const dosing::DoseResult &dose = *m_state.dose;
    if (!dose.ok()) {
        treatment::showText(m_refusal, sentence(dosing::reasonText(dose)));
        return;
    }
    const QString formula = fromView(dose.chemical->formula);
    treatment::showText(m_doseText, treatment::doseSentence(dose));
    if (m_state.flow)
        treatment::showText(m_feedText, treatment::feedSentence(dose, *m_state.flow));
    else
        treatment::showText(m_feedText, tr("Give a flow for the feed in kg/day."));
}

void TreatmentWindow::setSample(const calc::Measurements &sample)
{
    fillSample(sample);
    recompute();
}

void TreatmentWindow::setDose(const dosing::Chemical *chemical, dosing::Quantity quantity,
                              double target)
{
    fillDose(chemical, quantity, target);
    recompute();
}

void TreatmentWindow::setCase(const calc::Measurements &sample, const dosing::Chemical *chemical,
                              dosing::Quantity quantity, double target)
{
    fillSample(sample);
    fillDose(chemical, quantity, target);
    recompute();
}

void TreatmentWindow::fillSample(const calc::Measurements &sample)
{
    m_filling = true;
    const double values[]
        = {sample.celsius, sample.pH, sample.tds, sample.calcium, sample.alkalinity};
    for (int i = 0; i < InputCount; ++i) {
        Input &input = m_inputs[static_cast<std::size_t>(i)];
        if (input.unit) {
            input.unit->setCurrentIndex(0);
            input.unit->setProperty("previous", 0);
        }
        input.exact.reset();
        input.field->edit->setText(runtime::Str(values[i]));
    }
    m_filling = false;
}

void TreatmentWindow::fillDose(const dosing::Chemical *chemical, dosing::Quantity quantity,
                               double target)
{
    m_filling = true;
    int index = 0;
    for (std::size_t i = 0; i < dosing::Chemicals.size(); ++i)
        if (&dosing::Chemicals[i] == chemical)
            index = static_cast<int>(i) + 1;
    m_chemical->setCurrentIndex(index);
    m_quantity->setCurrentIndex(static_cast<int>(quantity));
    m_target->edit->setText(chemical ? runtime::Str(target) : QString());
    m_filling = false;
}

QString TreatmentWindow::tableText() const
{
    QStringList lines;
    lines << u"Corvane Treatment"_s;
    lines << QString();
    lines << tr("Sample\tValue\tUnit");
    for (int i = 0; i < InputCount; ++i) {
        const Input &input = m_inputs[static_cast<std::size_t>(i)];
        lines << QStringList{tr(Inputs[i].label).remove(u'&'), input.field->edit->text().trimmed(),
                             input.unit ? input.unit->currentText() : QString()}
                     .join(u'\t');
    }
    if (m_inputs[2].conductivity())
        lines << tr("TDS factor\t%1\tmg/L per µS/cm").arg(m_factor->edit->text().trimmed());
    lines << QString();
    lines << tr("Reading\tSample\tSample reading\tAfter the dose\tAfter the dose reading");
    for (const ReadingRow &row : m_rows) {
        const QString unit = QString::fromUtf8(row.unit);
        lines << QStringList{unit.isEmpty() ? QString::fromUtf8(row.name)
                                            : QString::fromUtf8(row.name) + u", "_s + unit,
                             row.sampleValue->text(), row.sampleWords->text(),
                             row.afterValue->text(), row.afterWords->text()}
                     .join(u'\t');
    }
    lines << QString();
    lines << treatment::doseLines(m_state.dose, m_state.flow);
    return lines.join(u'\n') + u'\n';
}

void TreatmentWindow::copyTable()
{
    auto *data = new QMimeData;
    data->setText(tableText());
    QApplication::clipboard()->setMimeData(data);
    setStatus(tr("Copied as a table: paste it into a spreadsheet."));
}

void TreatmentWindow::saveReport()
{
#ifdef Q_OS_WASM
    // A page reaches no folder of its own: the browser saves the report as
    // it saves a download, with its own dialog or in its downloads folder.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    treatment::writeReport(buffer, tableText().split(u'\n'), *m_chart,
                           QStringLiteral(CORVANE_VERSION_TEXT));
    const QString name = tr("treatment-report.pdf");
    QFileDialog::saveFileContent(buffer.data(), name);
    setStatus(tr("Report offered to the browser to save as %1.").arg(name));
#else
    // Not modal: the window stays in use while the dialog is open.
    auto *dialog = new QFileDialog(this, tr("Save report"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(tr("PDF (*.pdf)"));
    dialog->setDefaultSuffix(u"pdf"_s);
    dialog->selectFile(tr("treatment-report.pdf"));
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &path) { saveReportTo(path); });
    dialog->open();
#endif
}

bool TreatmentWindow::saveReportTo(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setStatus(tr("The report was not saved: %1 cannot be written (%2).")
                      .arg(path, file.errorString()));
        return false;
    }
    treatment::writeReport(file, tableText().split(u'\n'), *m_chart,
                           QStringLiteral(CORVANE_VERSION_TEXT));
    if (!file.commit()) {
        setStatus(tr("The report was not saved: %1 (%2).").arg(path, file.errorString()));
        return false;
    }
    setStatus(tr("Report saved as %1.").arg(path));
    return true;
}

QString TreatmentWindow::statusText() const
{
    return m_status->text();
}

void TreatmentWindow::setStatus(const QString &text)
{
    treatment::showText(m_status, text);
}

void TreatmentWindow::showHelp()
{
    Form2 &help = project::HelpWindow.instance();
    help.show();
    help.raise();
    help.activateWindow();
    help.showSection(u"dosing"_s);
}

QSize TreatmentWindow::sizeHint() const
{
    // Before it is shown the content cannot say how tall its wrapped lines
    // will be at their widths, and asks for too little: the window asks for
    // the size that shows it whole at the usual font, or more if the
    // content asks for more.
    ensurePolished();
    const auto *content = findChild<QWidget *>(u"content"_s);
    QSize size = content->sizeHint().expandedTo(QSize(1300, 740))
                 + QSize(0, menuBar()->sizeHint().height());
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableSize());
    return size;
}

void TreatmentWindow::readSettings()
{
    QSettings settings;
    settings.beginGroup(u"sample"_s);
    const QStringList texts = settings.value(u"values"_s).toStringList();
    const QStringList units = settings.value(u"units"_s).toStringList();
    m_filling = true;
    for (int i = 0; i < InputCount && i < texts.size(); ++i) {
        Input &input = m_inputs[static_cast<std::size_t>(i)];
        if (input.unit && i < units.size()) {
            const int index = input.unit->findText(units[i]);
            input.unit->setCurrentIndex(std::max(index, 0));
            input.unit->setProperty("previous", input.unit->currentIndex());
        }
        input.field->edit->setText(texts[i]);
    }
    m_factor->edit->setText(settings.value(u"tdsFactor"_s).toString());
    settings.endGroup();
    settings.beginGroup(u"dose"_s);
    m_chemical->setCurrentIndex(settings.value(u"chemical"_s, 0).toInt());
    m_quantity->setCurrentIndex(settings.value(u"target"_s, 1).toInt());
    m_target->edit->setText(settings.value(u"value"_s).toString());
    m_flow->edit->setText(settings.value(u"flow"_s).toString());
    settings.endGroup();
    m_filling = false;
    recompute();
}

void TreatmentWindow::writeSettings() const
{
    QSettings settings;
    QStringList texts, units;
    for (const Input &input : m_inputs) {
        texts << input.field->edit->text();
        units << (input.unit ? input.unit->currentText() : QString());
    }
    settings.beginGroup(u"sample"_s);
    settings.setValue(u"values"_s, texts);
    settings.setValue(u"units"_s, units);
    settings.setValue(u"tdsFactor"_s, m_factor->edit->text());
    settings.endGroup();
    settings.beginGroup(u"dose"_s);
    settings.setValue(u"chemical"_s, m_chemical->currentIndex());
    settings.setValue(u"target"_s, m_quantity->currentIndex());
    settings.setValue(u"value"_s, m_target->edit->text());
    settings.setValue(u"flow"_s, m_flow->edit->text());
    settings.endGroup();
}

void TreatmentWindow::closeEvent(QCloseEvent *event)
{
    writeSettings();
    if (Form2 *help = project::HelpWindow.existing())
        help->close();
    QMainWindow::closeEvent(event);
}
