#include "ui/Form2.h"

#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>

#include "ui/ImageControl.h"
#include "ui/Pictures.h"
#include "ui_Form2.h"

Form2::Form2(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Form2>())
{
    m_ui->setupUi(this);
    // A fixed-size window has nothing to maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(pictures::Icon));

    m_ui->Image1->setPixmap(QPixmap(pictures::Banner));
    m_ui->Image2->setPixmap(QPixmap(pictures::Logo));
    m_ui->Image4->setPixmap(QPixmap(pictures::Back));
    // The logo and the banner share three columns of pixels. The logo lies on
    // top, so it shows whole; the banner loses only a strip of its plain
    // yellow ground there.
    m_ui->Image2->raise();

    // The page carries its own font rather than the window's, sized in pixels
    // because the text must fit its fixed area. Hinted only vertically, its
    // letters keep their drawn widths, so the lines break at the same words
    // on every machine and at every screen scale.
    QFont pageFont(QStringLiteral("Arial"));
    pageFont.setPixelSize(13);
    pageFont.setHintingPreference(QFont::PreferVerticalHinting);
    m_ui->helpText->setFont(pageFont);

    connect(m_ui->Image4, &ImageControl::clicked, this, &Form2::Image4_Click);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &Form2::Image4_Click);
}

Form2::~Form2() = default;

void Form2::Image4_Click()
{
    hide();
}
