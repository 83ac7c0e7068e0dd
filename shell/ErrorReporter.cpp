#include "shell/ErrorReporter.h"

#include <utility>

#include <QMessageBox>
#include <QWidget>

#include "runtime/ShortText.h"

namespace shell {

namespace {

ErrorReporter &installedReporter()
{
    static ErrorReporter reporter = showErrorBox;
    return reporter;
}

} // namespace

QString errorText(const ErrorReport &report)
{
    return QStringLiteral("Run-time error '%1':\n\n%2").arg(report.number).arg(report.description);
}

QString inputLine(const ErrorReport &report)
{
    if (report.input.isEmpty())
        return {};
    if (report.text.isEmpty())
        return QStringLiteral("%1: the box is empty.").arg(report.input);
    // The typed text is isolated from the sentence around it, so that a
    // right-to-left mark or override in it cannot turn the sentence around.
    return QStringLiteral("%1: \u201c\u2068%2\u2069\u201d was not accepted.")
        .arg(report.input, runtime::shortened(report.text));
}

std::unique_ptr<QMessageBox> makeErrorBox(QWidget *window, const ErrorReport &report)
{
    QString text = errorText(report);
    const QString line = inputLine(report);
    if (!line.isEmpty())
        text += QStringLiteral("\n\n") + line;
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Corvane"), text,
                                             QMessageBox::Ok, window);
    // The refused text is the user's own typing: shown as typed, never read
    // as markup. (The informative text of a QMessageBox guesses its format,
    // so everything goes into the plain main text.)
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

void showErrorBox(QWidget *window, const ErrorReport &report)
{
    makeErrorBox(window, report)->exec();
}

ErrorReporter setErrorReporter(ErrorReporter reporter)
{
    if (!reporter)
        reporter = showErrorBox;
    return std::exchange(installedReporter(), std::move(reporter));
}

void reportError(QWidget *window, const ErrorReport &report)
{
    // A copy, so that a reporter may replace itself while it runs.
    const ErrorReporter reporter = installedReporter();
    reporter(window, report);
}

} // namespace shell
