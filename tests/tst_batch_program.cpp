/*
 * Runs the built corvane-batch program as a child process through runProgram and checks the Ran it
 * returns: the exit status, the standard output bytes and the standard error bytes. Most slots are
 * table driven: a _data method adds one row per case, and the slot of the same name fetches that
 * row, runs the program and compares. The constants Good, GoodOut, OneBad, NoInputs and GoodNotice
 * are shared by the tables, so one change to the program's output format touches them all. Other
 * slots work in a QTemporaryDir with the writeFile and contents helpers to check what -o leaves on
 * disk, and start the program directly for the signal and terminal cases.
 */
#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include "runtime/Version.h"
#include "tests/RunBatch.h"
#include "tests/Samples.h"

// corvane-batch as a user runs it: arguments, standard input, the exit
// status, what it writes to standard output and standard error, and the -o
// file.

using namespace Qt::StringLiterals;

namespace {

// True only when the file opens and every byte is written, so a short write fails the QVERIFY that
// wraps the call.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable or absent file gives the marker text rather than an empty array, so a file that
// was never written cannot pass as one that holds nothing.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// One header of the five input columns and one row; its computed results are the strings in
// samples::WorkedExampleShown.
const QByteArray Good = "T,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150\n";
// The output keeps the input cells, adds the computed columns and a last error column, which stays
// empty (the row ends in a comma) when the row computes.
const QByteArray GoodOut
    = "T,pH,TDS,Ca.H,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n25,7.5,500,"
      "200,150,"
      + samples::WorkedExampleShown.join(u',').toUtf8() + ",\n";
// The second row has a word where the TDS number goes, so one of the two rows fails and the other
// computes.
const QByteArray OneBad = Good + "25,7.5,none,200,150\n";
// Only three input columns, with no hardness or alkalinity, so the whole run is refused before any
// row is written.
const QByteArray NoInputs = "T,pH,TDS\n25,7.5,500\n";
// Standard error on reading Good: the columns without a unit.
const QByteArray GoodNotice
    = "corvane-batch: no unit in the header, so read in the calculation's unit: \"T\" in °C, "
      "\"TDS\" in mg/L, \"Ca.H\" in mg/L as CaCO3, \"Alk\" in mg/L as CaCO3\n";

} // namespace

// Each pair of a _data method and its slot runs once per table row.
class BatchProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
    void outputFileAppearsWhole_data();
    void outputFileAppearsWhole();
    void refusedRunLeavesOutputFileAlone_data();
    void refusedRunLeavesOutputFileAlone();
    void outputFiles_data();
    void outputFiles();
    void interruptedAtOnce();
    void hintOnATerminal();
    void helpAndVersion();
};

