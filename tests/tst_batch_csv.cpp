/*
 * Runs batch::runJob over in-memory buffers and checks the bytes it writes, its exit status and
 * its messages for CSV inputs. The inputs cover line ends, encodings, quoting, record limits,
 * separators, decimal marks, column choice, header lines, row shapes, refused values, units,
 * headings and sections. Most test functions fill a data table through addTableColumns() and
 * replay each row through checkTable(), which repeats run() over several batch sizes and thread
 * counts so that no result may depend on how the input is cut. Expected results come from
 * resultsFor(), which drives IndexCalculator over a MemoryFieldStore as the window does, and from
 * classicFormulas(), which recomputes the five classic indices by hand; nearlyEqual() compares the
 * two with a relative tolerance. Separate tests use random headings from a fixed seed, the
 * reference document's headings table, the Standard Methods columns, resource files and direct
 * calls to batch::detectSeparator().
 */
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "batch/Csv.h"
#include "batch/Headings.h"
#include "batch/Job.h"
#include "calc/Boxes.h"
#include "calc/IndexCalculator.h"
#include "runtime/RunTimeError.h"
#include "tests/MemoryFieldStore.h"
#include "tests/Samples.h"

// corvane-batch's reading and writing of CSV, from the input's bytes to the
// output's bytes and the messages on standard error.

namespace {

using Options = batch::Options;

// What one job leaves behind: the bytes written, each message handed to the report callback in
// arrival order, and the exit status. In these tables the status is 0 when every row computed, 1
// when some row failed, and 2 when the run was refused or stopped. The -1 start value is
// overwritten by run() once runJob returns.
struct Run
{
    QByteArray output;
    QByteArrayList messages;
    int status = -1;
};

// Options with --columns set to the given texts, kept in order: each is a column number counted
// from 1, such as "2", or a header text. Every other option keeps its default.
Options withColumns(std::initializer_list<const char *> columns)
{
    Options options;
    options.columns.assign(columns.begin(), columns.end());
    return options;
}

// `input` is taken by value because QBuffer needs a non-const QByteArray to read from. `job` is a
// copy, so setting batchBytes and threads here leaves the caller's Options unchanged for its next
// call. The 32 KiB default reads most inputs here in one piece, which makes a call with defaults
// the reference run that smaller batches are compared against.
Run run(QByteArray input, Options job, std::size_t batchBytes = 32 * 1024, int threads = 1)
{
    job.batchBytes = batchBytes;
    job.threads = threads;

    Run result;
    batch::JobReports reports;
    // Messages are appended as they arrive, so the list keeps runJob's order, which checkTable()
    // compares exactly.
    reports.message = [&result](const std::string &message) {
        result.messages << QByteArray::fromStdString(message);
    };
    // Both buffers must be open before runJob reads or writes them; the output buffer writes
    // straight into result.output, so the bytes are in place once runJob returns.
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out(&result.output);
    out.open(QIODevice::WriteOnly);
    // Only the status is taken from the returned report; the messages already came through the
    // callback above.
    result.status = batch::runJob(in, out, job, reports).status;
    return result;
}

// The worked example's five inputs, and the five results the window shows
// for them, with a separator.
QByteArray worked(char separator)
{
    // QLatin1Char turns the separator byte into a character for QStringList::join, and toUtf8 lets
    // the result be joined with the byte-array literals below, for example worked(';') for the
    // semicolon tables.
    return samples::WorkedExample.join(QLatin1Char(separator)).toUtf8();
}

QByteArray results(char separator)
{
    // Built the same way as worked(), so results(';') or results('\t') gives the five shown
    // results in the separator of the table at hand.
    return samples::WorkedExampleShown.join(QLatin1Char(separator)).toUtf8();
}

// The five results the window's calculation gives for five texts, with
// commas.
QByteArray resultsFor(const QStringList &texts)
{
    // A fresh store per call, so no text from an earlier call leaks in. texts[i] goes into
    // samples::InputBoxes[i], so the list must follow the input boxes' order and hold no more
    // entries than there are boxes.
    MemoryFieldStore store;
    for (qsizetype i = 0; i < texts.size(); ++i)
        store.setText(samples::InputBoxes[i], texts[i]);
    // The calculation reads the boxes and writes its results into the same store, as it would in
    // the window, so the batch output can be checked against the window's own texts.
    IndexCalculator::run(store);
    QStringList shown;
    // Results are read in samples::ResultBoxes order, which units() relies on matching the
    // output's pHs, pHeq, Ryznar, Langelier, Puckorius column order.
    for (const QString &box : samples::ResultBoxes)
        shown << store.text(box);
    return shown.join(u',').toUtf8();
}

// The five classic results worked apart from the program, from their
// published formulas: the saturation pH 9.3 + A + B - C - D with
// A = (log TDS - 1)/10, B = -13.12 log(T + 273) + 34.55, C = log Ca - 0.4 and
// D = log Alk; pHeq = 1.465 log Alk + 4.54; Ryznar 2 pHs - pH, Langelier
// pH - pHs and Puckorius 2 pHs - pHeq. The values are in the window's units.
QList<double> classicFormulas(const QList<double> &values)
{
    // The values are taken in the order T, pH, TDS, calcium hardness, alkalinity, and the caller
    // must give at least five. For 25, 7.5, 500, 200, 150: A ≈ 0.1699, B ≈ 2.0883, C ≈ 1.9010 and
    // D ≈ 2.1761, so pHs ≈ 7.481.
    const double t = values[0], pH = values[1], tds = values[2], ca = values[3], alk = values[4];
    const double pHs = 9.3 + (std::log10(tds) - 1) / 10 + (-13.12 * std::log10(t + 273) + 34.55)
                       - (std::log10(ca) - 0.4) - std::log10(alk);
    // For an alkalinity of 150: 1.465 × 2.1761 + 4.54 ≈ 7.728. Neither pHs nor pHeq uses the pH,
    // which is why rows with a refused pH still show these two results.
    const double pHeq = 1.465 * std::log10(alk) + 4.54;
    // Returned in the output's column order. With the numbers above: Ryznar ≈ 2 × 7.481 − 7.5 =
    // 7.462, Langelier ≈ 0.019 and Puckorius ≈ 2 × 7.481 − 7.728 = 7.234.
    return {pHs, pHeq, 2 * pHs - pH, pH - pHs, 2 * pHs - pHeq};
}

// The five results of the first row of a run's output, after `skip` fields.
QList<double> outputResults(const QByteArray &output, qsizetype skip)
{
    const QByteArray row = output.split('\n').value(1);
    // A tab wins whenever one is present; otherwise the more frequent of semicolon and comma, with
    // a tie going to the comma. Counting ignores quoting, so a quoted separator inside a field
    // would shift the fields; the rows checked this way hold none.
    const char separator = row.contains('\t') ? '\t' : row.count(';') > row.count(',') ? ';' : ',';
    QList<double> results;
    for (const QByteArray &field : row.split(separator).mid(skip, 5))
        results << field.toDouble();
    return results;
}

// Each element must agree with its counterpart; lists of different lengths never match, so a row
// cut short fails here instead of passing on a shorter prefix.
bool nearlyEqual(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The tolerance is relative, 1e-9 of the expected value, with a floor of 1e-9 absolute for
        // values below 1: for b = 7.481 the limit is about 7.5e-9, and for b = 0.019 it is 1e-9.
        // Writing the test as a negated <= makes a NaN on either side fail.
        if (!(std::abs(a[i] - b[i]) <= 1e-9 * std::max(1.0, std::abs(b[i]))))
            return false;
    }
    return true;
}

// A header of the five default names with no unit, so every column is read in the calculation's
// own unit and runs with it also print the no-unit notice that withoutUnitNotice() removes.
const QByteArray Header = "T,pH,TDS,Ca.H,Alk";
// The header as written back: the input headings unchanged, then the five classic results and the
// error column, always in that order.
const QByteArray HeaderOut = "T,pH,TDS,Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error";
const QByteArray Row = worked(',');
const QByteArray Results = results(',');
// A fully computed LF row as written: the input row, its five results and an empty error field.
// Tables with CRLF or CR line ends build their rows by hand instead.
const QByteArray Computed = Row + ',' + Results + ",\n";
// The closing message of a table with two data rows, one of which failed; OneFailed below is the
// one-row form.
const QByteArray Failed = "1 of 2 rows failed; the error column tells why";
// The prefix of the notice that lists the columns read without a unit; the tables leave that
// notice out of their expected messages and headings() checks it on its own.
const QByteArray Unitless = "no unit in the header, so read in the calculation's unit: ";

// The messages but the one that names the columns read without a unit,
// which headings() checks.
QByteArrayList withoutUnitNotice(QByteArrayList messages)
{
    // Also where a section's header names them: "line 3: no unit in …".
    messages.removeIf([](const QByteArray &message) {
        // A notice raised by a later section's header starts with "line N: ", so it is matched
        // after that prefix as well as at the very start. Every other message is kept, in order.
        return message.startsWith(Unitless)
               || (message.startsWith("line ") && message.contains(": " + Unitless));
    });
    return messages;
}
// The closing message when the only data row of a table fails.
const QByteArray OneFailed = "1 of 1 rows failed; the error column tells why";
// A leading text column lets rows carry a label before the five inputs, so a fault can be placed
// in a field that is no input, and the row's line in the output is easy to tell apart.
const QByteArray SampleHeader = "Sample," + Header;
const QByteArray SampleHeaderOut = "Sample," + HeaderOut;

// `count` empty fields, each after its separator: the fields a short row
// lacks, or results not computed.
QByteArray emptyFields(qsizetype count, char separator = ',')
{
    // One separator per missing field: emptyFields(3) is ",,,". Appended after a row's last field
    // it adds three empty fields, which is how the expected rows pad short rows and leave results
    // out.
    return QByteArray(count, separator);
}

// The classic results: pHs, pHeq, Ryznar, Langelier and Puckorius, written
// after the row's own fields and before the error column.
constexpr qsizetype ClassicResults = 5;
// A row without them: their five columns left empty.
const QByteArray NoResults = emptyFields(ClassicResults);

} // namespace

// Lets Options travel through QTest data tables: addColumn<Options> and QFETCH need the type known
// to Qt's meta-type system, and the macro must stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Options)

namespace {

// The columns of the tables of whole runs: the input's bytes and the options,
// then the output's bytes, the exit status and the messages on standard error.
void addTableColumns()
{
    // The column names must match the QFETCH names in checkTable(), which looks them up by name in
    // the current data row.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("messages");
}

// A row of such a table, run in every batching, on one thread and three.
void checkTable()
{
    // checkTable() only works inside a test function whose _data function called
    // addTableColumns(); otherwise QFETCH finds no such column.
    QFETCH(QByteArray, input);
    QFETCH(Options, options);
    QFETCH(QByteArray, output);
    QFETCH(int, status);
    QFETCH(QByteArrayList, messages);

    // Read whole and in pieces down to a byte at a time, on one thread and
    // three: where a record ends never depends on how much of the input has
    // been read.
    for (const std::size_t batchBytes : {1, 7, 64, 32768}) {
        // The batch sizes are 1, 7, 64 and 32768 bytes, each on one thread and on three, so eight
        // runs per row. A batch of 1 makes every record and every multi-byte character cross a
        // read, and 32768 reads the small inputs whole.
        for (const int threads : {1, 3}) {
            // Each run starts from the same input bytes and options; run() copies both, so no run
            // can affect the next.
            const Run result = run(input, options, batchBytes, threads);
            // Output, status and messages are compared exactly, so a change in a single byte or a
            // message's wording under any one batching fails the row.
            QCOMPARE(result.output, output);
            QCOMPARE(result.status, status);
            // The no-unit notice is removed first, as the expected lists leave it out; any other
            // message added, lost or reordered still fails.
            QCOMPARE(withoutUnitNotice(result.messages), messages);
        }
    }
}

} // namespace

// QTest runs each private slot as a test; a slot named X_data fills the table for slot X, which
// then runs once per row, while slots without a _data companion run once.
class BatchCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void quoting_data();
    void quoting();
    void longRecords_data();
    void longRecords();
    void separators_data();
    void separators();
    void decimalMarks_data();
    void decimalMarks();
    void columns_data();
    void columns();
    void headerLine_data();
    void headerLine();
    void rowShapes_data();
    void rowShapes();
    void refusedValues_data();
    void refusedValues();
    void sections_data();
    void sections();
    void units_data();
    void units();
    void headings_data();
    void headings();
    void randomHeadings();
    void referenceListsTheTable();
    void standardMethods_data();
    void standardMethods();
    void defaultOutputUnchanged();
    void sameWhateverTheBatchesAndThreads();
    void separatorDetection_data();
    void separatorDetection();
};

// Line ends of every kind, kept as they came; blank lines, a header alone,
// an empty input and a Ctrl-Z at the end.
void BatchCsvTest::lineEnds_data()
{
    addTableColumns();
    const Options plain;
    // A plain LF table: every row computed, status 0, no message.
    QTest::newRow("LF") << Header + '\n' + Row + '\n'
                        << plain << HeaderOut + '\n' + Computed << 0 << QByteArrayList();
    // The written line end follows the input's, so a CRLF table gets CRLF after the extended
    // header and after each computed row.
    QTest::newRow("CRLF, kept in the output")
        << Header + "\r\n" + Row + "\r\n"
        << plain << HeaderOut + "\r\n" + Row + ',' + Results + ",\r\n"
        << 0 << QByteArrayList();
    // A last row without a line end is still read, and is written ended by the LF that the header
    // used.
    QTest::newRow("no line end at the end")
        << Header + '\n' + Row << plain << HeaderOut + '\n' + Computed << 0 << QByteArrayList();
    // A header with no rows writes only the extended header, with status 0 and no "rows failed"
    // message.
    QTest::newRow("header only") << Header + '\n'
                                 << plain << HeaderOut + '\n'
                                 << 0 << QByteArrayList();
    // An empty first line, an empty line, a line of spaces, a line of only separators and a line
    // of a tab before CRLF are all skipped, not written as rows: the output holds just the two
    // computed rows. The empty line before the header does not stop the header from being found.
    QTest::newRow("blank lines skipped")
        << "\n" + Header + "\n\n  \n,,,,\n" + Row + "\n\t\r\n" + Row << plain
        << HeaderOut + '\n' + Computed + Computed << 0 << QByteArrayList();
    // A Ctrl-Z after the last line end is taken as the end of the input and is not written.
    QTest::newRow("Ctrl-Z at the end, after the last line end")
        << Header + '\n' + Row + "\n\x1A" << plain << HeaderOut + '\n' + Computed << 0
        << QByteArrayList();
    // A Ctrl-Z right after the last field ends the input without becoming part of that field; the
    // row is then written with the CRLF the earlier lines used.
    QTest::newRow("Ctrl-Z at the end of the last row")
        << Header + "\r\n" + Row + "\x1A" << plain
        << HeaderOut + "\r\n" + Row + ',' + Results + ",\r\n"
        << 0 << QByteArrayList();
    // An input with no bytes is refused with status 2 and no output, because there is no header to
    // read.
    QTest::newRow("empty input") << QByteArray() << plain << QByteArray() << 2
                                 << QByteArrayList{
                                        QByteArray("the input is empty: there is no header line")};
    // A lone CR is a line end of its own, and the output keeps it for the header and for both
    // rows.
    QTest::newRow("lone CR line ends, kept in the output")
        << Header + '\r' + Row + '\r' + Row + '\r' << plain
        << HeaderOut + '\r' + Row + ',' + Results + ",\r" + Row + ',' + Results + ",\r" << 0
        << QByteArrayList();
    // A lone CR ends S1 and S2 instead of merging them with the next row. The expected output ends
    // every row with LF, the line end that ended the header, whatever ended the row in the input.
    QTest::newRow("CR, LF and CRLF mixed, no rows merged")
        << SampleHeader + "\nS1," + Row + "\rS2," + Row + "\r\nS3," + Row << plain
        << SampleHeaderOut + "\nS1," + Computed + "S2," + Computed + "S3," + Computed << 0
        << QByteArrayList();
}

void BatchCsvTest::lineEnds()
{
    checkTable();
}

