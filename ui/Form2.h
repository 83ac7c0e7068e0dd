#pragma once

#include <memory>

#include <QWidget>

#include "ui/HelpPage.h"

class QUrl;

namespace Ui {
class Form2;
}

// The help window: the help page under the logo and the banner, with a Back
// picture that puts the window away.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);
    ~Form2() override;

    // Event procedures, run through shell::runEventProcedure.
    // The click of Image4, Back, and the Escape key: hides the help window,
    // which stays loaded for the next Help; closes it when the main window
    // is closed already, so that the application ends.
    void Image4_Click();

    // Shows the page in `edition`, from its top.
    void showEdition(helpPage::Edition edition);
    helpPage::Edition edition() const { return m_edition; }

    // Goes to the place on the page named `anchor` ("dosing"), as a link to
    // it would.
    void showSection(const QString &anchor);

protected:
    // The close box unloads the help window.
    void closeEvent(QCloseEvent *event) override;

private:
    // A link on the page: the other edition, or a place further down it.
    void followLink(const QUrl &link);

    std::unique_ptr<Ui::Form2> m_ui;
    helpPage::Edition m_edition = helpPage::Edition::English;
};