// The statuses are 0 when every row computed, 1 when the output was written but a row failed, and
// 2 when the run was refused; every status-2 row expects empty standard output.
void BatchProgramTest::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // No arguments, so the table is read from standard input.
    QTest::newRow("every row computed") << QStringList() << Good << 0 << GoodOut << GoodNotice;
    QTest::newRow("- is standard input")
        << QStringList{u"-"_s} << Good << 0 << GoodOut << GoodNotice;
    // The failed row keeps its own cells, leaves the five result cells empty, and quotes the error
    // cell with inner quotes doubled, as CSV does; the summary goes to standard error after the
    // notice.
    QTest::newRow("a row failed")
        << QStringList() << OneBad << 1
        << GoodOut
               + "25,7.5,none,200,150,,,,,,\"Run-time error 13: Type mismatch (TDS: "
                 "\"\"none\"\")\"\n"
        << GoodNotice + "corvane-batch: 1 of 2 rows failed; the error column tells why\n";
    // The message lists the accepted header names for both missing quantities and the headers that
    // were found.
    QTest::newRow("no input columns")
        << QStringList() << NoInputs << 2 << QByteArray()
        << QByteArray("corvane-batch: no column for the calcium hardness (Ca.H, CaH, Ca hardness "
                      "or Calcium hardness; Ca or Calcium with a unit), nor for the M-alkalinity "
                      "(Alk, M.Alk., Alkalinity, "
                      "M-Alkalinity, Total alkalinity, MO Alk or MO Alkalinity). The header has "
                      "\"T\", \"pH\", \"TDS\"; "
                      "name the columns with --columns\n");
    // The second would silently override the first; an empty file name
    // would write to standard output as if all were well.
    QTest::newRow("an option given twice")
        << QStringList{u"--tds-factor"_s, u"0.5"_s, u"--tds-factor"_s, u"0.6"_s} << Good << 2
        << QByteArray()
        << QByteArray("corvane-batch: --tds-factor is given twice; give it once (see "
                      "corvane-batch --help)\n");
    // QString() passes an empty argument after -o, which must be refused rather than taken as
    // standard output.
    QTest::newRow("an empty output file name")
        << QStringList{u"-o"_s, QString()} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: --output takes a file name, and \"\" is none; leave the "
                      "option out to write to standard output (see corvane-batch --help)\n");
    // The option name appears without its dashes in this message.
    QTest::newRow("unknown option")
        << QStringList{u"--frobnicate"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: Unknown option 'frobnicate'. (see corvane-batch --help)\n");
    // Only comma, semicolon and tab are accepted separators; any other character is refused.
    QTest::newRow("unknown separator")
        << QStringList{u"--separator"_s, u"|"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: the separator is comma, semicolon or tab, not \"|\" (see "
                      "corvane-batch --help)\n");
    // Four names is neither of the two accepted counts, five or seven.
    QTest::newRow("four columns named")
        << QStringList{u"--columns"_s, u"T,pH,TDS,Ca"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: --columns takes five columns, for temperature, pH, TDS, "
                      "hardness and alkalinity, or seven, with chloride and sulfate after them, "
                      "separated by commas, each a number or a header text (in quotes when it "
                      "holds a comma or a quote) (see corvane-batch --help)\n");
    // GoodOut.mid(17) drops the 17 bytes of "T,pH,TDS,Ca.H,Alk", so the expected output keeps the
    // input's own header, quoted cell included, followed by the computed headings; the TDS entry
    // leaves the notice because "TDS, mg/L" carries its unit.
    QTest::newRow("columns by number and quoted name")
        << QStringList{u"--columns"_s, uR"(1,2,"TDS, mg/L",4,5)"_s}
        << QByteArray("T,pH,\"TDS, mg/L\",Ca.H,Alk\n25,7.5,500,200,150\n") << 0
        << "T,pH,\"TDS, mg/L\",Ca.H,Alk" + GoodOut.mid(17)
        << QByteArray(GoodNotice).replace("\"TDS\" in mg/L, ", "");
    // Blanks after the commas are accepted as if absent.
    QTest::newRow("blanks in the column list")
        << QStringList{u"--columns"_s, u"1, 2, 3, 4, 5"_s} << Good << 0 << GoodOut << GoodNotice;
    // The input cell 298.15 is copied to the output unchanged, while the results are those of 25
    // °C; the conversion is told on standard error, and the temperature drops out of the no-unit
    // notice.
    QTest::newRow("a unit converted, and told")
        << QStringList() << QByteArray("T (K),pH,TDS,Ca.H,Alk\n298.15,7.5,500,200,150\n") << 0
        << "T (K),pH,TDS,Ca.H,Alk" + GoodOut.mid(17).replace("\n25,", "\n298.15,")
        << "corvane-batch: \"T (K)\" is read in K and converted to °C as K − 273.15\n"
               + QByteArray(GoodNotice).replace("\"T\" in °C, ", "");
    QTest::newRow("title lines skipped") << QStringList{u"--header-line"_s, u"2"_s}
                                         << "Plant A\n" + Good << 0 << GoodOut << GoodNotice;
    // 1 mS/cm is 1000 µS/cm, and 0.5 × 1000 gives 500 mg/L, the TDS of Good, so the results match
    // GoodOut while the input cell 1 is kept.
    QTest::newRow("TDS from a conductivity")
        << QStringList{u"--tds-factor"_s, u"0.5"_s}
        << QByteArray("T,pH,EC (mS/cm),Ca.H,Alk\n25,7.5,1,200,150\n") << 0
        << "T,pH,EC (mS/cm),Ca.H,Alk" + GoodOut.mid(17).replace("\n25,7.5,500,", "\n25,7.5,1,")
        << QByteArray("corvane-batch: \"EC (mS/cm)\" is a conductivity in mS/cm: TDS is taken as "
                      "0.5 × EC, with EC in µS/cm (1000 × the mS/cm)\n")
               + QByteArray(GoodNotice).replace("\"TDS\" in mg/L, ", "");
    // One message for the three ways a factor is refused below.
    const QByteArray factorRange = "corvane-batch: --tds-factor takes a number from 0.4 to 1.0, "
                                   "as 0.65 (see corvane-batch --help)\n";
    // A decimal comma is not read as a number, so "0,5" is refused like an out-of-range value.
    QTest::newRow("no TDS factor")
        << QStringList{u"--tds-factor"_s, u"0,5"_s} << Good << 2 << QByteArray() << factorRange;
    QTest::newRow("TDS factor above 1.0")
        << QStringList{u"--tds-factor"_s, u"65"_s} << Good << 2 << QByteArray() << factorRange;
    QTest::newRow("TDS factor below 0.4")
        << QStringList{u"--tds-factor"_s, u"0.39"_s} << Good << 2 << QByteArray() << factorRange;
    // A factor is refused when the TDS column is already a TDS rather than a conductivity.
    QTest::newRow("TDS factor with a TDS column")
        << QStringList{u"--tds-factor"_s, u"0.65"_s} << Good << 2 << QByteArray()
        << QByteArray(
               "corvane-batch: --tds-factor computes TDS from a conductivity, but the "
               "column read as TDS, \"TDS\", is not a conductivity (in \xC2\xB5S/cm, "
               "mS/cm or mS/m): leave --tds-factor out, or choose a conductivity column with "
               "--columns\n");
    // The extra Site column passes through before the computed columns; the output starts with the
    // byte-order mark, and the non-ASCII input byte comes out in its multi-byte UTF-8 form.
    QTest::newRow("latin1, read as Windows-1252")
        << QStringList{u"--encoding"_s, u"latin1"_s}
        << QByteArray("T,pH,TDS,Ca.H,Alk,Site\n25,7.5,500,200,150,K\xF6ln\n") << 0
        << "\xEF\xBB\xBFT,pH,TDS,Ca.H,Alk,Site,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
           "25,7.5,500,200,150,K\xC3\xB6ln,"
               + samples::WorkedExampleShown.join(u',').toUtf8() + ",\n"
        << QByteArray("corvane-batch: the input is read as Windows-1252, and the output written "
                      "as UTF-8 with a byte-order mark\n")
               + GoodNotice;
    // Only the two encodings named in the message are accepted.
    QTest::newRow("an encoding not read")
        << QStringList{u"--encoding"_s, u"koi8-r"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: --encoding takes utf-8 or windows-1252 (latin1), not "
                      "\"koi8-r\" (see corvane-batch --help)\n");
    // A second file name is refused, not read after the first.
    QTest::newRow("two input files")
        << QStringList{u"a.csv"_s, u"b.csv"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: one input file at most (see corvane-batch --help)\n");
    // Then the system's reason, in the system's words.
    QTest::newRow("no such input file")
        << QStringList{u"/nonexistent/samples.csv"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: cannot read /nonexistent/samples.csv: ");
}

// Fetches one row of exitStatus_data, runs the program on it and compares status, standard output
// and standard error.
void BatchProgramTest::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    // The input bytes go to the program's standard input; they are ignored when a file argument is
    // given.
    const Ran ran = runProgram(arguments, input);
    // An expected error ending in ": " is only a prefix, because the system's wording after it
    // varies; the check then asks for that prefix and exactly one line.
    if (err.endsWith(": ")) {
        QVERIFY2(ran.err.startsWith(err) && ran.err.endsWith('\n') && ran.err.count('\n') == 1,
                 ran.err.constData());
    } else {
        QCOMPARE(ran.err, err);
    }
    // Standard error is compared first, so a failing case shows the program's message before the
    // output difference.
    QCOMPARE(ran.out, out);
    QCOMPARE(ran.status, status);
}

// A failed row still writes the file, so both status 0 and status 1 are checked.
void BatchProgramTest::outputFileAppearsWhole_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");

    QTest::newRow("every row computed") << Good << 0;
    QTest::newRow("a row failed") << OneBad << 1;
}