// UTF-8 with or without its byte-order mark, Windows-1252 when asked for;
// UTF-16 and other bytes that are no CSV text are refused, and where.
void BatchCsvTest::encodings_data()
{
    addTableColumns();
    const Options plain;
    // A byte-order mark at the very start is read as the mark and written back at the start of the
    // output.
    QTest::newRow("byte-order mark, kept in the output")
        << "\xEF\xBB\xBF" + Header + '\n' + Row + '\n'
        << plain << "\xEF\xBB\xBF" + HeaderOut + '\n' + Computed << 0 << QByteArrayList();
    // After a blank line the same bytes are no mark but part of the first heading, so that heading
    // is written quoted with them inside; since it is no input heading, the run still computes.
    QTest::newRow("byte-order mark after a blank line, quoted in the output")
        << "\n\xEF\xBB\xBF" + SampleHeader + "\nS1," + Row + '\n'
        << plain << "\"\xEF\xBB\xBFSample\"," + HeaderOut + "\nS1," + Computed << 0
        << QByteArrayList();
    // Excel's "Unicode Text": UTF-16 with its mark, read and written as
    // UTF-8 with a mark, in both byte orders, a character beyond the first
    // plane (two units, which the pieces read may cut apart) included.
    auto utf16 = [](const QByteArray &utf8, bool bigEndian) {
        // The mark comes first, in the chosen byte order, so the reader knows the input is UTF-16.
        QByteArray bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        // Iterating a QString walks UTF-16 code units, so a character beyond the first plane
        // yields two QChars and four bytes, which small batches can cut apart.
        for (const QChar c : QString::fromUtf8(utf8)) {
            const char high = static_cast<char>(c.unicode() >> 8);
            const char low = static_cast<char>(c.unicode() & 0xFF);
            // Each unit is written high byte first for big-endian and low byte first for
            // little-endian.
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    // A notice that is expected whenever a UTF-16 mark is found; the output is then always UTF-8
    // with a mark.
    const QByteArray readAsUtf16 = "the input is read as UTF-16, and the output written as UTF-8 "
                                   "with a byte-order mark";
    // A tab-separated table with CRLF line ends, a Fahrenheit temperature heading (77 is read as
    // (77 − 32) × 5/9 = 25, so the results are the worked example's) and non-ASCII text in the
    // site name.
    const QByteArray unicodeText
        = "Site\tT (\xC2\xB0"
          "F)\tpH\tTDS\tCa.H\tAlk\r\nK\xC3\xB6ln \xF0\x9F\x92\xA7\t77\t7.5\t500\t200\t150\r\n";
    // The expected UTF-8 output: the mark, the tab kept as the separator, the CRLF line ends kept,
    // and the worked results tab-separated before an empty error field.
    const QByteArray unicodeTextOut
        = "\xEF\xBB\xBFSite\tT (\xC2\xB0"
          "F)\tpH\tTDS\tCa.H\tAlk\tpHs\tpHeq\tRyznar\tLangelier\tPuckorius\terror\r\nK\xC3\xB6ln "
          "\xF0\x9F\x92\xA7\t77\t7.5\t500\t200\t150\t"
          + results('\t') + "\t\r\n";
    const QByteArray fahrenheit = "\"T (\xC2\xB0"
                                  "F)\" is read in \xC2\xB0"
                                  "F and converted to \xC2\xB0"
                                  "C as (F \xE2\x88\x92 32) \xC3\x97 5/9";
    // Little-endian and big-endian input give byte-for-byte the same output and messages.
    QTest::newRow("UTF-16, little-endian") << utf16(unicodeText, false) << plain << unicodeTextOut
                                           << 0 << QByteArrayList{readAsUtf16, fahrenheit};
    QTest::newRow("UTF-16, big-endian") << utf16(unicodeText, true) << plain << unicodeTextOut << 0
                                        << QByteArrayList{readAsUtf16, fahrenheit};
    QTest::newRow("UTF-16, a half character and a lone byte: no number")
        << utf16(Header + '\n', false)
               + QByteArray("2\0\x00\xD8"
                            "5\0",
                            6)
               + utf16(Row.mid(2) + '\n', false).mid(2) + '7'
        << plain
        << "\xEF\xBB\xBF" + HeaderOut
               + "\n2\xEF\xBF\xBD"
                 "5"
               + Row.mid(2) + NoResults
               + ",\"Run-time error 13: Type mismatch (T: \"\"2\xEF\xBF\xBD"
                 "5\"\")\"\n\xEF\xBF\xBD"
               + emptyFields(4) + NoResults
               + ",CSV error on line 3: 1 field where the header has 5\n"
        << 1
        << QByteArrayList{readAsUtf16, "CSV error on line 3: 1 field where the header has 5",
                          "2 of 2 rows failed; the error column tells why"};
    // UTF-16 without a mark is recognised and refused before any output, with advice on how to
    // save the file.
    QTest::newRow("UTF-16 without a byte-order mark refused")
        << QByteArray("T\0,\0p\0H\0\n\0", 10) << plain << QByteArray() << 2
        << QByteArrayList{QByteArray("the input is UTF-16 text without a byte-order mark; save "
                                     "it as UTF-8 (\"CSV UTF-8\")")};
    // NUL bytes in the header are refused with status 2. The message is given whole, as one text,
    // even though it contains the NUL's surroundings.
    QTest::newRow("NUL byte in the header refused, and told whole")
        << QByteArray("Sample\0x,", 9) + Header + '\n'
        << plain << QByteArray() << 2
        << QByteArrayList{QByteArray("line 1: the header holds NUL bytes, which no CSV text "
                                     "has: the input is not a CSV file (a spreadsheet's own "
                                     "file, say)")};
    // Text that is not UTF-8: refused where it is met, unless it is read as
    // Windows-1252.
    auto notUtf8 = [](const char *line, const char *asWindows) {
        // Builds the refusal for a line that is not UTF-8. `asWindows` is the same line as
        // Windows-1252 would read it, written in UTF-8, so the user can see whether that reading
        // is the one meant.
        return QByteArray("line ") + line + ": the input is not UTF-8 text (\"" + asWindows
               + "\" if it is Windows-1252, as Excel's \"CSV (Comma delimited)\" writes it): "
                 "give --encoding windows-1252 to read it so, or save it as \"CSV UTF-8\"";
    };
    QTest::newRow("UTF-16 mark after a blank line, not UTF-8")
        << "\n\xFF\xFESample," + Header + "\nS1," + Row + '\n'
        << plain << QByteArray() << 2 << QByteArrayList{notUtf8("2", "\xC3\xBF\xC3\xBESample")};
    // Even with the columns chosen by number, a header that is not UTF-8 is refused before any row
    // is read.
    QTest::newRow("a header that is not UTF-8")
        << QByteArray("T,pH,Gel\xF6st,Ca.H,Alk\n25,7.5,500,200,150\n")
        << withColumns({"1", "2", "3", "4", "5"}) << QByteArray() << 2
        << QByteArrayList{notUtf8("1", "Gel\xC3\xB6st")};
    const QByteArray siteHeader = "Site,T,pH,TDS,Ca.H,Alk";
    const QByteArray siteHeaderOut = siteHeader + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\n";
    QTest::newRow("a row that is not UTF-8: the rows above it written, none below")
        << siteHeader + "\nBonn," + Row
               + "\n\"K\xF6ln\nS\xFC"
                 "d\","
               + Row + "\nWien," + Row + '\n'
        << plain << siteHeaderOut + "Bonn," + Computed << 2
        << QByteArrayList{notUtf8("3", "K\xC3\xB6ln\nS\xC3\xBC"
                                       "d")};
    Options windows;
    windows.encoding = batch::Encoding::Windows1252;
    const QByteArray readAsWindows = "the input is read as Windows-1252, and the output written as "
                                     "UTF-8 with a byte-order mark";
    // Windows-1252 is read on request and written as UTF-8 with a mark. Each of the high bytes in
    // the site name gets its own UTF-8 form in the expected output, and none of them is refused.
    // The Fahrenheit heading is converted as before.
    QTest::newRow("Windows-1252 read, written as UTF-8 with a byte-order mark")
        << QByteArray("Site,T (\xB0"
                      "F),pH,TDS,Ca.H,Alk\nK\xF6ln \x80\x81\x9F\xA0\xFF,77,7.5,500,200,150\n")
        << windows
        << "\xEF\xBB\xBFSite,T (\xC2\xB0"
           "F),pH,TDS,Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
           "K\xC3\xB6ln \xE2\x82\xAC\xC2\x81\xC5\xB8\xC2\xA0\xC3\xBF,77,7.5,500,200,150,"
               + Results + ",\n"
        << 0
        << QByteArrayList{readAsWindows, "\"T (\xC2\xB0"
                                         "F)\" is read in \xC2\xB0"
                                         "F and converted to \xC2\xB0"
                                         "C as (F \xE2\x88\x92 32) \xC3\x97 5/9"};
    // Asking for Windows-1252 while the input starts with a UTF-8 mark is a contradiction, refused
    // before any output.
    QTest::newRow("Windows-1252 asked for, a UTF-8 byte-order mark found")
        << "\xEF\xBB\xBF" + Header + '\n' + Row + '\n'
        << windows << QByteArray() << 2
        << QByteArrayList{"the input begins with a UTF-8 byte-order mark, so it is UTF-8 text: "
                          "read it without --encoding windows-1252"};
    // Likewise for a UTF-16 mark: the option is refused rather than the mark being read as two
    // Windows-1252 characters.
    QTest::newRow("Windows-1252 asked for, a UTF-16 byte-order mark found")
        << QByteArray("\xFF\xFET\0,\0", 6) << windows << QByteArray() << 2
        << QByteArrayList{"the input begins with a UTF-16 byte-order mark, so it is UTF-16 text: "
                          "read it without --encoding windows-1252"};
}

void BatchCsvTest::encodings()
{
    checkTable();
}

// Quoted fields: passed through, their line breaks counted, their faults
// said on the row.
void BatchCsvTest::quoting_data()
{
    addTableColumns();
    const Options plain;
    // Quoted fields and doubled quotes are written back exactly as read, quoting included; the
    // label field needs no value of its own.
    QTest::newRow("quotes and doubled quotes pass through")
        << SampleHeader + "\n\"S \"\"1\"\", east\"," + Row + '\n'
        << plain << SampleHeaderOut + "\n\"S \"\"1\"\", east\"," + Computed << 0
        << QByteArrayList();
    // A CRLF inside quotes belongs to the field and is kept as it is, even in a table whose lines
    // end with LF.
    QTest::newRow("line break in quotes")
        << SampleHeader + "\n\"two\r\nlines\"," + Row + '\n'
        << plain << SampleHeaderOut + "\n\"two\r\nlines\"," + Computed << 0 << QByteArrayList();
    // Quoted numbers are read as numbers, and are written back with their quotes.
    QTest::newRow("quoted numbers")
        << Header + "\n\"25\",\"7.5\",\"500\",\"200\",\"150\"\n"
        << plain << HeaderOut + "\n\"25\",\"7.5\",\"500\",\"200\",\"150\"," + Results + ",\n"
        << 0 << QByteArrayList();
    // The quoted field runs to the line end: one field where the header has
    // six.
    QTest::newRow("unclosed quote, cut at its line end")
        << SampleHeader + "\n\"S1," + Row + '\n' + "S2," + Row + '\n'
        << plain
        << SampleHeaderOut + "\n\"S1," + Row + '"' + emptyFields(5) + NoResults
               + ",CSV error on line 2: a quoted field is not closed; it was read to "
                 "the end of its line\nS2,"
               + Computed
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: a quoted field is not closed; it was "
                                     "read to the end of its line"),
                          Failed};
    // Text after a closing quote is kept as written, so the field is the raw text with its quotes.
    // Written back, it is quoted with each quote doubled. The row's fields all stay, but its
    // results are left empty and the error says why.
    QTest::newRow("text after a closing quote")
        << SampleHeader + "\n\"S1\"x," + Row + '\n'
        << plain
        << SampleHeaderOut + "\n\"\"\"S1\"\"x\"," + Row + NoResults
               + ",CSV error on line 2: text follows a closing quote; the field was read as "
                 "written\n"
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: text follows a closing quote; the "
                                     "field was read as written"),
                          QByteArray("1 of 1 rows failed; the error column tells why")};
    // A quote inside an unquoted field is an ordinary character; in the output the field is quoted
    // so that it reads back the same.
    QTest::newRow("bare quote in an unquoted field, quoted in the output")
        << SampleHeader + "\n5\" pipe," + Row + '\n'
        << plain << SampleHeaderOut + "\n\"5\"\" pipe\"," + Computed << 0 << QByteArrayList();
    QTest::newRow("line numbers count quoted line breaks and blank lines")
        << SampleHeader + "\n\"two\nlines\"," + Row + "\n\nS3,1,2\n"
        << plain
        << SampleHeaderOut + "\n\"two\nlines\"," + Computed + "S3,1,2" + emptyFields(3) + NoResults
               + ",CSV error on line 5: 3 fields where the header has 6\n"
        << 1
        << QByteArrayList{QByteArray("CSV error on line 5: 3 fields where the header has 6"),
                          Failed};
}

void BatchCsvTest::quoting()
{
    checkTable();
}

// Records longer than the limit: the fields past it left out, the rows
// after them read.
void BatchCsvTest::longRecords_data()
{
    // Each row here runs with a 64-byte limit on one record.
    addTableColumns();
    const Options plain;
    Options short64 = plain;
    short64.recordLimit = 64;
    // The 80-byte first field already crosses the limit, so all six fields are left out:
    // emptyFields(5) writes six empty fields. S2 after it is still read and computed.
    QTest::newRow("record too long, left out")
        << SampleHeader + '\n' + QByteArray(80, 'x') + ',' + Row + "\nS2," + Row + '\n'
        << short64
        << SampleHeaderOut + '\n' + emptyFields(5) + NoResults
               + ",CSV error on line 2: the record is longer than 64 bytes; its fields "
                 "from the 1st on were left out\nS2,"
               + Computed
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: the record is longer than 64 bytes; "
                                     "its fields from the 1st on were left out"),
                          Failed};
    // The error for a record whose third field crosses the limit: "S1,25," is six bytes, and the
    // 80 x's that follow pass 64.
    const QByteArray overLimit = "CSV error on line 2: the record is longer than 64 bytes; its "
                                 "fields from the 3rd on were left out";
    // The fields before the one that crosses the limit are kept (S1 and 25); the four after are
    // written empty.
    QTest::newRow("record too long, its first fields kept")
        << SampleHeader + "\nS1,25," + QByteArray(80, 'x') + ",500,200,150\nS2," + Row + '\n'
        << short64
        << SampleHeaderOut + "\nS1,25" + emptyFields(4) + NoResults + ',' + overLimit + "\nS2,"
               + Computed
        << 1 << QByteArrayList{overLimit, Failed};
    // A quote opened in the third field never closes; the reader still finds S2 and S3 below it
    // and computes them, so only one of three rows fails.
    QTest::newRow("quote open over the limit, the rows after it kept")
        << SampleHeader + "\nS1,25,\"" + QByteArray(80, 'x') + "\nS2," + Row + "\nS3," + Row + '\n'
        << short64
        << SampleHeaderOut + "\nS1,25" + emptyFields(4) + NoResults + ',' + overLimit + "\nS2,"
               + Computed + "S3," + Computed
        << 1
        << QByteArrayList{overLimit, QByteArray("1 of 3 rows failed; the error column tells why")};
    // A record whose closing quote is the last byte of the input is still measured against the
    // limit and left out, with no row following it.
    QTest::newRow("quote closed at the end of the input, one byte over the limit")
        << SampleHeader + "\n\"\n" + QByteArray(63, 'x') + '"' << short64
        << SampleHeaderOut + '\n' + emptyFields(5) + NoResults
               + ",CSV error on line 2: the record is longer than 64 bytes; its fields "
                 "from the 1st on were left out\n"
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: the record is longer than 64 bytes; "
                                     "its fields from the 1st on were left out"),
                          OneFailed};
}

void BatchCsvTest::longRecords()
{
    checkTable();
}

