#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "runtime/Version.h"
#include "tests/Samples.h"

// corvane-batch as a user runs it: arguments, standard input, the exit
// status, what it writes to standard output and standard error, and the -o
// file.

using namespace Qt::StringLiterals;

namespace {

struct Ran
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Ran runProgram(const QStringList &arguments, const QByteArray &input = {},
               const QString &folder = {})
{
    QProcess process;
    // The system's messages (a missing file, say) in English.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C"_s);
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(CORVANE_BATCH), arguments);
    process.write(input);
    process.closeWriteChannel();
    Ran ran;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.status = process.exitCode();
    ran.out = process.readAllStandardOutput();
    // Messages are text: Windows ends their lines with CRLF.
    ran.err = process.readAllStandardError().replace("\r\n", "\n");
    return ran;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

const QByteArray Good = "T,pH,TDS,Ca,Alk\n25,7.5,500,200,150\n";
const QByteArray GoodOut = "T,pH,TDS,Ca,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n25,7.5,500,"
                           "200,150,"
                           + samples::WorkedExampleShown.join(u',').toUtf8() + ",\n";
const QByteArray OneBad = Good + "25,7.5,none,200,150\n";
const QByteArray NoInputs = "T,pH,TDS\n25,7.5,500\n";

} // namespace

class BatchProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
    void outputFileAppearsWhole_data();
    void outputFileAppearsWhole();
    void refusedRunLeavesOutputFileAlone();
    void helpAndVersion();
};

void BatchProgramTest::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("every row computed") << QStringList() << Good << 0 << GoodOut << QByteArray();
    QTest::newRow("- is standard input")
        << QStringList{u"-"_s} << Good << 0 << GoodOut << QByteArray();
    QTest::newRow("a row failed")
        << QStringList() << OneBad << 1
        << GoodOut
               + "25,7.5,none,200,150,,,,,,\"Run-time error 13: Type mismatch (TDS: "
                 "\"\"none\"\")\"\n"
        << QByteArray("corvane-batch: 1 of 2 rows failed; the error column tells why\n");
    QTest::newRow("no input columns")
        << QStringList() << NoInputs << 2 << QByteArray()
        << QByteArray(
               "corvane-batch: no column for the hardness (Ca, Ca.H, Calcium hardness or "
               "Hardness), nor for the alkalinity (Alk, M.Alk., M-Alkalinity or Alkalinity). "
               "The header has \"T\", \"pH\", \"TDS\"; name the columns with --columns\n");
    QTest::newRow("unknown option")
        << QStringList{u"--frobnicate"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: Unknown option 'frobnicate'. (see corvane-batch --help)\n");
    QTest::newRow("unknown separator")
        << QStringList{u"--separator"_s, u"|"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: the separator is comma, semicolon or tab, not \"|\" (see "
                      "corvane-batch --help)\n");
    QTest::newRow("four columns named")
        << QStringList{u"--columns"_s, u"T,pH,TDS,Ca"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: --columns takes five names, for temperature, pH, TDS, "
                      "hardness and alkalinity (see corvane-batch --help)\n");
    QTest::newRow("two input files")
        << QStringList{u"a.csv"_s, u"b.csv"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: one input file at most (see corvane-batch --help)\n");
    // Then the system's reason, in the system's words.
    QTest::newRow("no such input file")
        << QStringList{u"/nonexistent/samples.csv"_s} << Good << 2 << QByteArray()
        << QByteArray("corvane-batch: cannot read /nonexistent/samples.csv: ");
}

void BatchProgramTest::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const Ran ran = runProgram(arguments, input);
    if (err.endsWith(": ")) {
        QVERIFY2(ran.err.startsWith(err) && ran.err.endsWith('\n') && ran.err.count('\n') == 1,
                 ran.err.constData());
    } else {
        QCOMPARE(ran.err, err);
    }
    QCOMPARE(ran.out, out);
    QCOMPARE(ran.status, status);
}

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

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        QFile file(folder.filePath(QStringLiteral("samples.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(input);
    }
    const Ran toStandardOutput = runProgram({u"samples.csv"_s}, {}, folder.path());
    const Ran toFile = runProgram({u"samples.csv"_s, u"-o"_s, u"results.csv"_s}, {}, folder.path());
    QCOMPARE(toFile.status, status);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(contents(folder.filePath(QStringLiteral("results.csv"))), toStandardOutput.out);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({u"results.csv"_s, u"samples.csv"_s}));
}

// A run that is refused writes nothing: an existing -o file keeps its
// contents, and no half-written file is left beside it.
void BatchProgramTest::refusedRunLeavesOutputFileAlone()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(QStringLiteral("results.csv"));
    {
        QFile file(results);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier results\n");
    }
    const Ran ran = runProgram({u"-o"_s, results}, NoInputs);
    QCOMPARE(ran.status, 2);
    QCOMPARE(contents(results), QByteArray("earlier results\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"results.csv"_s});

    const Ran missing = runProgram({u"-o"_s, folder.filePath(u"new.csv"_s)}, NoInputs);
    QCOMPARE(missing.status, 2);
    QVERIFY(!QFile::exists(folder.filePath(u"new.csv"_s)));
}

void BatchProgramTest::helpAndVersion()
{
    const Ran help = runProgram({u"--help"_s});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: corvane-batch [options] [FILE]\n"));
    for (const char *line :
         {"    temperature:  T or Temperature\n", "    pH:           pH\n",
          "    TDS:          TDS\n", "    hardness:     Ca, Ca.H, Calcium hardness or Hardness\n",
          "    alkalinity:   Alk, M.Alk., M-Alkalinity or Alkalinity\n",
          "Exit status:\n  0  every row was computed\n"})
        QVERIFY2(help.out.contains(line), line);

    const Ran version = runProgram({u"--version"_s});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("corvane-batch " CORVANE_VERSION_TEXT "\n"));
}

QTEST_GUILESS_MAIN(BatchProgramTest)
#include "tst_batch_program.moc"