// The -o file holds what standard output would, and nothing else is left in
// its folder: the file is written beside it under another name and renamed.
void BatchProgramTest::outputFileAppearsWhole()
{
    QFETCH(QByteArray, input);
    QFETCH(int, status);

    // The folder and everything in it are removed when the test ends.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("samples.csv")), input));
    // Run inside the folder, so the relative names resolve there; the first run gives the bytes
    // the -o file must equal.
    const Ran toStandardOutput = runProgram({u"samples.csv"_s}, {}, folder.path());
    const Ran toFile = runProgram({u"samples.csv"_s, u"-o"_s, u"results.csv"_s}, {}, folder.path());
    QCOMPARE(toFile.status, status);
    // With -o nothing reaches standard output.
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(contents(folder.filePath(QStringLiteral("results.csv"))), toStandardOutput.out);
    // Hidden entries are listed too, so a dot-named temporary file left behind would show; sorting
    // by name fixes the order of the comparison.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({u"results.csv"_s, u"samples.csv"_s}));
}

// Each input is refused; two of them only after a first row that computes.
void BatchProgramTest::refusedRunLeavesOutputFileAlone_data()
{
    QTest::addColumn<QByteArray>("input");

    // A complete table whose one row computes, put above the part that fails.
    const QByteArray computed = "T,pH,TDS,Ca.H,Alk\n25,7.5,500,200,150\n";
    QTest::newRow("no input columns") << NoInputs;
    // A second header further down with a temperature unit the program cannot use.
    QTest::newRow("a header below that cannot be used")
        << computed + "T (\xC2\xB0R),pH,TDS,Ca.H,Alk\n537,7.5,500,200,150\n";
    // The last cell holds a byte that is not valid UTF-8.
    QTest::newRow("a row below that is not UTF-8") << computed + "25,7.5,500,200,\xB5\n";
}