// The separator found in the header, or given, and kept in the output.
void BatchCsvTest::separators_data()
{
    // The tables here check only the separator; each row uses the worked values.
    addTableColumns();
    const Options plain;
    // With no separator given, the header's semicolons are found and used for the output, the
    // result columns included.
    QTest::newRow("semicolon found")
        << "T;pH;TDS;Ca.H;Alk\n" + worked(';') + '\n'
        << plain
        << "T;pH;TDS;Ca.H;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n" + worked(';') + ';'
               + results(';') + ";\n"
        << 0 << QByteArrayList();
    // Tabs are found the same way; the results and the empty error field are tab-separated too.
    QTest::newRow("tab found")
        << "T\tpH\tTDS\tCa.H\tAlk\n" + worked('\t') + '\n'
        << plain
        << "T\tpH\tTDS\tCa.H\tAlk\tpHs\tpHeq\tRyznar\tLangelier\tPuckorius\terror\n" + worked('\t')
               + '\t' + results('\t') + "\t\n"
        << 0 << QByteArrayList();
    Options tab;
    tab.separator = '\t';
    // A given tab makes the header's commas ordinary text, so "a,b,c,d,e" is one heading and "x,y"
    // one field, both written back unchanged.
    QTest::newRow("separator given")
        << "a,b,c,d,e\tT\tpH\tTDS\tCa.H\tAlk\nx,y\t" + worked('\t') + '\n'
        << tab
        << "a,b,c,d,e\tT\tpH\tTDS\tCa.H\tAlk\tpHs\tpHeq\tRyznar\tLangelier\tPuckorius\terror\nx,y\t"
               + worked('\t') + '\t' + results('\t') + "\t\n"
        << 0 << QByteArrayList();
    // Four empty headings trail the header. The data row has only five fields, so it is padded
    // with four empty fields before the results and still computes.
    QTest::newRow("header padded with separators")
        << "T;pH;TDS;Ca.H;Alk;;;;\n" + worked(';') + '\n'
        << plain
        << "T;pH;TDS;Ca.H;Alk;;;;;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n" + worked(';')
               + ";;;;;" + results(';') + ";\n"
        << 0 << QByteArrayList();
    // A quote inside an unquoted heading does not hide the semicolons after it; in the output that
    // heading is quoted with the quote doubled.
    QTest::newRow("quote in the header, separator still found")
        << QByteArray("Pipe 5\";T;pH;TDS;Ca.H;Alk\nP1;25;7.5;500;200;150\n") << plain
        << "\"Pipe 5\"\"\";T;pH;TDS;Ca.H;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\nP1;"
               + worked(';') + ';' + results(';') + ";\n"
        << 0 << QByteArrayList();
}

void BatchCsvTest::separators()
{
    checkTable();
}

// Decimal commas only with --decimal-comma, and thousands separators never:
// no decimal mark is guessed.
void BatchCsvTest::decimalMarks_data()
{
    addTableColumns();
    const Options plain;
    Options decimalComma;
    decimalComma.decimalComma = true;
    // The shown pHs and pHeq texts: the two results that still appear when only the pH is refused.
    const QByteArray pHs = samples::WorkedExampleShown[0].toUtf8();
    const QByteArray pHeq = samples::WorkedExampleShown[1].toUtf8();

    // Without --decimal-comma, "7,5" is a Type mismatch on the pH. pHs and pHeq, which need no pH,
    // are still written; the three results that need it are left empty. The error hints at the
    // option.
    QTest::newRow("decimal comma refused")
        << QByteArray("T;pH;TDS;Ca.H;Alk\n25;7,5;500;200;150\n") << plain
        << "T;pH;TDS;Ca.H;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n25;7,5;500;200;150;" + pHs
               + ';' + pHeq + emptyFields(3, ';') // Ryznar, Langelier and Puckorius
               + ";\"Run-time error 13: Type mismatch (pH: \"\"7,5\"\"); a decimal comma needs "
                 "--decimal-comma\"\n"
        << 1 << QByteArrayList{OneFailed};
    // Results with a decimal comma too, quoted where the comma separates.
    QByteArray quotedResults;
    // Each result's point becomes a comma and the value is quoted, each one following its own
    // comma separator, so quotedResults can follow the row's last field directly; a text "0.5"
    // would be appended as ,"0,5".
    for (const QString &result : samples::WorkedExampleShown)
        quotedResults += ",\"" + result.toUtf8().replace('.', ',') + '"';
    // With a semicolon separator the decimal commas need no quoting, so the results are
    // results(';') with points turned into commas.
    QTest::newRow("decimal comma read and written")
        << QByteArray("T;pH;TDS;Ca.H;Alk\n25;7,5;500;200;150\n") << decimalComma
        << "T;pH;TDS;Ca.H;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n25;7,5;500;200;150;"
               + results(';').replace('.', ',') + ";\n"
        << 0 << QByteArrayList();
    // Inputs quoted around decimal commas are read, and the results are written quoted the same
    // way.
    QTest::newRow("decimal comma quoted with the comma separator")
        << Header + "\n\"25,0\",\"7,5\",500,200,150\n"
        << decimalComma << HeaderOut + "\n\"25,0\",\"7,5\",500,200,150" + quotedResults + ",\n"
        << 0 << QByteArrayList();
    const QByteArray unquoted = QByteArray(
        "CSV error on line 2: 6 fields where the header has 5; the extra ones follow the error "
        "column; with --decimal-comma and the comma separator, a number with a decimal comma "
        "must be quoted, as \"7,5\"");
    // Unquoted, "7,5" splits into two fields, so the row has six. The first five are kept, five
    // empty results follow, and then the error; 150 moves after the error column. The error holds
    // commas and quotes, so it is written quoted with its quotes doubled.
    QTest::newRow("decimal comma unquoted with the comma separator")
        << Header + "\n25,7,5,500,200,150\n"
        << decimalComma
        << HeaderOut + "\n25,7,5,500,200,,,,,,\"" + QByteArray(unquoted).replace("\"", "\"\"")
               + "\",150\n"
        << 1 << QByteArrayList{unquoted, OneFailed};
    // Thousands and decimal marks: nothing is guessed.
    const QByteArray thousands = "Run-time error 13: Type mismatch (TDS: \"\"1,234\"\"); its "
                                 "comma may group thousands, which is never read, or mark "
                                 "decimals, which only --decimal-comma reads";
    // The quoted "1,234" reaches the TDS as one field. Its comma could mark either thousands or
    // decimals, so it is refused without a guess, and all five result columns stay empty.
    QTest::newRow("thousands separator refused, without a guess")
        << Header + "\n25,7.5,\"1,234\",200,150\n"
        << plain << HeaderOut + "\n25,7.5,\"1,234\",200,150,,,,,,\"" + thousands + "\"\n"
        << 1 << QByteArrayList{OneFailed};
    // With --decimal-comma a point in "1.200" would be a thousands mark, which is never read, so
    // the TDS is refused.
    QTest::newRow("point refused with --decimal-comma")
        << QByteArray("T;pH;TDS;Ca.H;Alk\n25;7,5;1.200;200;150\n") << decimalComma
        << QByteArray("T;pH;TDS;Ca.H;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n"
                      "25;7,5;1.200;200;150;;;;;;\"TDS: \"\"1.200\"\" holds a point, which is not "
                      "read with --decimal-comma (there it would group thousands): write the "
                      "number without it\"\n")
        << 1 << QByteArrayList{OneFailed};

    // A comma before a point can only group thousands, so this message says so and does not ask
    // about --decimal-comma.
    QTest::newRow("thousands comma before a decimal point")
        << Header + "\n25,7.5,\"1,200.5\",200,150\n"
        << plain
        << HeaderOut
               + "\n25,7.5,\"1,200.5\",200,150,,,,,,\"Run-time error 13: Type mismatch (TDS: "
                 "\"\"1,200.5\"\"); its comma groups thousands, which is never read: write the "
                 "number without it\"\n"
        << 1 << QByteArrayList{OneFailed};
    // With --decimal-comma, a plain "7.5" is refused too; the message offers both ways out.
    QTest::newRow("decimal point with --decimal-comma")
        << QByteArray("T;pH;TDS;Ca.H;Alk\n25;7.5;500;200;150\n") << decimalComma
        << QByteArray("T;pH;TDS;Ca.H;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n"
                      "25;7.5;500;200;150;;;;;;\"pH: \"\"7.5\"\" holds a point, which is not read "
                      "with --decimal-comma: write its decimal mark as a comma, or leave out "
                      "--decimal-comma\"\n")
        << 1 << QByteArrayList{OneFailed};
}

void BatchCsvTest::decimalMarks()
{
    checkTable();
}

// The input columns found by their names, or chosen with --columns; the
// other columns stay where they are.
void BatchCsvTest::columns_data()
{
    addTableColumns();
    const Options plain;
    // Matching ignores case and extra blanks and accepts units in brackets or parentheses. The
    // stated units are the calculation's own, so no conversion notice is printed.
    QTest::newRow("names with units, case and punctuation")
        << "Temperature (\xC2\xB0"
           "C),PH,tds [mg/L],Calcium  hardness (mg/L as CaCO3),M-Alkalinity\n"
               + Row + '\n'
        << plain
        << "Temperature (\xC2\xB0"
           "C),PH,tds [mg/L],Calcium  hardness (mg/L as CaCO3),M-Alkalinity,"
           "pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
               + Computed
        << 0 << QByteArrayList();
    const Options named = withColumns({"Temp", "Acid", "Solids", "Hard", "MAlk"});
    // The names given with --columns are matched against the name before each heading's unit. The
    // last column, "T", is left as an ordinary column, its value x written back untouched.
    QTest::newRow("columns named")
        << QByteArray("Solids (mg/L),Temp,Acid,Hard (mg/L as CaCO3),MAlk (mg/L as CaCO3),T\n"
                      "500,25,7.5,200,150,x\n")
        << named
        << "Solids (mg/L),Temp,Acid,Hard (mg/L as CaCO3),MAlk (mg/L as CaCO3),T,pHs,pHeq,Ryznar,"
           "Langelier,Puckorius,error\n"
           "500,25,7.5,200,150,x,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    // Other columns keep their places: the results always go after the last column, not after the
    // last input.
    QTest::newRow("other columns stay in place")
        << QByteArray("Sample,T,Note,pH,TDS,Ca.H,Alk,Date\nS1,25,ok,7.5,500,200,150,2024-01-01\n")
        << plain
        << "Sample,T,Note,pH,TDS,Ca.H,Alk,Date,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
           "S1,25,ok,7.5,500,200,150,2024-01-01,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    // Only three of the five inputs are found. The run is refused with status 2 and one message
    // naming both missing inputs and the headings present.
    QTest::newRow("missing columns")
        << QByteArray("T,pH,TDS\n25,7.5,500\n") << plain << QByteArray() << 2
        << QByteArrayList{QByteArray(
               "no column for the calcium hardness (Ca.H, CaH, Ca hardness or Calcium hardness; "
               "Ca or Calcium with a unit), nor for the M-alkalinity (Alk, M.Alk., Alkalinity, "
               "M-Alkalinity, Total "
               "alkalinity, MO Alk or MO Alkalinity). The header has \"T\", \"pH\", \"TDS\"; name "
               "the columns with "
               "--columns")};
    // Two headings that could each be the temperature make the choice ambiguous, so the run is
    // refused rather than picking one. Row.mid(3) continues the worked row after its first field.
    QTest::newRow("two columns for one input")
        << "T,Temperature,pH,TDS,Ca.H,Alk\n25,25," + Row.mid(3) + '\n'
        << plain << QByteArray() << 2
        << QByteArrayList{QByteArray("columns \"T\" and \"Temperature\" could both be the "
                                     "temperature; choose with --columns, by the column's "
                                     "number or its exact header text")};
    // Column numbers count from 1 across the whole header, so "2" is the first heading after
    // Sample.
    QTest::newRow("columns by number")
        << QByteArray("Sample,a (°C),b,c (mg/L),d (mg/L as CaCO3),e (mg/L as CaCO3)\n"
                      "S1,25,7.5,500,200,150\n")
        << withColumns({"2", "3", "4", "5", "6"})
        << "Sample,a (°C),b,c (mg/L),d (mg/L as CaCO3),e (mg/L as CaCO3),pHs,pHeq,Ryznar,"
           "Langelier,Puckorius,error\nS1,25,7.5,500,200,150,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    // A column number past the last heading is refused before any row is read.
    QTest::newRow("column number beyond the header")
        << Header + '\n' + Row + '\n'
        << withColumns({"1", "2", "3", "4", "6"}) << QByteArray() << 2
        << QByteArrayList{"--columns: there is no column 6; the header has 5"};
    // A quoted heading holding a comma matches its exact text in --columns, and its trailing g/L
    // still converts 0.5 to 500, with a notice.
    QTest::newRow("name with a comma, its unit after it")
        << QByteArray("T,pH,\"TDS, g/L\",Ca.H,Alk\n25,7.5,0.5,200,150\n")
        << withColumns({"T", "pH", "TDS, g/L", "Ca.H", "Alk"})
        << "T,pH,\"TDS, g/L\",Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n25,7.5,0.5,200,"
           "150,"
               + Results + ",\n"
        << 0 << QByteArrayList{"\"TDS, g/L\" is read in g/L and converted to mg/L × 1000"};
    const QByteArray twoTemperatures = "Temperature (\xC2\xB0"
                                       "C),Temperature (\xC2\xB0"
                                       "F),pH,TDS,Ca.H,Alk";
    // The exact text of one heading picks it out of two alike ones, and the °F column beside it is
    // left alone, its 77 written back.
    QTest::newRow("exact header text picks one of two alike columns")
        << twoTemperatures + "\n25,77,7.5,500,200,150\n"
        << withColumns({"Temperature (\xC2\xB0"
                        "C)",
                        "pH", "TDS", "Ca.H", "Alk"})
        << twoTemperatures + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\n25,77,7.5,500,200,150,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    // A shared name alone does not choose between two alike headings, so the run is refused.
    QTest::newRow("two alike columns, no exact text")
        << twoTemperatures + "\n25,77,7.5,500,200,150\n"
        << withColumns({"Temperature", "pH", "TDS", "Ca.H", "Alk"}) << QByteArray() << 2
        << QByteArrayList{"--columns: more than one column could be \"Temperature\": "
                          "\"Temperature (\xC2\xB0"
                          "C)\" and \"Temperature (\xC2\xB0"
                          "F)\"; give the exact header text or the column's number"};
}

void BatchCsvTest::columns()
{
    checkTable();
}

// --header-line: title lines above the header, and a header that is not
// there.
void BatchCsvTest::headerLine_data()
{
    addTableColumns();
    Options titled;
    titled.headerLine = 3;
    Options pastTheEnd;
    pastTheEnd.headerLine = 3;
    QTest::newRow("header line past the end")
        << "Plant A\n" + Header + '\n'
        << pastTheEnd << QByteArray() << 2
        << QByteArrayList{"--header-line 3: the input ends before line 3, where the header would "
                          "be"};
    Options blankBelow;
    blankBelow.headerLine = 2;
    QTest::newRow("header line blank, and the lines after it")
        << QByteArray("Plant A\n\n  \n,,\n") << blankBelow << QByteArray() << 2
        << QByteArrayList{"--header-line 2: the lines from 2 on are blank; there is no header"};
    QTest::newRow("title lines above the header skipped")
        << "Plant A, \"east\r\nexported 2024\n" + Header + '\n' + Row + '\n'
        << titled << HeaderOut + '\n' + Computed << 0 << QByteArrayList();
}

void BatchCsvTest::headerLine()
{
    checkTable();
}

// Rows with fewer or more fields than the header.
void BatchCsvTest::rowShapes_data()
{
    addTableColumns();
    const Options plain;
    // Three fields where five are expected: the row is written padded with two empty fields and
    // five empty results before the error, and the next row is still computed.
    QTest::newRow("short row")
        << Header + "\n25,7.5,500\n" + Row + '\n'
        << plain
        << HeaderOut + "\n25,7.5,500,,,,,,,,CSV error on line 2: 3 fields where the header has 5\n"
               + Computed
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: 3 fields where the header has 5"),
                          Failed};
    const QByteArray extra = "CSV error on line 2: 6 fields where the header has 5; the extra ones "
                             "follow the error column";
    // The extra field is kept, moved after the error column so that the result columns stay
    // aligned.
    QTest::newRow("long row, its extra field after the error column")
        << Header + '\n' + Row + ",9\n" + Row + '\n'
        << plain << HeaderOut + '\n' + Row + NoResults + ',' + extra + ",9\n" + Computed << 1
        << QByteArrayList{extra, Failed};
    // A single trailing separator on data rows, an empty field beyond the header, is dropped
    // silently, and both rows compute.
    QTest::newRow("separator at the end of data rows only, dropped")
        << Header + '\n' + Row + ",\n" + Row + ",\n"
        << plain << HeaderOut + '\n' + Computed + Computed << 0 << QByteArrayList();
    // An explicit quoted empty field counts as a field, unlike the bare trailing separator above,
    // so the row has six fields and fails.
    QTest::newRow("quoted empty field at the end, an extra field")
        << Header + '\n' + Row + ",\"\"\n"
        << plain << HeaderOut + '\n' + Row + NoResults + ',' + extra + ",\n"
        << 1 << QByteArrayList{extra, OneFailed};
    // S1 lacks only the Note and Date columns, which are written empty, and its results are
    // computed. QByteArray is copied before replace() because replace() changes the array it is
    // called on.
    QTest::newRow("rows that lack only fields after their inputs, computed")
        << SampleHeader + ",Note,Date\nS1," + Row + "\nS2," + Row + ",ok\n"
        << plain
        << QByteArray(SampleHeaderOut).replace(",pHs", ",Note,Date,pHs") + "\nS1," + Row + ",,,"
               + Results + ",\nS2," + Row + ",ok,," + Results + ",\n"
        << 0 << QByteArrayList();
}

