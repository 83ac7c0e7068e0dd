#include "ui/Form2.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include "shell/EventProcedure.h"
#include "ui/HelpPage.h"
#include "ui/ImageControl.h"
#include "ui/Looks.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/Project.h"
#include "ui_Form2.h"

Form2::Form2(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Form2>())
{
    // The font before the controls, which inherit it as they are built.
    looks::setUpWindow(this);
    m_ui->setupUi(this);
    // A fixed-size window has nothing to maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    m_ui->Image1->setPixmap(QPixmap(pictures::Banner));
    m_ui->Image2->setPixmap(QPixmap(pictures::Logo));
    m_ui->Image4->setPicture(QPixmap(pictures::Back));
    // The logo and the banner share three columns of pixels. The logo lies on
    // top, so it shows whole; the banner loses only a strip of its plain
    // yellow ground there.
    m_ui->Image2->raise();

    // The page carries its own font rather than the window's (see
    // helpPage::font). It is given the edition the program last showed, or
    // the desktop's language's; the other edition is not read until its link
    // is followed.
    showEdition(helpPage::chosenEdition());
    connect(m_ui->helpText, &QTextBrowser::anchorClicked, this, &Form2::followLink);
    // Qt lays a long page out in steps and sets the scroll range from an
    // estimate of its height in the meantime, so that Ctrl+End could stop
    // short of the foot. Laid out whole at its first change of size, the
    // page has its true height at once.
    QAbstractTextDocumentLayout *layout = m_ui->helpText->document()->documentLayout();
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [layout] { layout->documentSize(); });

    shell::bindEventProcedure(m_ui->Image4, &PictureButton::clicked, this, &Form2::Image4_Click);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    shell::bindEventProcedure(escape, &QShortcut::activated, this, &Form2::Image4_Click);
}

Form2::~Form2() = default;

void Form2::Image4_Click()
{
    // The help window is named through its slot, like every other reference
    // to it.
    Form2 *help = project::HelpWindow.existing();
    if (!help)
        return;
    // Qt ends the application when the last visible window is closed, not
    // when one is hidden. With the main window already closed, hiding the
    // help window would leave the application running with no window on
    // screen; Back then closes it, and the application ends.
    if (project::MainWindow.isVisible())
        help->hide();
    else
        help->close();
}

void Form2::showEdition(helpPage::Edition edition)
{
    m_edition = edition;
    QTextBrowser *page = m_ui->helpText;
    page->setFont(helpPage::font(edition));
    page->setLocale(helpPage::locale(edition));
    // Right to left, the scroll bar moves to the left side too.
    page->setLayoutDirection(helpPage::direction(edition));
    page->setHtml(helpPage::html(edition));
    // Screen readers name the page by its title, in its own language.
    page->setAccessibleName(page->documentTitle());
    page->moveCursor(QTextCursor::Start);
}

void Form2::showSection(const QString &anchor)
{
    QUrl link;
    link.setFragment(anchor);
    followLink(link);
}

void Form2::followLink(const QUrl &link)
{
    if (const std::optional<helpPage::Edition> edition = helpPage::linkedEdition(link)) {
        helpPage::choose(*edition);
        showEdition(*edition);
        return;
    }
    if (!link.hasFragment() || !link.path().isEmpty() || !link.scheme().isEmpty())
        return;
    // A place on the page: the view goes there, and the paragraph there is
    // selected, which shows the reader where they landed and is where
    // the next Tab goes on from (Tab starts from the top when nothing is
    // selected).
    QTextBrowser *page = m_ui->helpText;
    const QString name = link.fragment();
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().anchorNames().contains(name))
                continue;
            QTextCursor cursor(page->document());
            cursor.setPosition(it.fragment().position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            page->setTextCursor(cursor);
            page->scrollToAnchor(name);
            return;
        }
    }
}

void Form2::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Unloaded: the next Help builds the window afresh from its layout. The
    // slot lets go of it now and deletes it once this handler has returned;
    // a help window made apart from the slot only closes.
    if (project::HelpWindow.existing() == this)
        project::HelpWindow.unload();
}