// A run that is refused writes nothing: an existing -o file keeps its
// contents, and no half-written file is left beside it, though the rows
// above the place it was refused were computed.
void BatchProgramTest::refusedRunLeavesOutputFileAlone()
{
    QFETCH(QByteArray, input);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(QStringLiteral("results.csv"));
    // An existing -o file whose contents must survive the refused run.
    QVERIFY(writeFile(results, "earlier results\n"));
    // The table arrives on standard input and the -o path is absolute, so no working folder is
    // needed.
    const Ran ran = runProgram({u"-o"_s, results}, input);
    QCOMPARE(ran.status, 2);
    QCOMPARE(contents(results), QByteArray("earlier results\n"));
    // No temporary file may be left beside the results.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"results.csv"_s});

    // When the -o file did not exist before, a refused run must not create it.
    const Ran missing = runProgram({u"-o"_s, folder.filePath(u"new.csv"_s)}, input);
    QCOMPARE(missing.status, 2);
    QVERIFY(!QFile::exists(folder.filePath(u"new.csv"_s)));
}

// Each row gives the arguments, whether standard input comes from samples.csv, the status, the
// standard output and a standard error template.
void BatchProgramTest::outputFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Standard input from the input file instead of its name.
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    // %1 is the folder the run is in.
    QTest::addColumn<QString>("err");

    const QString input = u"samples.csv"_s;
    // The same path for input and -o is refused, which keeps the input from being overwritten.
    QTest::newRow("the input itself")
        << QStringList{input, u"-o"_s, input} << false << 2 << QByteArray()
        << u"corvane-batch: samples.csv is the input file; give -o another file\n"_s;
    // link.csv is made by outputFiles as a symbolic link to samples.csv, so the names differ but
    // the file is the same and must still be refused.
    QTest::newRow("a link to the input")
        << QStringList{input, u"-o"_s, u"link.csv"_s} << false << 2 << QByteArray()
        << u"corvane-batch: link.csv is the input file; give -o another file\n"_s;
    // samples.csv arrives as standard input with no name given, and the -o file is still
    // recognised as the same file.
    QTest::newRow("the input as standard input")
        << QStringList{u"-o"_s, input} << true << 2 << QByteArray()
        << u"corvane-batch: samples.csv is the input file; give -o another file\n"_s;
    // A device is written into directly, so no temporary file is renamed over /dev/null;
    // everything is discarded and status is 0.
    QTest::newRow("a device, written straight")
        << QStringList{input, u"-o"_s, u"/dev/null"_s} << false << 0 << QByteArray()
        << QString::fromUtf8(GoodNotice);
    // Writing to /dev/stdout puts the results on the program's standard output.
    QTest::newRow("standard output by its name")
        << QStringList{input, u"-o"_s, u"/dev/stdout"_s} << false << 0 << GoodOut
        << QString::fromUtf8(GoodNotice);
    // The folder in the message is absolute; %1 is filled with the canonical temporary folder by
    // outputFiles.
    QTest::newRow("a folder that is not there")
        << QStringList{input, u"-o"_s, u"missing/results.csv"_s} << false << 2 << QByteArray()
        << u"corvane-batch: cannot write missing/results.csv: no temporary file can be made in "
           "its folder %1/missing (No such file or directory)\n"_s;
}