void BatchCsvTest::rowShapes()
{
    checkTable();
}

// Values the calculation refuses: the error column says which, and the
// results computed before it stay.
void BatchCsvTest::refusedValues_data()
{
    addTableColumns();
    const Options plain;
    const QByteArray pHs = samples::WorkedExampleShown[0].toUtf8();
    const QByteArray pHeq = samples::WorkedExampleShown[1].toUtf8();

    // A text where the TDS should be is a Type mismatch naming the column and its text, and no
    // result is written.
    QTest::newRow("not a number")
        << Header + "\n25,7.5,abc,200,150\n"
        << plain
        << HeaderOut
               + "\n25,7.5,abc,200,150,,,,,,\"Run-time error 13: Type mismatch (TDS: "
                 "\"\"abc\"\")\"\n"
        << 1 << QByteArrayList{OneFailed};
    // An empty pH fails only the results that use the pH: pHs and pHeq are written, and the other
    // three are left empty.
    QTest::newRow("pH refused after pHs and pHeq")
        << Header + "\n25,,500,200,150\n"
        << plain
        << HeaderOut + "\n25,,500,200,150," + pHs + ',' + pHeq
               + emptyFields(3) // Ryznar, Langelier and Puckorius
               + ",\"Run-time error 13: Type mismatch (pH: \"\"\"\")\"\n"
        << 1 << QByteArrayList{OneFailed};
    // T = −273 makes T + 273 zero, whose logarithm is refused; none of the five results is
    // written.
    QTest::newRow("logarithm refused")
        << Header + "\n-273,7.5,500,200,150\n"
        << plain
        << HeaderOut
               + "\n-273,7.5,500,200,150,,,,,,\"Run-time error 5: Invalid procedure call or "
                 "argument (T: \"\"-273\"\")\"\n"
        << 1 << QByteArrayList{OneFailed};
}

void BatchCsvTest::refusedValues()
{
    checkTable();
}

void BatchCsvTest::units_data()
{
    // Each row gives a one-line header and one data row; units() joins them.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<Options>("options");
    // The five texts the calculation is given, or none when the run is
    // refused.
    QTest::addColumn<QStringList>("texts");
    // The expected messages after the no-unit notice is removed: one message, or none.
    QTest::addColumn<QByteArrayList>("messages");

    const Options plain;
    Options factor;
    factor.tdsFactor = 0.65;
    // Turns the converted values' texts into the QStringList that resultsFor() takes.
    auto converted
        = [](std::initializer_list<const char *> texts) { return samples::strings(texts); };
    // Adds one named row; an empty `message` means no message is expected, otherwise exactly that
    // one.
    auto row = [&](const char *name, const char *header, const char *values, const Options &options,
                   const QStringList &texts, const char *message) {
        QTest::newRow(name) << QByteArray(header) << QByteArray(values) << options << texts
                            << (*message ? QByteArrayList{message} : QByteArrayList());
    };
    const QStringList worked = samples::WorkedExample;

    // Each accepted unit gives the window's texts for the converted value.
    row("°C stated", "T (°C),pH,TDS,Ca.H,Alk", "25,7.5,500,200,150", plain, worked, "");
    // 77 °F gives (77 − 32) × 5/9 = 25, the worked example's temperature, so the texts are the
    // worked ones.
    row("°F", "Temperature (°F),pH,TDS,Ca.H,Alk", "77,7.5,500,200,150", plain, worked,
        "\"Temperature (°F)\" is read in °F and converted to °C as (F − 32) × 5/9");
    // 298.15 K − 273.15 = 25.
    row("K", "T (K),pH,TDS,Ca.H,Alk", "298.15,7.5,500,200,150", plain, worked,
        "\"T (K)\" is read in K and converted to °C as K − 273.15");
    // ppm is read as mg/L, with no conversion and no notice.
    row("TDS in ppm", "T,pH,TDS (ppm),Ca.H,Alk", "25,7.5,500,200,150", plain, worked, "");
    // 0.5 g/L × 1000 = 500 mg/L.
    row("TDS in g/L", "T,pH,TDS [g/L],Ca.H,Alk", "25,7.5,0.5,200,150", plain, worked,
        "\"TDS [g/L]\" is read in g/L and converted to mg/L × 1000");
    // With --tds-factor 0.65, 770 µS/cm gives TDS = 0.65 × 770 = 500.5.
    row("conductivity in µS/cm", "T,pH,EC (µS/cm),Ca.H,Alk", "25,7.5,770,200,150", factor,
        converted({"25", "7.5", "500.5", "200", "150"}),
        "\"EC (µS/cm)\" is a conductivity in µS/cm: TDS is taken as 0.65 × EC, with EC in µS/cm");
    // 0.77 mS/cm is 770 µS/cm, so the TDS is again 500.5; the conductivity is recognised by its
    // unit though the heading says TDS.
    row("conductivity in mS/cm, by its unit", "T,pH,TDS (mS/cm),Ca.H,Alk", "25,7.5,0.77,200,150",
        factor, converted({"25", "7.5", "500.5", "200", "150"}),
        "\"TDS (mS/cm)\" is a conductivity in mS/cm: TDS is taken as 0.65 × EC, with EC in µS/cm "
        "(1000 × the mS/cm)");
    // "as CaCO3" is the calculation's own unit for hardness, so there is no conversion and no
    // notice.
    row("hardness as CaCO3", "T,pH,TDS,Calcium hardness (ppm as CaCO3),Alk", "25,7.5,500,200,150",
        plain, worked, "");
    // 80 mg/L as Ca × 100.0869/40.078 ≈ 199.784 mg/L as CaCO3.
    row("hardness as Ca", "T,pH,TDS,Ca (mg/L as Ca),Alk", "25,7.5,500,80,150", plain,
        converted({"25", "7.5", "500", "199.784220769499", "150"}),
        "\"Ca (mg/L as Ca)\" is read in mg/L as Ca and converted to mg/L as CaCO3 × "
        "100.0869/40.078");
    // 2 mmol/L × 100.0869 = 200.1738.
    row("hardness in mmol/L", "T,pH,TDS,Ca (mmol/L),Alk", "25,7.5,500,2,150", plain,
        converted({"25", "7.5", "500", "200.1738", "150"}),
        "\"Ca (mmol/L)\" is read in mmol/L and converted to mg/L as CaCO3 × 100.0869");
    // 4 meq/L × 50.04345 = 200.1738, the same as 2 mmol/L.
    row("hardness in meq/L", "T,pH,TDS,Ca (meq/L),Alk", "25,7.5,500,4,150", plain,
        converted({"25", "7.5", "500", "200.1738", "150"}),
        "\"Ca (meq/L)\" is read in meq/L and converted to mg/L as CaCO3 × 50.04345");
    // 11.2 °dH × 17.848 = 199.8976.
    row("hardness in °dH", "T,pH,TDS,Ca (°dH),Alk", "25,7.5,500,11.2,150", plain,
        converted({"25", "7.5", "500", "199.8976", "150"}),
        "\"Ca (°dH)\" is read in °dH and converted to mg/L as CaCO3 × 17.848");
    // 20 °fH × 10 = 200, exactly the worked value.
    row("hardness in °fH", "T,pH,TDS,Ca (°fH),Alk", "25,7.5,500,20,150", plain, worked,
        "\"Ca (°fH)\" is read in °fH and converted to mg/L as CaCO3 × 10");
    // 3 meq/L × 50.04345 = 150.13035.
    row("alkalinity in meq/L", "T,pH,TDS,Ca.H,Alk (meq/L)", "25,7.5,500,200,3", plain,
        converted({"25", "7.5", "500", "200", "150.13035"}),
        "\"Alk (meq/L)\" is read in meq/L and converted to mg/L as CaCO3 × 50.04345");
    // For alkalinity mmol/L takes the same factor as meq/L, so 3 gives 150.13035 again.
    row("alkalinity in mmol/L", "T,pH,TDS,Ca.H,Alk (mmol/L)", "25,7.5,500,200,3", plain,
        converted({"25", "7.5", "500", "200", "150.13035"}),
        "\"Alk (mmol/L)\" is read in mmol/L and converted to mg/L as CaCO3 × 50.04345");
    // 183 mg/L as HCO3 × 50.04345/61.0168 ≈ 150.089.
    row("alkalinity as HCO3", "T,pH,TDS,Ca.H,Alk (mg/L as HCO3)", "25,7.5,500,200,183", plain,
        converted({"25", "7.5", "500", "200", "150.089014009256"}),
        "\"Alk (mg/L as HCO3)\" is read in mg/L as HCO3 and converted to mg/L as CaCO3 × "
        "50.04345/61.0168");
    // 8.4 °dH × 17.848 = 149.9232.
    row("alkalinity in °dH", "T,pH,TDS,Ca.H,M-Alkalinity (°dH)", "25,7.5,500,200,8.4", plain,
        converted({"25", "7.5", "500", "200", "149.9232"}),
        "\"M-Alkalinity (°dH)\" is read in °dH and converted to mg/L as CaCO3 × 17.848");
    // A heading chosen with --columns still has its unit read and converted: 77 °F becomes 25.
    row("°F named with --columns", "Sample,Temperature (°F),pH,TDS,Ca.H,Alk",
        "S1,77,7.5,500,200,150", withColumns({"Temperature (°F)", "pH", "TDS", "Ca.H", "Alk"}),
        worked, "\"Temperature (°F)\" is read in °F and converted to °C as (F − 32) × 5/9");
    // Chosen with --columns, a "Hardness" heading is taken as the calcium hardness; its stated
    // unit is the calculation's own.
    row("total hardness named on purpose", "T,pH,TDS,Hardness (mg/L as CaCO3),Alk",
        "25,7.5,500,200,150", withColumns({"T", "pH", "TDS", "Hardness", "Alk"}), worked, "");

    // Refused before any output.
    const QStringList refused;
    // An unknown unit refuses the run: status 2, no output and the one message checked.
    row("unit not known", "T (°R),pH,TDS,Ca.H,Alk", "537,7.5,500,200,150", plain, refused,
        "no column for the temperature: \"T (°R)\" names it, but \"°R\" is not understood. The "
        "temperature is read in °C, °F or K; a heading is read only when every word of it is "
        "known (corvane-batch --help lists them): change the heading, or choose the column with "
        "--columns");
    // mg/L without saying of what is refused for the calcium hardness, and the message lists the
    // units that are read.
    row("hardness in mg/L of nothing said", "T,pH,TDS,Ca (mg/L),Alk", "25,7.5,500,80,150", plain,
        refused,
        "column \"Ca (mg/L)\": the calcium hardness is not read in \"mg/L\"; it is read in mg/L "
        "as CaCO3, mg/L as Ca, mmol/L, meq/L, °dH, °fH or gpg");
    // A conductivity heading without --tds-factor leaves no TDS, and the message tells how to give
    // one.
    row("TDS in µS/cm without a factor", "T,pH,TDS (µS/cm),Ca.H,Alk", "25,7.5,770,200,150", plain,
        refused,
        "there is no TDS column, and \"TDS (µS/cm)\" is a conductivity: give --tds-factor F to "
        "compute TDS as F × EC, with EC in µS/cm (F is typically 0.55 to 0.7)");
    // A conductivity must state its unit even when --tds-factor is given.
    row("conductivity without its unit", "T,pH,EC,Ca.H,Alk", "25,7.5,770,200,150", factor, refused,
        "column \"EC\": the conductivity needs its unit in the header; it is read in µS/cm, "
        "mS/cm or mS/m");
    // A total hardness is never taken for the calcium hardness unless chosen with --columns, as
    // above.
    row("total hardness", "T,pH,TDS,Hardness,Alk", "25,7.5,500,200,150", plain, refused,
        "no column for the calcium hardness: \"Hardness\" is the total hardness (calcium and "
        "magnesium), not the calcium hardness the calculation takes. Add a column with it, or "
        "name that column with --columns if it is meant");
    // The P-alkalinity is never taken for the M-alkalinity the calculation needs.
    row("P-alkalinity", "T,pH,TDS,Ca.H,Alkalinity (P)", "25,7.5,500,200,150", plain, refused,
        "no column for the M-alkalinity: \"Alkalinity (P)\" is the P-alkalinity, not the "
        "M-alkalinity the calculation takes. Add a column with it, or name that column with "
        "--columns if it is meant");
}

// A row's results are the calculation's for the texts it is given once the
// header's units are converted: the window's, as the window suite shows for
// the same texts.
void BatchCsvTest::units()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, row);
    QFETCH(Options, options);
    QFETCH(QStringList, texts);
    QFETCH(QByteArrayList, messages);

    // The header and the row each end with LF, so the input is two whole lines.
    const Run result = run(header + '\n' + row + '\n', options);
    QCOMPARE(withoutUnitNotice(result.messages), messages);
    // An empty text list marks a refused run: status 2 and no output at all.
    if (texts.isEmpty()) {
        QCOMPARE(result.status, 2);
        QCOMPARE(result.output, QByteArray());
        return;
    }
    QCOMPARE(result.status, 0);
    // After the header the output must be the row as given, then the calculation's own texts for
    // the converted values, then an empty error field.
    QCOMPARE(result.output.mid(result.output.indexOf('\n') + 1),
             row + ',' + resultsFor(texts) + ",\n");
    // And the values of the published formulas for them.
    QList<double> values;
    // The texts are plain numbers with points, such as "500.5".
    for (const QString &text : texts)
        values << text.toDouble();
    // row.count(',') + 1 is the row's field count, which holds because none of these rows quotes a
    // comma; the results follow those fields.
    QVERIFY2(nearlyEqual(outputResults(result.output, row.count(',') + 1), classicFormulas(values)),
             result.output.constData());
}

