#include <initializer_list>
#include <memory>
#include <optional>

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/Startup.h"
#include "batch/Job.h"
#include "shell/ErrorReporter.h"
#include "tests/OffscreenNotices.h"
#include "tests/Samples.h"
#include "tests/ScopedErrorReporter.h"
#include "ui/Form1.h"

// corvane-batch gives, for a row's five texts, what the main window shows
// for the same texts: the five result texts to the last character, and the
// error the window reports, in the error column.

namespace {

using samples::InputBoxes;
using samples::ResultBoxes;

// The CSV header names of Text1 to Text5.
const QStringList ColumnNames = samples::strings({"T", "pH", "TDS", "Ca.H", "Alk"});

struct Shown
{
    QStringList results;
    // Empty when the window reported no error.
    QString error;
};

// A CSV field that holds any text: quoted, its quotes doubled.
QByteArray quoted(const QString &text)
{
    QByteArray field = text.toUtf8();
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

// The window: the texts put into the boxes as a paste would leave them,
// Calculation clicked, the result boxes read. An error is written as the
// batch writes it, from what the window's error box says: its number and
// description, the box it names and the text that box holds.
Shown window(const QStringList &inputs)
{
    std::optional<shell::ErrorReport> reported;
    auto form = std::make_unique<Form1>();
    form->show();
    for (qsizetype i = 0; i < InputBoxes.size(); ++i)
        form->findChild<QLineEdit *>(InputBoxes[i])->setText(inputs[i]);
    {
        const ScopedErrorReporter recording(
            [&reported](QWidget *, const shell::ErrorReport &report) { reported = report; });
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
    }

    Shown shown;
    for (const QString &name : ResultBoxes)
        shown.results << form->findChild<QLineEdit *>(name)->text();
    if (reported) {
        shown.error = QStringLiteral("Run-time error %1: %2")
                          .arg(reported->number)
                          .arg(reported->description);
        for (qsizetype i = 0; i < InputBoxes.size(); ++i) {
            QLineEdit *box = form->findChild<QLineEdit *>(InputBoxes[i]);
            if (box->accessibleName() == reported->input) {
                QString text = reported->text;
                if (text.size() > 60)
                    text = text.left(59) + QChar(0x2026);
                shown.error += QStringLiteral(" (%1: \"%2\")").arg(ColumnNames[i], text);
            }
        }
    }
    return shown;
}

// corvane-batch over a table of one row with the five texts.
Shown batchRow(const QStringList &inputs)
{
    QByteArray row;
    for (const QString &text : inputs)
        row += (row.isEmpty() ? "" : ",") + quoted(text);
    QByteArray csv = ColumnNames.join(u',').toUtf8() + '\n' + row + '\n';
    QBuffer in(&csv);
    in.open(QIODevice::ReadOnly);
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    batch::runJob(in, out, batch::Options());

    // What follows the row as it came: ",pHs,pHeq,Ryznar,Langelier,Puckorius,error".
    Shown shown;
    const qsizetype start = written.indexOf('\n' + row);
    if (start < 0)
        return shown;
    QByteArray rest = written.mid(start + 1 + row.size());
    rest.chop(1); // the line end
    const QList<QByteArray> cells = rest.split(',');
    if (cells.size() < 7)
        return shown;
    for (int i = 1; i <= 5; ++i)
        shown.results << QString::fromUtf8(cells[i]);
    QByteArray error = cells.mid(6).join(',');
    if (error.startsWith('"')) {
        error = error.mid(1, error.size() - 2);
        error.replace("\"\"", "\"");
    }
    shown.error = QString::fromUtf8(error);
    return shown;
}

} // namespace

class BatchWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsWindow_data();
    void sameAsWindow();
};

void BatchWindowTest::initTestCase()
{
    startup::setUp();
    offscreenNotices::quiet();
}

void BatchWindowTest::cleanupTestCase()
{
    offscreenNotices::restore();
}

void BatchWindowTest::sameAsWindow_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("computed");
    // What the batch adds to the window's words, if anything.
    QTest::addColumn<QString>("hint");

    // Temperature, pH, TDS, hardness, alkalinity.
    auto row = [](const char *name, std::initializer_list<const char *> texts, bool computed,
                  const char *hint = "") {
        QTest::newRow(name) << samples::strings(texts) << computed << QString::fromUtf8(hint);
    };
    row("worked example", {"25", "7.5", "500", "200", "150"}, true);
    row("cold soft water", {"5", "6.8", "80", "30", "20"}, true);
    row("hot hard water", {"80", "8.2", "2500", "900", "400"}, true);
    row("exponents, signs and points", {" 2.5e1 ", "+7.5", "5E2", "200.", ".15e3"}, true);
    row("tabs and no-break spaces around",
        {"\t25\t",
         "\xc2\xa0"
         "7.5\xc2\xa0",
         "500", "200", "150"},
        true);
    row("leading zeros and long fractions",
        {"0025", "7.50000000000000000000001", "500.000", "199.99999999999999999", "150"}, true);
    row("results with exponents", {"25", "7.5", "1e300", "1e-300", "1e-300"}, true);
    row("just above absolute zero", {"-272.9", "7", "100", "100", "100"}, true);
    row("negative results", {"90", "14", "5000", "5000", "5000"}, true);
    row("pH empty", {"25", "", "500", "200", "150"}, false);
    row("pH not a number", {"25", "neutral", "500", "200", "150"}, false);
    row("everything empty", {"", "", "", "", ""}, false);
    row("TDS zero", {"25", "7.5", "0", "200", "150"}, false);
    row("TDS negative", {"25", "7.5", "-500", "200", "150"}, false);
    row("temperature absolute zero", {"-273", "7.5", "500", "200", "150"}, false);
    row("hardness not a number", {"25", "7.5", "500", "abc", "150"}, false);
    row("alkalinity zero", {"25", "7.5", "500", "200", "0"}, false);
    row("decimal comma", {"25", "7,5", "500", "200", "150"}, false,
        "; a decimal comma needs --decimal-comma");
    row("group separator", {"25", "7.5", "1,500.5", "200", "150"}, false,
        "; its comma groups thousands, which is never read: write the number without it");
    row("group separator or decimal comma", {"25", "7.5", "1,500", "200", "150"}, false,
        "; its comma may group thousands, which is never read, or mark decimals, which only "
        "--decimal-comma reads");
    row("fullwidth digits", {"\xef\xbc\x92\xef\xbc\x95", "7.5", "500", "200", "150"}, false);
    row("infinity and hex", {"25", "7.5", "inf", "0x1A", "150"}, false);
    row("beyond a double", {"25", "7.5", "500", "1e400", "150"}, false);
    row("quote and separator in a text", {"25", "7\"5", "500", "200, about", "150"}, false);
    row("line break in a text", {"25", "7.5\n", "500", "200", "150"}, true);
    row("long text",
        {"25", "7.5", "500", "200",
         "150 mg/L as calcium carbonate, measured by titration to pH 4.5 "
         "with sulphuric acid"},
        false);
}

void BatchWindowTest::sameAsWindow()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, computed);
    QFETCH(QString, hint);

    const Shown shown = window(inputs);
    QCOMPARE(shown.error.isEmpty(), computed);
    const Shown written = batchRow(inputs);
    QCOMPARE(written.results, shown.results);
    QCOMPARE(written.error, shown.error + hint);
}

QTEST_MAIN(BatchWindowTest)
#include "tst_batch_window.moc"