// -o never destroys the input, writes into what is not a regular file
// rather than replacing it, and names the folder it could not write in.
void BatchProgramTest::outputFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, redirected);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
#ifdef Q_OS_WIN
    // QSKIP ends the test here on Windows.
    QSKIP("links, devices and /dev/stdout as POSIX has them");
#endif

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString input = folder.filePath(u"samples.csv"_s);
    QVERIFY(writeFile(input, Good));
    // Made before each run so the "a link to the input" row has its link.
    QVERIFY(QFile::link(input, folder.filePath(u"link.csv"_s)));
    // With redirected set, the input file is passed as the fourth argument instead of being named
    // on the command line.
    const Ran ran = runProgram(arguments, {}, folder.path(), redirected ? input : QString());
    // canonicalFilePath resolves symbolic links in the folder's path, the form the program's
    // message is expected to use.
    QCOMPARE(ran.err, err.arg(QFileInfo(folder.path()).canonicalFilePath()).toUtf8());
    QCOMPARE(ran.out, out);
    QCOMPARE(ran.status, status);
    // The input must be unchanged after every row, including the refused ones.
    QCOMPARE(contents(input), Good);
    // /dev/null must still be a device, not replaced by a regular file.
    QVERIFY(QFileInfo(u"/dev/null"_s).exists() && !QFileInfo(u"/dev/null"_s).isFile());
    // QDir::System also lists links and special files, so any stray entry left in the folder would
    // show.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({u"link.csv"_s, u"samples.csv"_s}));
}