// Headings as labs, LIMS exports and spreadsheets write them: read as the
// table says, in the window's units, or refused before any output with a
// message that says why. None is read in a wrong unit.
void BatchCsvTest::headings_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Options>("options");
    // The five values in the window's units the row must be read as, or
    // none when the run must stop.
    QTest::addColumn<QList<double>>("values");
    // A message that must be among those on standard error.
    QTest::addColumn<QByteArray>("message");

    const Options plain;
    Options factor;
    factor.tdsFactor = 0.65;
    // Chooses the first five columns by number; which quantity each is then depends only on its
    // place.
    const Options byNumber = withColumns({"1", "2", "3", "4", "5"});
    Options semicolon;
    semicolon.separator = ';';
    // The worked example in the calculation's units, which every accepted row here must reduce to,
    // unless it gives other values.
    const QList<double> worked{25, 7.5, 500, 200, 150};
    // An empty list marks a row whose run must stop before any output.
    const QList<double> refused;
    auto row = [](const char *name, const QByteArray &input, const Options &options,
                  const QList<double> &values, const QByteArray &message) {
        // An empty message asserts nothing about the messages; only the values or the refusal are
        // checked.
        QTest::newRow(name) << input << options << values << message;
    };

    // --columns chooses columns, never units.
    row("°F after a blank, by number", "Temp °F,pH,TDS,Ca.H,Alk\n77,7.5,500,200,150", byNumber,
        worked, "\"Temp °F\" is read in °F and converted to °C as (F − 32) × 5/9");
    // Read by name the same heading is accepted too; this row checks only the values.
    row("°F after a blank, by name", "Temp °F,pH,TDS,Ca.H,Alk\n77,7.5,500,200,150", plain, worked,
        "");
    // 0.5 g/L → 500, 11.2 °dH → 199.8976 and 3 meq/L → 150.13035, each unit after a blank rather
    // than in brackets.
    row("g/L, meq/L and °dH after a blank", "T,pH,TDS g/L,Ca °dH,Alk meq/L\n25,7.5,0.5,11.2,3",
        byNumber, {25, 7.5, 500, 199.8976, 150.13035}, "");
    // Chosen by number, the words of a heading need not be known as long as its unit is: 77 in °F
    // is still read as 25.
    row("a chosen name's words need not be known",
        "Temp-Messung (°F),pH-Wert Probe 3,Solids (mg/L),Hard (mg/L as CaCO3),MAlk (ppm CaCO3)\n"
        "77,7.5,500,200,150",
        byNumber, worked, "");
    // A chosen heading without a unit: only a pH, or a name that settles it.
    row("a chosen T, Ca.H and Alk settle their units", "T,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150",
        byNumber, worked, "");
    // Chosen as the temperature, "a" gives no unit and its name does not settle one, so the run is
    // refused.
    row("a chosen name that settles no unit", "a,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", byNumber,
        refused,
        "column \"a\": chosen by --columns as the temperature, but its heading gives no unit, and "
        "its name does not settle one: state the unit in the header, as \"a (°C)\" (the "
        "temperature is read in °C, °F or K)");
    // "Solids" as the TDS needs its unit stated; only a part of the message is checked.
    row("a chosen TDS of another name", "T,pH,Solids,Ca.H,Alk\n25,7.5,500,200,150", byNumber,
        refused, "state the unit in the header, as \"Solids (mg/L)\"");
    // "T max" chosen without a unit is refused, since "max" leaves the unit open; the advice shows
    // where the unit goes.
    row("a chosen T with a word not known", "T max,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", byNumber,
        refused, "as \"T max (°C)\"");
    // A column named "Alk" chosen as the fourth input, the calcium hardness, is refused as a name
    // of another quantity.
    row("a chosen name of another quantity", "T,pH,TDS,Alk,Alk2\n25,7.5,500,200,150", byNumber,
        refused, "column \"Alk\": chosen by --columns as the calcium hardness");
    // Even chosen, a total hardness must state its unit.
    row("a chosen total hardness without a unit", "T,pH,TDS,Hardness,Alk\n25,7.5,500,200,150",
        withColumns({"T", "pH", "TDS", "Hardness", "Alk"}), refused,
        "as \"Hardness (mg/L as CaCO3)\"");
    // The pH needs no unit, so a column chosen for it may have any name.
    row("a chosen pH of any name", "T,Acidity,TDS,Ca.H,Alk\n25,7.5,500,200,150", byNumber, worked,
        "");
    // A chosen heading with a unit must have every word of that unit known; "max" is not.
    row("a chosen heading's unit must be known", "T,pH,TDS,Ca.H,Alk (meq/L max)\n25,7.5,500,200,3",
        byNumber, refused, "column \"Alk (meq/L max)\": its unit is not understood (\"max\")");
    // A bare "Ca" chosen as the hardness needs its unit; the advice shows the element form.
    row("a chosen bare Ca needs its unit", "Temp °F,pH,TDS,Ca,Alk\n77,7.5,500,200,150", byNumber,
        refused, "\"Ca (mg/L as Ca)\"");
    // Blanks around the column numbers are ignored.
    row("blanks in the column list", "T,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150",
        withColumns({" 1", "2 ", " 3 ", "4", "5"}), worked, "");
    // "milligrams per liter" in words is not a unit the hardness is read in, whether the column is
    // chosen or found by name below.
    row("element in words, chosen",
        "T,pH,TDS,\"Calcium, water, filtered, milligrams per liter\",Alk\n"
        "25,7.5,500,80.1,150",
        byNumber, refused, "the calcium hardness is not read in \"milligrams per liter\"");
    row("element in words, by name",
        "T,pH,TDS,\"Calcium, water, filtered, milligrams per liter\",Alk\n"
        "25,7.5,500,80.1,150",
        plain, refused, "the calcium hardness is not read in \"milligrams per liter\"");

    // No unit, no guess.
    row("bare Ca", "T,pH,TDS,Ca,Alk\n25,7.5,500,80.1,150", plain, refused,
        "column \"Ca\": the calcium hardness needs its unit in the header: for calcium as the "
        "element write \"Ca (mg/L as Ca)\", for calcium hardness as CaCO3 \"Ca.H\" or \"Ca (mg/L "
        "as CaCO3)\"");
    // Like "Ca", a bare "Calcium" gives no unit and is refused rather than guessed.
    row("bare Calcium", "T,pH,TDS,Calcium,Alk\n25,7.5,500,80.1,150", plain, refused,
        "column \"Calcium\": the calcium hardness needs its unit");
    // With its unit, 80.1 mg/L as Ca × 100.0869/40.078 ≈ 200.03 mg/L as CaCO3.
    row("Ca with its unit", "T,pH,TDS,Ca (mg/L as Ca),Alk\n25,7.5,500,80.1,150", plain,
        {25, 7.5, 500, 80.1 * 100.0869 / 40.078, 150}, "");
    // TAC is a French-degree alkalinity only with its unit written, and the message shows how to
    // write it.
    row("TAC without a unit", "T,pH,TDS,Ca.H,TAC\n25,7.5,500,200,15", plain, refused,
        "write \"TAC (°f)\"");
    // "TCa" is refused with the same advice about writing the unit.
    row("TCa without a unit", "T,pH,TDS,TCa,Alk\n25,7.5,500,20,150", plain, refused,
        "write \"TAC (°f)\"");
    // KS4.3 needs mmol/L stated; the semicolon table keeps its point in the heading.
    row("KS4.3 without a unit", "T;pH;TDS;Ca.H;KS4.3\n25;7.5;500;200;3", plain, refused,
        "write \"KS4.3 (mmol/L)\"");
    // With no unit in any heading, each is read in the calculation's unit, and a notice lists
    // them; headings() checks the notice here.
    row("columns without a unit named", "T,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, worked,
        Unitless
            + "\"T\" in °C, \"TDS\" in mg/L, \"Ca.H\" in mg/L as CaCO3, \"Alk\" in mg/L as "
              "CaCO3");

    // Spellings that were refused for nothing.
    for (const char *qualifier : {"SU", "s.u.", "units", "lab", "field"}) {
        // Qualifiers that pH headings often carry in brackets, each accepted as no unit at all.
        const QByteArray heading = "pH (" + QByteArray(qualifier) + ')';
        // addRow formats the row name, so each qualifier gets its own row.
        QTest::addRow("pH (%s)", qualifier) << "T," + heading + ",TDS,Ca.H,Alk\n25,7.5,500,200,150"
                                            << plain << worked << QByteArray();
    }
    // The pH has no unit, so a unit of another quantity beside it is refused.
    row("pH in a unit of another quantity", "T,pH (mg/L),TDS,Ca.H,Alk\n25,7.5,500,200,150", plain,
        refused, "column \"pH (mg/L)\": the pH has no unit, and \"mg/L\" is not one of the words");
    // Ca.H (°f) 20 → 200 and TAC (°f) 15 → 150; the notice for the TAC column is checked.
    row("French degrees", "T,pH,TDS,Ca.H (°f),TAC (°f)\n25,7.5,500,20,15", plain, worked,
        "\"TAC (°f)\" is read in °fH and converted to mg/L as CaCO3 × 10");
    // °d for hardness 11.2 → 199.8976, °fH for alkalinity 15 → 150.
    row("°fH for alkalinity, °d for hardness", "T,pH,TDS,Ca (°d),Alk (°fH)\n25,7.5,500,11.2,15",
        plain, {25, 7.5, 500, 199.8976, 150}, "");
    // "as CaCO3" may stand before the measure, and "oC" is read as °C.
    row("as CaCO3 before the unit",
        "Temp (oC),pH,TDS,Ca as CaCO3 (mg/L),\"Alkalinity, total (mg/L as CaCO3)\"\n"
        "25,7.5,500,200,150",
        plain, worked, "");
    // "degrees Celsius" in words is read as °C.
    row("degrees Celsius in words",
        "\"Temperature, degrees Celsius\",pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, worked, "");
    // "oF" is read as °F, so 77 → 25.
    row("oF", "Temp (oF),pH,TDS,Ca.H,Alk\n77,7.5,500,200,150", plain, worked, "");
    // "degrees Fahrenheit" on a hardness is not the French degree, so the hardness is refused.
    row("Fahrenheit in words is no French degree",
        "T,pH,TDS,Ca (degrees Fahrenheit),Alk\n"
        "25,7.5,500,20,150",
        plain, refused, "is not read in \"degrees Fahrenheit\"");
    // 77 mS/m × 10 = 770 µS/cm, so TDS = 0.65 × 770 = 500.5.
    row("mS/m", "T,pH,EC (mS/m),Ca.H,Alk\n25,7.5,77,200,150", factor, {25, 7.5, 500.5, 200, 150},
        "(10 × the mS/m)");
    // µmhos/cm is read as µS/cm and the "@ 25 °C" words are accepted; 770 gives 500.5.
    row("µmhos/cm at 25 °C",
        "T,pH,Specific conductance @ 25 °C (µmhos/cm),Ca.H,Alk\n25,7.5,770,200,150", factor,
        {25, 7.5, 500.5, 200, 150}, "");
    // German headings with semicolons: the comma in "KS4,3" stays inside the heading, and 3 mmol/l
    // → 150.13035.
    row("German",
        "Temperatur;pH-Wert;TDS;Calciumhärte (mg/l CaCO3);Säurekapazität KS4,3 (mmol/l)\n"
        "25;7.5;500;200;3",
        plain, {25, 7.5, 500, 200, 150.13035}, "");
    // °f values 20 → 200 and 15 → 150 give the worked example.
    row("French", "Température;pH;TDS;Dureté calcique (°f);TAC (°f)\n25;7.5;500;20;15", plain,
        worked, "");
    // Spanish names with "as CaCO3" read in the calculation's units.
    row("Spanish",
        "Temperatura,pH,TDS,Dureza cálcica (mg/L as CaCO3),Alcalinidad total (mg/L as "
        "CaCO3)\n25,7.5,500,200,150",
        plain, worked, "");
    // Alcalinità in meq/L: 3 → 150.13035.
    row("Italian",
        "Temperatura;pH;TDS;Durezza calcica (mg/L CaCO3);Alcalinità totale (meq/L)\n"
        "25;7.5;500;200;3",
        plain, {25, 7.5, 500, 200, 150.13035}, "");
    // Ca 2 mmol/l → 200.1738 and alkalinity 3 mmol/l → 150.13035.
    row("Dutch",
        "Temperatuur;pH;TDS;Calciumhardheid (mmol/l);Alkaliniteit (mmol/l)\n"
        "25;7.5;500;2;3",
        plain, {25, 7.5, 500, 200.1738, 150.13035}, "");

    // The window's own captions, as its labels and its accessible names
    // write them.
    row("the window's captions",
        "Tempreture                                               ' C;"
        "PH =  (   -LOG[H+]   )                                ---;"
        "Total Disolved Solids                                ppm (mg / lit);"
        "Calcium Hardness @ CaCo3                    ppm (mg / lit);"
        "M-Alkalinity @ CaCO3                              ppm (mg / lit)\n25;7.5;500;200;150",
        plain, worked, "");
    // The separator is given, since these headings hold commas inside quotes.
    row("the window's accessible names",
        "Temperature, °C;pH;\"Total dissolved solids, mg/L\";\"Calcium hardness as CaCO3, "
        "mg/L\";\"M-alkalinity as CaCO3, mg/L\"\n25;7.5;500;200;150",
        semicolon, worked, "");
    // The window's own conductivity caption, spelling included, reads 770 as µS/cm, giving 500.5.
    row("the window's conductivity caption",
        "T,pH,Electrical Conductivity (EC)                      micro simens/cm  ,Ca.H,Alk\n"
        "25,7.5,770,200,150",
        factor, {25, 7.5, 500.5, 200, 150}, "");
    // Two units for one heading that disagree refuse the TDS rather than picking one.
    row("one unit in two spellings that disagree",
        "T,pH,TDS g/L (mg/L),Ca.H,Alk\n25,7.5,500,200,150", plain, refused,
        "the TDS is not read in");

    // Every word understood, or no candidate.
    row("a word not understood", "T max,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, refused,
        "no column for the temperature: \"T max\" names it, but \"max\" is not understood");
    // An unknown unit refuses the temperature; the message lists the units that are read.
    row("a unit not understood", "T (°R),pH,TDS,Ca.H,Alk\n537,7.5,500,200,150", plain, refused,
        "\"°R\" is not understood. The temperature is read in °C, °F or K");
    // Result headings such as "pHs (SM)" and "Langelier" are never taken as inputs; their values 9
    // and 3 are written back and ignored.
    row("result headings are never inputs",
        "Sample,pHs (SM),T,pH,TDS,Ca.H,Alk,Langelier\nS1,9,25,7.5,500,200,150,3", plain, worked,
        "");

    // Advice that points at the fix.
    row("names below title lines", "Plant A\nexported 2024\nT,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150",
        plain, refused, "the names are on line 3: give --header-line 3");
    // A header that splits into the same names with either separator gets advice to name the
    // separator.
    row("a header that splits both ways",
        "Temp, °C;pH, SU;TDS, mg/L;Ca.H, mg/L CaCO3;Alk, mg/L CaCO3\n25;7.5;500;200;150", plain,
        refused, "give --separator semicolon");
    row("a title with commas above a header with semicolons",
        "Plant A, raw water, 2024\nT;pH;TDS;Ca.H;Alk\n25;7.5;500;200;150", plain, refused,
        "the names are on line 2: give --header-line 2");
    // Two columns headed alike cannot be told apart by that heading, so the advice asks for a
    // number.
    row("two columns of one heading, chosen by it", "T,pH,TDS,TDS,Ca.H,Alk\n25,7.5,500,500,200,150",
        withColumns({"T", "pH", "TDS", "Ca.H", "Alk"}), refused,
        "--columns: columns 3 and 4 are both headed \"TDS\"; give the one meant by its number");

    // As labs write them: read, in the unit they state or their trade's
    // convention states, with a notice of the convention.
    const QByteArray convention = "read in mg/L as CaCO3, as hardness and alkalinity are written: ";
    // "Units" beside the pH is accepted in either case.
    row("pH Units", "T,pH Units,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, worked, "");
    row("pH units", "T,pH units,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, worked, "");
    // "as CaCO3" without a measure is read in mg/L as CaCO3, with the convention notice listing
    // both columns.
    row("as CaCO3 in words, no measure",
        "T,pH,TDS,Ca hardness as CaCO3,Total Alkalinity as CaCO3\n25,7.5,500,200,150", plain,
        worked,
        convention
            + "\"Ca hardness as CaCO3\" (\"as CaCO3\" without a measure), \"Total Alkalinity "
              "as CaCO3\" (\"as CaCO3\" without a measure)");
    // "(CaCO3)" alone after an alkalinity is read as mg/L as CaCO3.
    row("CaCO3 in brackets, M in words", "T,pH,TDS,Ca.H,Alkalinity (CaCO3)\n25,7.5,500,200,150",
        plain, worked, "");
    row("M Alkalinity as CaCO3", "T,pH,TDS,Ca.H,M Alkalinity as CaCO3\n25,7.5,500,200,150", plain,
        worked, "");
    // A hardness heading in plain mg/L is read as mg/L as CaCO3 by convention, with a notice; this
    // differs from a bare "Ca (mg/L)", which is refused.
    row("a hardness in mg/L", "T,pH,TDS,Calcium hardness (mg/L),Alk\n25,7.5,500,200,150", plain,
        worked, convention + "\"Calcium hardness (mg/L)\" (a hardness in mg/L)");
    row("a hardness in ppm", "T,pH,TDS,Ca Hardness (ppm),Alk\n25,7.5,500,200,150", plain, worked,
        "");
    // The convention applies only where the name is read; "Calciumhärte" with plain mg/L is
    // refused.
    row("a hardness in mg/L where the name alone is not read",
        "T,pH,TDS,Calciumhärte (mg/L),Alk\n25,7.5,500,80.1,150", plain, refused,
        "the calcium hardness is not read in \"mg/L\"");
    // The element column "Ca (mg/L)" beside a hardness column is not a candidate, so the hardness
    // is taken and 80.1 is written back unused.
    row("an ion panel: the element beside the hardness",
        "T,pH,TDS,Ca (mg/L),Ca hardness (mg/L CaCO3),Alk\n25,7.5,500,80.1,200,150", plain, worked,
        "");
    // A hardness named in reverse order with a comma is read.
    row("the hardness named the other way round",
        "T,pH,TDS,\"Hardness, calcium (mg/L as CaCO3)\",Alk\n25,7.5,500,200,150", plain, worked,
        "");
    // Joining words such as "in" and "en" are accepted; TAC en °f 15 → 150.
    row("joining words", "Temperatur in °C;pH;TDS;Ca.H;TAC en °f\n25;7.5;500;200;15", plain, worked,
        "");
    row("of water", "Temperature of water (°C),pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, worked,
        "");
    row("del agua", "Temperatura del agua,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, worked, "");
    row("degrees C", "Temp (degrees C),pH,TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, worked, "");
    // Each of these TDS units is taken as mg/L, so 500 stays 500.
    for (const char *unit : {"mg/dm³", "g/m3", "mg/Litre", "mg L-1"}) {
        // addRow formats the row name with the unit's text.
        QTest::addRow("TDS in %s", unit)
            << "T,pH,TDS (" + QByteArray(unit) + "),Ca.H,Alk\n25,7.5,500,200,150" << plain << worked
            << QByteArray();
    }
    // 0.77 dS/m is 770 µS/cm, so TDS = 500.5; the notice states the mS/cm equivalent.
    row("dS/m", "T,pH,EC (dS/m),Ca.H,Alk\n25,7.5,0.77,200,150", factor, {25, 7.5, 500.5, 200, 150},
        "(1000 × the mS/cm)");
    // A grain (64.79891 mg) per US gallon (3.785411784 L), both exact.
    row("grains per gallon", "T,pH,TDS,Ca.H (gpg),Alk\n25,7.5,500,11.7,150", plain,
        {25, 7.5, 500, 11.7 * 64.79891 / 3.785411784, 150},
        "\"Ca.H (gpg)\" is read in gpg and converted to mg/L as CaCO3 × 64.79891/3.785411784");
    // "Dissolved solids" is read as the TDS.
    row("Dissolved solids", "T,pH,Dissolved solids (mg/L),Ca.H,Alk\n25,7.5,500,200,150", plain,
        worked, "");
    // EC25 is a conductivity (770 → 500.5) and "MO Alk" the M-alkalinity.
    row("EC25", "T,pH,EC25 (µS/cm),Ca.H,MO Alk\n25,7.5,770,200,150", factor,
        {25, 7.5, 500.5, 200, 150}, "");

    // Refusals that say what is wrong.
    row("pH in a unit it has not", "T,pH (unit),TDS,Ca.H,Alk\n25,7.5,500,200,150", plain, refused,
        "\"unit\" is not understood. The pH has no unit; beside it may stand SU, s.u., units, "
        "standard units or std units;");
    // A conductivity in a unit not known leaves no TDS, and the message lists the units that are
    // read.
    row("a conductivity in a unit not known", "T,pH,EC (S/m),Ca.H,Alk\n25,7.5,0.077,200,150",
        factor, refused,
        "no column for the TDS: \"EC (S/m)\" names a conductivity, which TDS may be computed "
        "from, but \"S/m\" is not understood. The TDS is read in mg/L or g/L, a conductivity in "
        "µS/cm, mS/cm or mS/m;");
    // Two conductivities could each give the TDS, so the run is refused.
    row("two conductivities", "T,pH,EC (µS/cm),SpC (µS/cm),Ca.H,Alk\n25,7.5,770,770,200,150",
        factor, refused,
        "columns \"EC (µS/cm)\" and \"SpC (µS/cm)\" are both conductivities that the TDS could "
        "be computed from");
    // The element alone in mg/L is refused for the hardness, as in the ion-panel row above, where
    // a hardness column stood beside it.
    row("the element alone in mg/L", "T,pH,TDS,Calcium (mg/L),Alk\n25,7.5,500,80.1,150", plain,
        refused, "the calcium hardness is not read in \"mg/L\"");
}

void BatchCsvTest::headings()
{
    QFETCH(QByteArray, input);
    QFETCH(Options, options);
    QFETCH(QList<double>, values);
    QFETCH(QByteArray, message);

    // The row gets its line end here, so the table literals need none.
    const Run result = run(input + '\n', options);
    if (!message.isEmpty()) {
        // A message is accepted when any message on standard error contains it; the failure text
        // lists all of them.
        QVERIFY2(std::any_of(result.messages.begin(), result.messages.end(),
                             [&](const QByteArray &m) { return m.contains(message); }),
                 result.messages.join('\n').constData());
    }
    // A refusal writes nothing and gives exactly one message, so a refused run prints no notices
    // beside its reason.
    if (values.isEmpty()) {
        QCOMPARE(result.status, 2);
        QCOMPARE(result.output, QByteArray());
        QCOMPARE(result.messages.size(), 1);
        return;
    }
    QCOMPARE(result.status, 0);
    // The row's own fields hold no separator, nor do the results.
    const QByteArray row = result.output.split('\n').value(1);
    // Count of fields in the row: the more frequent of semicolon and comma, plus one. These rows
    // hold no quoted separators, as the comment above says.
    const qsizetype fields = row.count(row.count(';') > row.count(',') ? ';' : ',') + 1;
    // The results, then the error column, end the row.
    const QList<double> got = outputResults(result.output, fields - ClassicResults - 1);
    // Skip: the row's own fields. With five input columns, 11 fields give 11 − 5 − 1 = 5; the
    // "result headings" row has 8 own fields and 14 in all, so it skips 8.
    QVERIFY2(nearlyEqual(got, classicFormulas(values)), result.output.constData());
}

// Random headings around known names and units, from a fixed seed: a run
// either reads every input as this test's own table says, or stops before
// any output. The table here is written apart from the program's.
void BatchCsvTest::randomHeadings()
{
    // One spelling of an input's name; needsUnit marks names that are read only when the heading
    // states a unit.
    struct Name
    {
        const char *text;
        bool needsUnit;
    };
    // One accepted unit and its conversion into the window's unit.
    struct UnitCase
    {
        const char *text;
        // The value in the window's unit is the value times `scale` plus
        // `offset`.
        double scale;
        // For °F, scale 5/9 and offset −160/9, so F × 5/9 − 160/9 = (F − 32) × 5/9.
        double offset;
    };
    // Indexed by input: temperature, pH, TDS, calcium hardness, alkalinity, the order of `window`
    // below.
    const std::array<std::vector<Name>, 5> names = {{
        {{"T", false},
         {"Temp", false},
         {"Temperature", false},
         {"Temperatur", false},
         {"Température", false}},
        {{"pH", false}},
        {{"TDS", false}, {"Total dissolved solids", false}},
        {{"Ca.H", false},
         {"Calcium hardness", false},
         {"Ca", true},
         {"Calcium", true},
         {"Calciumhärte", true},
         {"TCa", true}},
        {{"Alk", false},
         {"M-Alkalinity", false},
         {"Total alkalinity", false},
         {"TAC", true},
         {"KS4.3", true}},
    }};
    // The pH has no units, which the draw below relies on never to pick from its empty list.
    const std::array<std::vector<UnitCase>, 5> units = {{
        {{"°C", 1, 0}, {"°F", 5.0 / 9, -160.0 / 9}, {"K", 1, -273.15}, {"degrees Celsius", 1, 0}},
        {},
        {{"mg/L", 1, 0}, {"ppm", 1, 0}, {"g/L", 1000, 0}},
        {{"mg/L as CaCO3", 1, 0},
         {"mg/L as Ca", 100.0869 / 40.078, 0},
         {"mmol/L", 100.0869, 0},
         {"meq/L", 50.04345, 0},
         {"°dH", 17.848, 0},
         {"°f", 10, 0}},
        {{"mg/L as CaCO3", 1, 0},
         {"mg/L as HCO3", 50.04345 / 61.0168, 0},
         {"meq/L", 50.04345, 0},
         {"mmol/L", 50.04345, 0},
         {"°fH", 10, 0}},
    }};
    // Units that belong to another quantity than the column's.
    const std::array<std::vector<const char *>, 5> wrongUnits = {{
        {"mg/L", "meq/L"},
        {"mg/L", "°C"},
        {"°C", "mmol/L", "µS/cm x"},
        {"K", "°C", "g/L"},
        {"mg/L", "K"},
    }};
    // Words that may follow a name and leave it readable.
    const std::vector<const char *> qualifiers
        = {"water", "raw", "lab", "field", "measured", "filtered", "treated", "sample"};
    // Words that make a heading unreadable wherever they appear.
    const std::vector<const char *> noise
        = {"max", "min", "vs", "mean", "Probe2", "approx", "#", "Ca2+", "x", "per", "3", "avg"};
    // Headings that name no input, including result headings; each must be ignored.
    const std::vector<const char *> others
        = {"Sample", "Date", "Note", "pHs", "Langelier", "Site", "Operator", "pHs (SM)"};
    // The worked example in the window's units, converted into each heading's unit for the data
    // row.
    const std::array<double, 5> window = {25, 7.5, 500, 200, 150};
    // The worked example's results, as the window shows them.
    QList<double> expected;
    // The expected results are the window's shown texts, read back as doubles.
    for (const QString &text : samples::WorkedExampleShown)
        expected << text.toDouble();

    // A fixed seed makes the 400 inputs the same on every run, so any failure repeats.
    QRandomGenerator random(20261214);
    // Picks a random element; the list must not be empty.
    auto pick = [&random](const auto &list) { return list[random.bounded(int(list.size()))]; };
    int computed = 0;
    int stopped = 0;
    for (int run_ = 0; run_ < 400; ++run_) {
        QList<QByteArray> headings;
        QList<QByteArray> fields;
        // Cleared when the heading gets a wrong unit, lacks a unit it needs, or carries a noise
        // word.
        bool readable = true;
        for (std::size_t q = 0; q < 5; ++q) {
            const Name name = pick(names[q]);
            QByteArray heading = name.text;
            // A qualifier is added one time in three.
            if (random.bounded(3) == 0)
                heading += ' ' + QByteArray(pick(qualifiers));
            // A noise word is added to the name one time in fifteen.
            bool noisy = random.bounded(15) == 0;
            if (noisy)
                heading += ' ' + QByteArray(pick(noise));
            double scale = 1;
            double offset = 0;
            // No unit, a unit of the quantity, or one of another.
            const int draw = units[q].empty() ? 0 : random.bounded(16);
            // draw is 0 to 15: 0–5 (6 in 16) give no unit, 6–14 (9 in 16) a unit of the quantity,
            // and 15 (1 in 16) a wrong unit. The pH always draws 0.
            const int unitChoice = draw < 6 ? 0 : draw < 15 ? 1 : 3;
            QByteArray unit;
            if (unitChoice == 1) {
                const UnitCase &u = pick(units[q]);
                unit = u.text;
                scale = u.scale;
                offset = u.offset;
            } else if (unitChoice == 3) {
                unit = pick(wrongUnits[q]);
                readable = false;
            } else if (name.needsUnit) {
                readable = false;
            }
            if (!unit.isEmpty()) {
                // Noise after the unit, one time in fifteen, also makes the heading unreadable.
                if (random.bounded(15) == 0) {
                    unit += ' ' + QByteArray(pick(noise));
                    noisy = true;
                }
                // The four spellings of a unit: in brackets, in square brackets, after a comma and
                // after a blank.
                switch (random.bounded(4)) {
                case 0:
                    heading += " (" + unit + ')';
                    break;
                case 1:
                    heading += " [" + unit + ']';
                    break;
                case 2:
                    heading += ", " + unit;
                    break;
                default:
                    heading += ' ' + unit;
                    break;
                }
            }
            // A heading is readable only if none of the above cleared it.
            readable = readable && !noisy;
            headings << heading;
            // The field holds the window's value in the heading's unit: for °F, (25 + 160/9) /
            // (5/9) = 77. Seventeen significant digits make the text convert back to the same
            // double.
            fields << QByteArray::number((window[q] - offset) / scale, 'g', 17);
        }
        // Columns that name no input, at random places.
        const int extra = random.bounded(3);
        // Zero to two extra columns, inserted before any heading or after the last, each with the
        // value 9.
        for (int i = 0; i < extra; ++i) {
            const auto at = random.bounded(int(headings.size() + 1));
            headings.insert(at, pick(others));
            fields.insert(at, "9");
        }
        // Tabs separate the columns, so a comma inside a heading such as "T, °C" stays in that
        // heading.
        const QByteArray input = headings.join('\t') + '\n' + fields.join('\t') + '\n';

        // Default options: the headings alone decide which columns are read and in which units.
        const Run result = run(input, Options());
        // A heading that cannot be read must stop the run before any output.
        if (!readable) {
            QVERIFY2(result.status == 2 && result.output.isEmpty(), input.constData());
            ++stopped;
            continue;
        }
        QVERIFY2(result.status == 0, (input + result.messages.join('\n')).constData());
        // Every column is the row's own, so the results start right after headings.size() fields.
        QVERIFY2(nearlyEqual(outputResults(result.output, headings.size()), expected),
                 (input + result.output).constData());
        ++computed;
    }
    // Both outcomes were tried, many times.
    QVERIFY2(computed > 50 && stopped > 50,
             qPrintable(QStringLiteral("%1 computed, %2 stopped").arg(computed).arg(stopped)));
}

// The batch reference lists the names, qualifiers and units read as the
// table the program reads them by: the block between its two markers is
// vocabularyMarkdown(), so that the two cannot drift. On a difference the
// block as it should be is written beside the test, to be pasted in.
void BatchCsvTest::referenceListsTheTable()
{
    // The reference's block must sit between these two marker lines, exactly as written here.
    const QString begin = QStringLiteral("<!-- The headings table, from batch/Headings.cpp -->\n");
    const QString end = QStringLiteral("<!-- End of the headings table -->");
    QString reference;
    // The first of these files that opens and holds the begin marker is used; if none holds it,
    // the check below fails.
    for (const char *name : {"docs/batch.md", "README.md"}) {
        // Paths are taken under CORVANE_SOURCE_DIR, so the test reads the source tree's documents
        // wherever it runs.
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/") + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly)) {
            reference = QString::fromUtf8(file.readAll());
            if (reference.contains(begin))
                break;
        }
    }
    const qsizetype from = reference.indexOf(begin);
    const qsizetype to = reference.indexOf(end, from);
    QVERIFY2(from >= 0 && to > from, "the batch reference has no headings table");
    // The text between the markers, without the begin marker's own line end.
    const QString shown = reference.mid(from + begin.size(), to - from - begin.size());
    // The block expected: an empty line after the begin marker, the generated table, then a line
    // end before the end marker.
    const QString table = QLatin1Char('\n') + batch::vocabularyMarkdown() + QLatin1Char('\n');
    if (shown != table) {
        // The correct block is written as headings-table.md, relative to the working directory, so
        // it can be pasted into the reference.
        QFile expected(QStringLiteral("headings-table.md"));
        if (expected.open(QIODevice::WriteOnly))
            expected.write(table.toUtf8());
        // Fails once the file is written, whether or not the write succeeded.
        QFAIL("the headings table of the batch reference is not the program's: see "
              "headings-table.md in the test's folder");
    }
}

// The Standard Methods columns of one row: the five texts, or none, and
// the error column; the rest of the row is what it is without the option.
void BatchCsvTest::standardMethods_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<Options>("options");
    // The five Standard Methods texts, in column order: AI, pHs (SM), SI (SM), CCPP and pHeq (SM).
    QTest::addColumn<QStringList>("shown");
    // 0 where the texts are the program's to the last digit; otherwise how
    // far each value may be from its text.
    QTest::addColumn<double>("within");
    // The error column as written without the option, and with it.
    QTest::addColumn<QByteArray>("classicError");
    // The error column as written with --standard-methods.
    QTest::addColumn<QByteArray>("error");

    const Options plain;
    Options decimalComma;
    decimalComma.decimalComma = true;
    // Five empty texts, for rows whose Standard Methods columns stay empty.
    const QStringList none(5, QString());
    // The program's own texts for the worked example, compared digit for digit.
    const QStringList workedShown
        = samples::strings({"11.9771212547197", "7.32074408011092", "0.179255919889082",
                            "6.61766446524347", "7.3544230026897"});
    // The error field as written, quotes included: the quoted field with its inner quotes doubled.
    const QByteArray tdsRefused
        = "\"Run-time error 5: Invalid procedure call or argument (TDS: \"\"0\"\")\"";
    // The same for an empty pH, quoted the same way.
    const QByteArray pHRefused = "\"Run-time error 13: Type mismatch (pH: \"\"\"\")\"";
    // AI, pHs (SM), SI (SM), CCPP and pHeq (SM) worked apart from the
    // program: the same equations and constants solved by plain bisection
    // with 50 digits, rounded to 15. The program's own arithmetic in doubles
    // may differ in the last digits.
    const double workedApart = 1e-9;
    // Worked apart for 77 °F, 0.5 g/L, 4 meq/L and 3 meq/L, which convert to 25, 500, 200.1738 and
    // 150.13035, so these differ slightly from the worked example.
    const QStringList convertedApart
        = samples::strings({"11.9778757307568", "7.31998956340528", "0.180010436594721",
                            "6.65374446593153", "7.35382652241978"});
    // No dissolved solids: an ionic strength of 0, every activity
    // coefficient 1.
    const QStringList noSolidsApart
        = samples::strings({"11.9771212547197", "7.07295574937391", "0.427044250626086",
                            "18.6610951064193", "7.17248393397719"});

    // No error in either run, so both error columns are empty.
    QTest::newRow("worked example")
        << Header << Row << plain << workedShown << 0.0 << QByteArray() << QByteArray();
    QStringList commaShown;
    // The same texts with commas for points, as --decimal-comma writes them.
    for (const QString &text : workedShown)
        commaShown << QString(text).replace(u'.', u',');
    // A semicolon table, so the decimal commas need no quoting.
    QTest::newRow("worked example, decimal comma")
        << QByteArray("T;pH;TDS;Ca.H;Alk") << QByteArray("25;7,5;500;200;150") << decimalComma
        << commaShown << 0.0 << QByteArray() << QByteArray();
    // The units are converted before the Standard Methods calculation, and the results are
    // compared within 1e-9.
    QTest::newRow("°F, g/L and meq/L, converted first")
        << QByteArray("T (°F),pH,TDS (g/L),Ca (meq/L),Alk (meq/L)") << QByteArray("77,7.5,0.5,4,3")
        << plain << convertedApart << workedApart << QByteArray() << QByteArray();
    // 95 °C lies outside 0 to 90 °C: the Standard Methods columns stay empty and the error says
    // why, while the classic results are still written.
    QTest::newRow("temperature above 90 °C")
        << Header << QByteArray("95,7.5,500,200,150") << plain << none << 0.0 << QByteArray()
        << QByteArray("Standard Methods: the temperature is outside 0 to 90 degrees Celsius");
    // 200 °F is (200 − 32) × 5/9 ≈ 93.3 °C, outside the range once converted.
    QTest::newRow("200 °F, above 90 °C once converted")
        << QByteArray("T (°F),pH,TDS,Ca.H,Alk") << QByteArray("200,7.5,500,200,150") << plain
        << none << 0.0 << QByteArray()
        << QByteArray("Standard Methods: the temperature is outside 0 to 90 degrees Celsius");
    // 20001 mg/L is one above the accepted upper bound.
    QTest::newRow("TDS above 20000")
        << Header << QByteArray("25,7.5,20001,200,150") << plain << none << 0.0 << QByteArray()
        << QByteArray("Standard Methods: the dissolved solids are outside 0 to 20000 mg/L");
    // At pH 12.5 with this alkalinity no bicarbonate is left, so the Standard Methods calculation
    // refuses.
    QTest::newRow("pH that leaves no bicarbonate")
        << Header << QByteArray("25,12.5,500,20,12") << plain << none << 0.0 << QByteArray()
        << QByteArray("Standard Methods: at this pH the alkalinity leaves no bicarbonate");
    // TDS 0 fails the classic calculation's logarithm, while Standard Methods computes with an
    // ionic strength of 0; the row still counts as failed.
    QTest::newRow("TDS 0: the classic error, the Standard Methods results")
        << Header << QByteArray("25,7.5,0,200,150") << plain << noSolidsApart << workedApart
        << tdsRefused << tdsRefused;
    // A hardness of 0 is refused by both calculations, and the two reasons share one quoted field.
    QTest::newRow("hardness 0: both refuse it, both say so")
        << Header << QByteArray("25,7.5,500,0,150") << plain << none << 0.0
        << QByteArray("\"Run-time error 5: Invalid procedure call or argument (Ca.H: \"\"0\"\")\"")
        << QByteArray("\"Run-time error 5: Invalid procedure call or argument (Ca.H: \"\"0\"\"); "
                      "Standard Methods: the calcium hardness is not above 0\"");
    // A missing pH is said once, by the classic error, with nothing added for Standard Methods.
    QTest::newRow("pH missing, said once") << Header << QByteArray("25,,500,200,150") << plain
                                           << none << 0.0 << pHRefused << pHRefused;
    // chopped(1) drops the closing quote so the Standard Methods reason joins the same quoted
    // field, which the appended text closes again.
    QTest::newRow("TDS 0 and pH missing, both said")
        << Header << QByteArray("25,,0,200,150") << plain << none << 0.0 << tdsRefused
        << tdsRefused.chopped(1)
               + "; Standard Methods: not computed, as pH: \"\"\"\" is not a number\"";
    const QByteArray shortRow = "CSV error on line 2: 3 fields where the header has 5";
    // A CSV error gives no results of either kind, and the error is the same with and without the
    // option.
    QTest::newRow("CSV error, no results")
        << Header << QByteArray("25,7.5,500") << plain << none << 0.0 << shortRow << shortRow;
}

void BatchCsvTest::standardMethods()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, row);
    QFETCH(Options, options);
    QFETCH(QStringList, shown);
    QFETCH(double, within);
    QFETCH(QByteArray, classicError);
    QFETCH(QByteArray, error);

    // These headers use either semicolons or commas; a semicolon anywhere picks the semicolon.
    const char separator = header.contains(';') ? ';' : ',';
    const QByteArray input = header + '\n' + row + '\n';
    // The same input is run without the option, then with it; only the option differs.
    const Run classic = run(input, options);
    options.standardMethods = true;
    const Run both = run(input, options);

    // The first data row, everything after the header line.
    const QByteArray classicLine = classic.output.mid(classic.output.indexOf('\n') + 1);
    const QByteArray ending = separator + classicError + '\n';
    // The classic row must end with the separator, its error field and LF.
    QVERIFY2(classicLine.endsWith(ending), classicLine.constData());
    // The classic row without its error field, with the separator put back: everything the
    // Standard Methods row must begin with.
    const QByteArray kept = classicLine.chopped(ending.size()) + separator;
    const QByteArray errorEnding = separator + error + '\n';
    const QByteArray line = both.output.mid(both.output.indexOf('\n') + 1);
    // With the option, the row keeps all of the classic part and ends with its own error field.
    QVERIFY2(line.startsWith(kept) && line.endsWith(errorEnding), line.constData());
    // The middle part holds the five Standard Methods fields; with the example "…,r5," kept and
    // ",\n" as the error ending, "a,b,c,d,e" splits into five fields, and an all-empty ",,,,"
    // splits into five empty ones.
    const QList<QByteArray> fields
        = line.mid(kept.size(), line.size() - kept.size() - errorEnding.size()).split(separator);
    QCOMPARE(fields.size(), shown.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // 0 means the texts must match exactly; otherwise each value may be off by `within`.
        if (within == 0) {
            QCOMPARE(QString::fromUtf8(fields[i]), shown[i]);
        } else {
            QVERIFY2(std::abs(fields[i].toDouble() - shown[i].toDouble()) <= within,
                     fields[i].constData());
        }
    }
    // The Standard Methods columns come between the classic results and the
    // error column.
    const QByteArray classicHeader = classic.output.left(classic.output.indexOf('\n'));
    // The classic header must end with the separator and "error", so the new columns can be placed
    // before it.
    const QByteArray errorColumn = separator + QByteArray("error");
    QVERIFY2(classicHeader.endsWith(errorColumn), classicHeader.constData());
    // With the option the header gains the five Standard Methods headings between the classic
    // results and the error column.
    QCOMPARE(both.output.left(both.output.indexOf('\n')),
             classicHeader.chopped(errorColumn.size())
                 + QByteArray(separator + QByteArray("AI") + separator + "pHs (SM)" + separator
                              + "SI (SM)" + separator + "CCPP (mg/L CaCO3)" + separator
                              + "pHeq (SM)" + separator + "error"));
    // A row without its Standard Methods results has failed.
    QCOMPARE(both.status, error.isEmpty() ? 0 : 1);
}

// Tables pasted one under the other: each header starts a section whose rows
// are read by its own columns and units.
void BatchCsvTest::sections_data()
{
    addTableColumns();
    const Options plain;
    // The section tables use a Sample column, so each row can be told apart in the output.
    const QByteArray header = "Sample,T,pH,TDS,Ca.H,Alk";
    const QByteArray headerOut = header + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\n";
    const QByteArray first = header + "\nS1," + Row + '\n';
    const QByteArray firstOut = headerOut + "S1," + Computed;
    // The notice given for each later header that is read; it names the line of that header.
    const QByteArray newHeader = "line 3: a new header: the rows under it are read by its columns";
    // The prefix of the one message that stops a run at a later header; the rows above it are
    // already written.
    const QByteArray stops = "line 3: a new header that cannot be used, so the run stops here: ";

    const QByteArray fahrenheit = "Sample,pH,T (\xC2\xB0"
                                  "F),TDS,Ca.H,Alk";
    // The later section puts the pH before a °F temperature; its rows are read by its own columns,
    // 77 → 25, and the conversion notice carries the line prefix.
    QTest::newRow("columns shuffled and in °F")
        << first + fahrenheit + "\nS2,7.5,77,500,200,150\nS3,7.5,77,500,200,150\n"
        << plain
        << firstOut + fahrenheit
               + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\nS2,7.5,77,500,200,150," + Results
               + ",\nS3,7.5,77,500,200,150," + Results + ",\n"
        << 0
        << QByteArrayList{newHeader, "line 3: \"T (\xC2\xB0"
                                     "F)\" is read in \xC2\xB0"
                                     "F and converted to \xC2\xB0"
                                     "C as (F \xE2\x88\x92 32) \xC3\x97 5/9"};
    // A repeated identical header is still a new section, with its notice, and written again.
    QTest::newRow("the same header again")
        << first + first << plain << firstOut + firstOut << 0 << QByteArrayList{newHeader};
    // A later header with fewer columns starts a section without the Note column; its rows need no
    // padding.
    QTest::newRow("fewer columns below")
        << QByteArray(header + ",Note\nS1," + Row + ",ok\nT,pH,TDS,Ca.H,Alk\n" + Row + '\n')
        << plain
        << header + ",Note,pHs,pHeq,Ryznar,Langelier,Puckorius,error\nS1," + Row + ",ok," + Results
               + ",\nT,pH,TDS,Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n" + Computed
        << 0 << QByteArrayList{newHeader};
    // The start of the error these rows get: five empty results, then a Type mismatch that names
    // the TDS, as the expected bytes show.
    const QByteArray notANumber = NoResults + ",\"Run-time error 13: Type mismatch (TDS: \"\"";
    // Rows of n/a and ND are data rows, not headers: each fails on its values, and S3 below is
    // still computed.
    QTest::newRow("rows of n/a and ND are rows of data")
        << header + "\nS1,n/a,n/a,n/a,n/a,n/a\nS2,ND,ND,ND,ND,ND\nS3," + Row + '\n'
        << plain
        << headerOut + "S1,n/a,n/a,n/a,n/a,n/a" + notANumber + "n/a\"\")\"\nS2,ND,ND,ND,ND,ND"
               + notANumber + "ND\"\")\"\nS3," + Computed
        << 1 << QByteArrayList{"2 of 3 rows failed; the error column tells why"};
    // A number where the temperature heading would stand makes the line a data row, which fails on
    // its TDS text.
    QTest::newRow("a number where an input was: a row of data")
        << first + "S2,25,pH,TDS,Ca.H,Alk\n"
        << plain << firstOut + "S2,25,pH,TDS,Ca.H,Alk" + notANumber + "TDS\"\")\"\n"
        << 1 << QByteArrayList{Failed};
    const Options chosen = withColumns({"Temp", "Acid", "Solids", "Hard", "MAlk"});
    // Names given with --columns are found again in a reordered later header, and the rows below
    // are read by their new places.
    QTest::newRow("columns chosen by name, found again below")
        << QByteArray("Temp,Acid,Solids (mg/L),Hard (mg/L as CaCO3),MAlk (mg/L as CaCO3)\n"
                      "25,7.5,500,200,150\n"
                      "Solids (mg/L),Temp,Acid,Hard (mg/L as CaCO3),MAlk (mg/L as CaCO3)\n"
                      "500,25,7.5,200,150\n")
        << chosen
        << "Temp,Acid,Solids (mg/L),Hard (mg/L as CaCO3),MAlk (mg/L as CaCO3),pHs,pHeq,Ryznar,"
           "Langelier,Puckorius,error\n"
               + Computed
               + "Solids (mg/L),Temp,Acid,Hard (mg/L as CaCO3),MAlk (mg/L as CaCO3),pHs,pHeq,"
                 "Ryznar,Langelier,Puckorius,error\n"
                 "500,25,7.5,200,150,"
               + Results + ",\n"
        << 0 << QByteArrayList{newHeader};

    // --columns by number: below, the column that reads as the numbered one
    // did in the first header, wherever it stands.
    const Options byNumber = withColumns({"2", "3", "4", "5", "6"});
    // A first header whose headings state units, so the columns chosen by number have a known
    // quantity and unit for the later sections to match.
    const QByteArray janHeader = "Sample,T (\xC2\xB0"
                                 "C),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3)";
    const QByteArray jan = janHeader + "\nJan," + Row + '\n';
    const QByteArray janOut
        = janHeader + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\nJan," + Computed;
    const QByteArray totalHardness = "Sample,T (\xC2\xB0"
                                     "C),pH,TDS (mg/L),Total hardness (mg/L CaCO3),Ca.H (mg/L "
                                     "CaCO3),Alk (mg/L CaCO3)";
    // Column 5 now holds the total hardness; the calcium hardness is followed to column 6 because
    // that column reads as the same quantity, not by its number.
    QTest::newRow("by number, a total hardness column inserted below")
        << jan + totalHardness + "\nFeb,25,7.5,500,320,200,150\n"
        << byNumber
        << janOut + totalHardness
               + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\nFeb,25,7.5,500,320,200,150," + Results
               + ",\n"
        << 0 << QByteArrayList{newHeader};
    const QByteArray swapped = "Sample,T (\xC2\xB0"
                               "C),pH,TDS (mg/L),Alk (mg/L CaCO3),Ca.H (mg/L CaCO3)";
    // The hardness and alkalinity columns trade places, and each is still found by what it reads
    // as.
    QTest::newRow("by number, two columns swapped below")
        << jan + swapped + "\nFeb,25,7.5,500,150,200\n"
        << byNumber
        << janOut + swapped + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\nFeb,25,7.5,500,150,200,"
               + Results + ",\n"
        << 0 << QByteArrayList{newHeader};
    // A temperature column in °F in the same place still reads as the temperature, and 77 is
    // converted to 25.
    QTest::newRow("by number, an alike column in another unit below")
        << jan
               + "Sample,T (\xC2\xB0"
                 "F),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3)\nFeb,77,"
               + Row.mid(3) + '\n'
        << byNumber
        << janOut
               + "Sample,T (\xC2\xB0"
                 "F),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3),"
                 "pHs,pHeq,Ryznar,Langelier,Puckorius,error\nFeb,77,"
               + Row.mid(3) + ',' + Results + ",\n"
        << 0
        << QByteArrayList{newHeader, "line 3: \"T (\xC2\xB0"
                                     "F)\" is read in \xC2\xB0"
                                     "F and converted to \xC2\xB0"
                                     "C as (F \xE2\x88\x92 32) \xC3\x97 5/9"};
    // A heading not understood as a quantity is found again by its exact text, here moved and in
    // another unit.
    QTest::newRow("by number, a parameter code found again by its text")
        << QByteArray("Site,P00010 (\xC2\xB0"
                      "C),pH,TDS,Ca.H,Alk\nA,25,7.5,500,200,150\n"
                      "Site,pH,P00010 (\xC2\xB0"
                      "F),TDS,Ca.H,Alk\nB,7.5,77,500,200,150\n")
        << byNumber
        << "Site,P00010 (\xC2\xB0"
           "C),pH,TDS,Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,"
           "error\nA,"
               + Computed
               + "Site,pH,P00010 (\xC2\xB0"
                 "F),TDS,Ca.H,Alk,pHs,pHeq,Ryznar,"
                 "Langelier,Puckorius,error\nB,7.5,77,500,200,150,"
               + Results + ",\n"
        << 0
        << QByteArrayList{newHeader, "line 3: \"P00010 (\xC2\xB0"
                                     "F)\" is read in \xC2\xB0"
                                     "F and converted to \xC2\xB0"
                                     "C as (F \xE2\x88\x92 32) \xC3\x97 5/9"};
    // The numbered heading's text appears in no column of the later header, so the run stops after
    // the first section, with status 2.
    QTest::newRow("by number, a parameter code not found again")
        << QByteArray("Site,P00010 (\xC2\xB0"
                      "C),pH,TDS,Ca.H,Alk\nA,25,7.5,500,200,150\n"
                      "Site,P00011 (\xC2\xB0"
                      "C),pH,TDS,Ca.H,Alk\nB,25,7.5,500,200,150\n")
        << byNumber
        << "Site,P00010 (\xC2\xB0"
           "C),pH,TDS,Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,"
           "error\nA,"
               + Computed
        << 2
        << QByteArrayList{stops
                          + "--columns gives the temperature by its number, 2, which the first "
                            "header heads \"P00010 (\xC2\xB0"
                            "C)\"; no column of this header has "
                            "that name. Give that column by its header text in --columns"};
    // No later column reads as the calcium hardness, since "Total hardness" is another quantity,
    // so the run stops.
    QTest::newRow("by number, no column below reads as the hardness did")
        << jan
               + "Sample,T (\xC2\xB0"
                 "C),pH,TDS (mg/L),Total hardness (mg/L CaCO3),Alk (mg/L "
                 "CaCO3)\nFeb,25,7.5,500,320,150\n"
        << byNumber << janOut << 2
        << QByteArrayList{stops
                          + "--columns gives the calcium hardness by its number, 5, which the "
                            "first header heads \"Ca.H (mg/L CaCO3)\" (the calcium hardness); no "
                            "column of this header reads as the calcium hardness. Give that "
                            "column by its header text in --columns"};
    // Two later columns could each be the calcium hardness, so the run stops rather than picking
    // one.
    QTest::newRow("by number, two columns below read as the hardness did")
        << jan
               + "Sample,T (\xC2\xB0"
                 "C),pH,TDS (mg/L),Ca hardness,Ca.H (mg/L as Ca),Alk (mg/L "
                 "CaCO3)\nFeb,25,7.5,500,200,80,150\n"
        << byNumber << janOut << 2
        << QByteArrayList{stops
                          + "--columns gives the calcium hardness by its number, 5, which the "
                            "first header heads \"Ca.H (mg/L CaCO3)\" (the calcium hardness); "
                            "columns \"Ca hardness\" and \"Ca.H (mg/L as Ca)\" of this header "
                            "could both be it. Give that column by its header text in --columns"};

    // A later header with a heading not understood stops the run, with the
    // reason the first header would get; it is never a row of data with the
    // rows below read by the header above.
    const QByteArray plainFirst = "Sample,T (\xC2\xB0"
                                  "C),pH,TDS,Ca.H,Alk\nJan,"
                                  + Row + '\n';
    // The first section's output, always written before a later header stops the run.
    const QByteArray plainFirstOut = "Sample,T (\xC2\xB0"
                                     "C),pH,TDS,Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,"
                                     "error\nJan,"
                                     + Computed;
    const QByteArray wordsRead = "Sample,Temp (\xC2\xB0"
                                 "F),pH Units,Dissolved solids (mg/L),Ca.H,Alk";
    QTest::newRow("a later header of words read")
        << plainFirst + wordsRead + "\nFeb,77,7.5,500,200,150\n"
        << plain
        << plainFirstOut + wordsRead
               + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\nFeb,77,7.5,500,200,150," + Results
               + ",\n"
        << 0
        << QByteArrayList{newHeader, "line 3: \"Temp (\xC2\xB0"
                                     "F)\" is read in \xC2\xB0"
                                     "F and converted to \xC2\xB0"
                                     "C as (F \xE2\x88\x92 32) \xC3\x97 5/9"};
    // Each case adds a later header that cannot be used: only the first section is written, the
    // status is 2, and the one message is the reason the header would get as the first one.
    auto laterHeader = [&](const char *name, const QByteArray &header, const QByteArray &why) {
        QTest::newRow(name) << plainFirst + header + "\nFeb,77,7.5,500,200,150\n"
                            << plain << plainFirstOut << 2 << QByteArrayList{stops + why};
    };
    laterHeader("a later header with a name not understood",
                "Sample,Wassertemp. (\xC2\xB0"
                "F),pH,TDS,Ca.H,Alk",
                "no column for the temperature (T, Temp or Temperature). The header has "
                "\"Sample\", \"Wassertemp. (\xC2\xB0"
                "F)\", \"pH\", \"TDS\", \"Ca.H\", \"Alk\"; "
                "name the columns with --columns");
    laterHeader("a later header with the total hardness",
                "Sample,T (\xC2\xB0"
                "F),pH,TDS,Total hardness,Alk",
                "no column for the calcium hardness: \"Total hardness\" is the total hardness "
                "(calcium and magnesium), not the calcium hardness the calculation takes. Add a "
                "column with it, or name that column with --columns if it is meant");
    laterHeader("a later header with the P-alkalinity",
                "Sample,T (\xC2\xB0"
                "F),pH,TDS,Ca.H,P-Alk",
                "no column for the M-alkalinity: \"P-Alk\" is the P-alkalinity, not the "
                "M-alkalinity the calculation takes. Add a column with it, or name that column "
                "with --columns if it is meant");
    laterHeader("a later header with a hardness that is the total",
                "Sample,T (\xC2\xB0"
                "F),pH,TDS,Hardness (mg/L CaCO3),Alk",
                "no column for the calcium hardness: \"Hardness (mg/L CaCO3)\" is the total "
                "hardness (calcium and magnesium), not the calcium hardness the calculation "
                "takes. Add a column with it, or name that column with --columns if it is meant");
    // Censored values and values with units are data rows: each fails on its TDS field ("-" and
    // the text in the TDS place), and S3 is still computed.
    QTest::newRow("rows of censored values and values with units are rows of data")
        << header
               + "\nS1,-,-,-,-,-\nS2,<0.5,<0.5 mg/L,25 \xC2\xB0"
                 "C,7.5 SU,n.d.\nS3,"
               + Row + '\n'
        << plain
        << headerOut + "S1,-,-,-,-,-" + NoResults
               + ",\"Run-time error 13: Type mismatch (TDS: \"\"-\"\")\"\nS2,<0.5,<0.5 mg/L,25 "
                 "\xC2\xB0"
                 "C,7.5 SU,n.d."
               + NoResults
               + ",\"Run-time error 13: Type mismatch (TDS: \"\"25 \xC2\xB0"
                 "C\"\")\"\nS3,"
               + Computed
        << 1 << QByteArrayList{"2 of 3 rows failed; the error column tells why"};

    // Refused: the rows above are written, none below.
    QTest::newRow("a unit not read")
        << first + "Sample,T (\xC2\xB0R),pH,TDS,Ca.H,Alk\nS2,537,7.5,500,200,150\n"
        << plain << firstOut << 2
        << QByteArrayList{stops
                          + "no column for the temperature: \"T (\xC2\xB0R)\" names it, but "
                            "\"\xC2\xB0R\" is not understood. The temperature is read in \xC2\xB0"
                            "C, \xC2\xB0"
                            "F or K; a heading is read only when every word of it is known "
                            "(corvane-batch --help lists them): change the heading, or choose "
                            "the column with --columns"};
    // A later header that is not well-formed CSV stops the run after the first section.
    QTest::newRow("not well-formed")
        << first + "\"Sample\"x,T,pH,TDS,Ca.H,Alk\nS2," + Row + '\n'
        << plain << firstOut << 2
        << QByteArrayList{stops
                          + "a header here is not well-formed CSV (a quote is not closed "
                            "where it should be)"};
    Options factor;
    factor.tdsFactor = 0.65;
    // The first section's conductivity gives TDS 500.5; the second header reads a plain TDS while
    // --tds-factor is set, which stops the run with status 2 after the first row.
    QTest::newRow("--tds-factor, and TDS below")
        << QByteArray("T,pH,EC (\xC2\xB5S/cm),Ca.H,Alk\n25,7.5,770,200,150\n"
                      "T,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150\n")
        << factor
        << QByteArray("T,pH,EC (\xC2\xB5S/cm),Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
                      "25,7.5,770,200,150,")
               + resultsFor(samples::strings({"25", "7.5", "500.5", "200", "150"})) + ",\n"
        << 2
        << QByteArrayList{"\"EC (\xC2\xB5S/cm)\" is a conductivity in \xC2\xB5S/cm: TDS is "
                          "taken as 0.65 \xC3\x97 EC, with EC in \xC2\xB5S/cm",
                          stops
                              + "--tds-factor computes TDS from a conductivity, but the column "
                                "read as TDS, \"TDS\", is not a conductivity (in \xC2\xB5S/cm, "
                                "mS/cm or mS/m): leave --tds-factor out, or choose a conductivity "
                                "column with --columns"};
}