// The first Ctrl-C ends a run that waits for its input, at once, and leaves
// the -o file as it was, with no temporary file beside it.
void BatchProgramTest::interruptedAtOnce()
{
#ifdef Q_OS_WIN
    QSKIP("signals and devices as POSIX has them");
#else
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(u"results.csv"_s);
    QVERIFY(writeFile(results, "earlier results\n"));
    QProcess process;
    // CORVANE_BATCH is the path of the built program; the table comes on standard input, which
    // stays open.
    process.start(QStringLiteral(CORVANE_BATCH), {u"-o"_s, results});
    QVERIFY(process.waitForStarted());
    // 20 bytes are the 18 of the header line with its newline and "25", the start of a row, so the
    // program keeps waiting for more.
    process.write(Good.left(20));
    // Under way once its temporary file is there.
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 10 s until the temporary file appears beside results.csv, the
    // sign the run has begun.
    while (QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size() < 2
           && clock.elapsed() < 10000)
        QTest::qWait(20);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    // SIGINT is sent just before; five seconds is the bound for "at once", with standard input
    // still open.
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 130 is 128 plus SIGINT's number 2, the usual shell convention; the process must exit
    // normally with that code, since dying by the signal would be reported as a crash exit.
    QCOMPARE(process.exitCode(), 130);
    // The interrupted run leaves the earlier contents and only the one file.
    QCOMPARE(contents(results), QByteArray("earlier results\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"results.csv"_s});
#endif
}

// Started on a terminal with no FILE, it says how to end the input rather
// than wait without a word.
void BatchProgramTest::hintOnATerminal()
{
    // findExecutable searches PATH and gives an empty string when script is absent.
    const QString script = QStandardPaths::findExecutable(u"script"_s);
    if (script.isEmpty())
        QSKIP("util-linux's script, which gives a program a terminal, is not here");
#ifdef Q_OS_UNIX
    // A chroot may have /dev without /dev/pts: a terminal can be asked for,
    // but its other end cannot be opened.
    bool terminals = false;
    // Opens a pseudo-terminal controller, then grants, unlocks and opens the terminal end; only
    // when the terminal end opens does the test go on.
    if (const int controller = ::posix_openpt(O_RDWR | O_NOCTTY); controller >= 0) {
        const char *name = ::grantpt(controller) == 0 && ::unlockpt(controller) == 0
                               ? ::ptsname(controller)
                               : nullptr;
        // name is null when grantpt or unlockpt failed, and then no open is tried.
        if (const int terminal = name ? ::open(name, O_RDWR | O_NOCTTY) : -1; terminal >= 0) {
            terminals = true;
            ::close(terminal);
        }
        ::close(controller);
    }
    // Ends the test as skipped when no pseudo-terminal could be opened.
    if (!terminals)
        QSKIP("this system gives no pseudo-terminals");
#endif
    QProcess process;
    // The program on a terminal of its own; the end of script's input ends
    // the program's.
    process.start(script, {u"-qec"_s, QStringLiteral(CORVANE_BATCH), u"/dev/null"_s});
    // Closing script's input gives it end of file, which it passes to the program, so the run
    // finishes instead of waiting.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(10000));
    // script copies what the terminal showed to its own standard output, where the hint is looked
    // for.
    const QByteArray shown = process.readAllStandardOutput();
    QVERIFY2(shown.contains("corvane-batch: reading the table from the terminal: type or paste "
                            "it, then end it with Ctrl-D, or give a FILE (see corvane-batch "
                            "--help)"),
             shown.constData());
}

// Checks that --help prints usage text with the expected fragments and --version prints the name
// and version, both with status 0.
void BatchProgramTest::helpAndVersion()
{
    const Ran help = runProgram({u"--help"_s});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: corvane-batch [options] [FILE]\n"));
    // Each fragment is checked on its own, so their order in the help text does not matter, and a
    // failure names the missing fragment.
    for (const char *line :
         {"  temperature\n    names:        T, Temp, Temperature; (window) Tempreture; (de)",
          "  calcium hardness\n    names:        Ca.H, CaH, Ca hardness, Calcium hardness, Ca*, "
          "Calcium*; (de)\n",
          "    no unit:      mg/L as CaCO3\n", "    (de) Wasser, Rohwasser",
          "beside pH only, as labs write them: SU, s.u., units", "--header-line <n>",
          "--tds-factor <f>", "--encoding <name>", "starts a new section", "--standard-methods",
          "AI, pHs (SM), SI",
          "    pHeq (SM)          the pH the water reaches once it has deposited or\n"
          "                       dissolved its CCPP; not the classic pHeq, which is\n",
          "Exit status:\n  0  every row was computed\n"})
        QVERIFY2(help.out.contains(line), line);

    const Ran version = runProgram({u"--version"_s});
    QCOMPARE(version.status, 0);
    // CORVANE_VERSION_TEXT comes from runtime/Version.h and joins the literal by string
    // concatenation.
    QCOMPARE(version.out, QByteArray("corvane-batch " CORVANE_VERSION_TEXT "\n"));
}

// Starts a QCoreApplication-based test runner, no GUI; the moc include is needed because the class
// with Q_OBJECT is declared in this file.
QTEST_GUILESS_MAIN(BatchProgramTest)
#include "tst_batch_program.moc"