void BatchCsvTest::sections()
{
    checkTable();
}

// A table of good and failed rows, in converted units, gives what it gave
// before there was a --standard-methods option, byte for byte; with the
// option, the same rows on the same threads give the same bytes in every
// batching.
void BatchCsvTest::defaultOutputUnchanged()
{
    // Reads a resource whole; a file that cannot be opened gives an empty array, which the check
    // below catches.
    auto contents = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The table of good and failed rows in converted units, and the output kept for it.
    const QByteArray input = contents(QStringLiteral(":/data/batch-samples.csv"));
    const QByteArray expected = contents(QStringLiteral(":/data/batch-samples-default.csv"));
    QVERIFY(!input.isEmpty() && !expected.isEmpty());
    // 64-byte batches on one thread and on three must both give the kept bytes.
    for (const int threads : {1, 3})
        QCOMPARE(run(input, Options(), 64, threads).output, expected);

    Options standardMethods;
    standardMethods.standardMethods = true;
    const Run whole = run(input, standardMethods);
    // With the option, the output has as many lines as without it.
    QCOMPARE(whole.output.count('\n'), expected.count('\n'));
    // The same output in 64-byte batches on three threads as read whole on one.
    QCOMPARE(run(input, standardMethods, 64, 3).output, whole.output);
}

// Records split across reads, records longer than a read, records longer
// than the limit, and batches computed out of order by several threads
// give the same bytes.
void BatchCsvTest::sameWhateverTheBatchesAndThreads()
{
    // A UTF-8 mark and CRLF line ends, which every batching must keep.
    QByteArray input = "\xEF\xBB\xBFSample,T,pH,TDS,Ca.H,Alk\r\n";
    // Forty numbered rows, with extra records inserted after some of them.
    for (int i = 0; i < 40; ++i) {
        // T is quoted and runs from 5 to 44, and the TDS runs from 100 + 37 × i, so for i = 3 the
        // row is S3,"8",7.5,211,200,150; each row gives different results.
        input += "S" + QByteArray::number(i) + ",\"" + QByteArray::number(5 + i) + "\",7.5,"
                 + QByteArray::number(100 + 37 * i) + ",200,150\r\n";
        // After i = 0, 7, 14, 21, 28 and 35: a quoted label holding CRLF and doubled quotes, an
        // empty pH that fails the row, and a blank line.
        if (i % 7 == 0)
            input += "\"note\r\n\"\"quoted\"\"\",25,,500,200,150\r\n\r\n";
        // After i = 0, 11, 22 and 33: a row of two fields, which fails.
        if (i % 11 == 0)
            input += "short,1\r\n";
        // After i = 0, 13, 26 and 39: a quoted field whose closing quote lies beyond a line break
        // and 60 bytes, longer than the 48-byte limit but within the default.
        if (i % 13 == 0)
            input += "\"a line break, then its closing quote far on:\r\n" + QByteArray(60, 'b')
                     + "\"," + Row + "\r\n";
    }
    // An unclosed quote that runs to its line end, then a last row with no line end at all.
    input += "\"open," + Row + "\r\nlast," + Row;
    // The default limit and 48 bytes, which leaves out the long quoted records.
    for (const std::size_t limit : {batch::RecordLimit, std::size_t{48}}) {
        Options options;
        options.recordLimit = limit;
        const Run whole = run(input, options);
        // Some rows fail under both limits, so the status is 1.
        QCOMPARE(whole.status, 1);
        // The last row is read even after the unclosed quote, and is written ended with the CRLF
        // of the rows before it.
        QVERIFY(whole.output.endsWith("last," + Computed.chopped(1) + "\r\n"));
        // Batches of 1 to 1000 bytes cut records, quoted line breaks and the mark at every
        // possible place.
        for (const std::size_t batchBytes : {1, 2, 3, 7, 64, 1000}) {
            for (const int threads : {1, 3}) {
                const Run parts = run(input, options, batchBytes, threads);
                QCOMPARE(parts.output, whole.output);
                // Messages must match too, in the same order, even when batches are computed on
                // several threads.
                QCOMPARE(parts.messages, whole.messages);
            }
        }
    }
}

void BatchCsvTest::separatorDetection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");

    // One comma against one semicolon is a tie, which goes to the comma.
    QTest::newRow("comma") << QByteArray("a,b;c\n") << ',';
    // Two semicolons beat one comma.
    QTest::newRow("semicolon") << QByteArray("a;b;c,d\n") << ';';
    // Two tabs beat one semicolon.
    QTest::newRow("tab") << QByteArray("a\tb\tc;d\n") << '\t';
    // The two semicolons inside quotes are not counted; the two commas outside are.
    QTest::newRow("in quotes, not counted") << QByteArray("\"a;b;c\",d,e\n") << ',';
    // A line of only separators and a line of spaces count as blank, so the tabs of the first line
    // with text decide.
    QTest::newRow("first line not blank") << QByteArray(";;;\n  \na\tb\n") << '\t';
    // One of each is a three-way tie, which the comma wins.
    QTest::newRow("tie goes to the comma") << QByteArray("a,b;c\tb\n") << ',';
    // With no separator at all the comma is assumed.
    QTest::newRow("none") << QByteArray("abc\n") << ',';
    // The line continues past the quoted line break; only the two semicolons outside the quotes
    // count.
    QTest::newRow("quoted line break") << QByteArray("\"a\nb;c;d\";e;f\n") << ';';
    // A quote inside an unquoted field opens nothing, so the two semicolons after it count and
    // beat the one comma.
    QTest::newRow("quote inside a field, an ordinary character")
        << QByteArray("Pipe 5\";T;pH,x\n") << ';';
    // A lone CR ends the first line, so the 'd' after it is not part of that line.
    QTest::newRow("lone CR ends the line") << QByteArray("a;b;c\rd") << ';';
}

void BatchCsvTest::separatorDetection()
{
    QFETCH(QByteArray, text);
    QFETCH(char, separator);

    // With the line end present, the answer comes from the text alone.
    QCOMPARE(batch::detectSeparator(text.toStdString(), false), std::optional<char>(separator));
    // Without its line end the line may go on, unless the input ends there.
    text.chop(1);
    // Without its line end the line could still go on, so no answer is given yet. For the lone-CR
    // row, chopping removes the 'd' and leaves the CR last, which still gives no answer here.
    QCOMPARE(batch::detectSeparator(text.toStdString(), false), std::nullopt);
    // Told the input ends there, the detector decides on the incomplete line and gives the same
    // separator.
    QCOMPARE(batch::detectSeparator(text.toStdString(), true), std::optional<char>(separator));
}

// Runs every slot under a QCoreApplication; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp rather than in a header.
QTEST_GUILESS_MAIN(BatchCsvTest)
#include "tst_batch_csv.moc"
