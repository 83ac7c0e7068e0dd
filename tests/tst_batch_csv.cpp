#include <array>
#include <cstddef>
#include <string>

#include <QBuffer>
#include <QFile>
#include <QTest>

#include "batch/Csv.h"
#include "batch/Job.h"
#include "calc/Boxes.h"
#include "calc/IndexCalculator.h"
#include "calc/StandardMethods.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "tests/MemoryFieldStore.h"
#include "tests/Samples.h"

// corvane-batch's reading and writing of CSV, from the input's bytes to the
// output's bytes and the messages on standard error.

namespace {

using Options = batch::Options;

struct Run
{
    QByteArray output;
    QByteArrayList messages;
    int status = -1;
};

Options withColumns(std::initializer_list<const char *> columns)
{
    Options options;
    options.columns.assign(columns.begin(), columns.end());
    return options;
}

Run run(QByteArray input, Options job, std::size_t batchBytes = 32 * 1024, int threads = 1)
{
    job.batchBytes = batchBytes;
    job.threads = threads;

    Run result;
    batch::JobReports reports;
    reports.message = [&result](const std::string &message) {
        result.messages << QByteArray::fromStdString(message);
    };
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out(&result.output);
    out.open(QIODevice::WriteOnly);
    result.status = batch::runJob(in, out, job, reports).status;
    return result;
}

// The worked example's five inputs, and the five results the window shows
// for them, with a separator.
QByteArray worked(char separator)
{
    return samples::WorkedExample.join(QLatin1Char(separator)).toUtf8();
}

QByteArray results(char separator)
{
    return samples::WorkedExampleShown.join(QLatin1Char(separator)).toUtf8();
}

const QByteArray Header = "T,pH,TDS,Ca,Alk";
const QByteArray HeaderOut = "T,pH,TDS,Ca,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error";
const QByteArray Row = worked(',');
const QByteArray Results = results(',');
const QByteArray Computed = Row + ',' + Results + ",\n";
const QByteArray Failed = "1 of 2 rows failed; the error column tells why";
const QByteArray OneFailed = "1 of 1 rows failed; the error column tells why";

} // namespace

Q_DECLARE_METATYPE(Options)

class BatchCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void units_data();
    void units();
    void standardMethods_data();
    void standardMethods();
    void defaultOutputUnchanged();
    void sameWhateverTheBatchesAndThreads();
    void separatorDetection_data();
    void separatorDetection();
};

void BatchCsvTest::table_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("messages");

    const Options plain;
    Options decimalComma;
    decimalComma.decimalComma = true;
    const QByteArray pHs = samples::WorkedExampleShown[0].toUtf8();
    const QByteArray pHeq = samples::WorkedExampleShown[1].toUtf8();
    const QByteArray sampleHeader = "Sample," + Header;
    const QByteArray sampleHeaderOut = "Sample," + HeaderOut;

    QTest::newRow("LF") << Header + '\n' + Row + '\n'
                        << plain << HeaderOut + '\n' + Computed << 0 << QByteArrayList();
    QTest::newRow("CRLF, kept in the output")
        << Header + "\r\n" + Row + "\r\n"
        << plain << HeaderOut + "\r\n" + Row + ',' + Results + ",\r\n"
        << 0 << QByteArrayList();
    QTest::newRow("byte-order mark, kept in the output")
        << "\xEF\xBB\xBF" + Header + '\n' + Row + '\n'
        << plain << "\xEF\xBB\xBF" + HeaderOut + '\n' + Computed << 0 << QByteArrayList();
    QTest::newRow("byte-order mark after a blank line, quoted in the output")
        << "\n\xEF\xBB\xBF" + sampleHeader + "\nS1," + Row + '\n'
        << plain << "\"\xEF\xBB\xBFSample\"," + HeaderOut + "\nS1," + Computed << 0
        << QByteArrayList();
    QTest::newRow("no line end at the end")
        << Header + '\n' + Row << plain << HeaderOut + '\n' + Computed << 0 << QByteArrayList();
    QTest::newRow("header only") << Header + '\n'
                                 << plain << HeaderOut + '\n'
                                 << 0 << QByteArrayList();
    QTest::newRow("blank lines skipped")
        << "\n" + Header + "\n\n  \n,,,,\n" + Row + "\n\t\r\n" + Row << plain
        << HeaderOut + '\n' + Computed + Computed << 0 << QByteArrayList();
    QTest::newRow("quotes and doubled quotes pass through")
        << sampleHeader + "\n\"S \"\"1\"\", east\"," + Row + '\n'
        << plain << sampleHeaderOut + "\n\"S \"\"1\"\", east\"," + Computed << 0
        << QByteArrayList();
    QTest::newRow("line break in quotes")
        << sampleHeader + "\n\"two\r\nlines\"," + Row + '\n'
        << plain << sampleHeaderOut + "\n\"two\r\nlines\"," + Computed << 0 << QByteArrayList();
    QTest::newRow("quoted numbers")
        << Header + "\n\"25\",\"7.5\",\"500\",\"200\",\"150\"\n"
        << plain << HeaderOut + "\n\"25\",\"7.5\",\"500\",\"200\",\"150\"," + Results + ",\n"
        << 0 << QByteArrayList();
    QTest::newRow("semicolon found")
        << "T;pH;TDS;Ca;Alk\n" + worked(';') + '\n'
        << plain
        << "T;pH;TDS;Ca;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n" + worked(';') + ';'
               + results(';') + ";\n"
        << 0 << QByteArrayList();
    QTest::newRow("tab found")
        << "T\tpH\tTDS\tCa\tAlk\n" + worked('\t') + '\n'
        << plain
        << "T\tpH\tTDS\tCa\tAlk\tpHs\tpHeq\tRyznar\tLangelier\tPuckorius\terror\n" + worked('\t')
               + '\t' + results('\t') + "\t\n"
        << 0 << QByteArrayList();
    Options tab;
    tab.separator = '\t';
    QTest::newRow("separator given")
        << "a,b,c,d,e\tT\tpH\tTDS\tCa\tAlk\nx,y\t" + worked('\t') + '\n'
        << tab
        << "a,b,c,d,e\tT\tpH\tTDS\tCa\tAlk\tpHs\tpHeq\tRyznar\tLangelier\tPuckorius\terror\nx,y\t"
               + worked('\t') + '\t' + results('\t') + "\t\n"
        << 0 << QByteArrayList();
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
    QTest::newRow("columns named")
        << QByteArray("Solids,Temp,Acid,Hard,MAlk,T\n500,25,7.5,200,150,x\n") << named
        << "Solids,Temp,Acid,Hard,MAlk,T,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
           "500,25,7.5,200,150,x,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    QTest::newRow("other columns stay in place")
        << QByteArray("Sample,T,Note,pH,TDS,Ca,Alk,Date\nS1,25,ok,7.5,500,200,150,2024-01-01\n")
        << plain
        << "Sample,T,Note,pH,TDS,Ca,Alk,Date,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
           "S1,25,ok,7.5,500,200,150,2024-01-01,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    QTest::newRow("missing columns")
        << QByteArray("T,pH,TDS\n25,7.5,500\n") << plain << QByteArray() << 2
        << QByteArrayList{QByteArray(
               "no column for the calcium hardness (Ca, Ca.H, Calcium or Calcium hardness), nor "
               "for the M-alkalinity (Alk, M.Alk., Alkalinity, M-Alkalinity or Total "
               "alkalinity). The header has \"T\", \"pH\", \"TDS\"; name the columns with "
               "--columns")};
    QTest::newRow("two columns for one input")
        << "T,Temperature,pH,TDS,Ca,Alk\n25,25," + Row.mid(3) + '\n'
        << plain << QByteArray() << 2
        << QByteArrayList{QByteArray("columns \"T\" and \"Temperature\" could both be the "
                                     "temperature; choose with --columns, by the column's "
                                     "number or its exact header text")};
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
    QTest::newRow("long row, its extra field after the error column")
        << Header + '\n' + Row + ",9\n" + Row + '\n'
        << plain << HeaderOut + '\n' + Row + ",,,,,," + extra + ",9\n" + Computed << 1
        << QByteArrayList{extra, Failed};
    QTest::newRow("separator at the end of data rows only, dropped")
        << Header + '\n' + Row + ",\n" + Row + ",\n"
        << plain << HeaderOut + '\n' + Computed + Computed << 0 << QByteArrayList();
    QTest::newRow("quoted empty field at the end, an extra field")
        << Header + '\n' + Row + ",\"\"\n"
        << plain << HeaderOut + '\n' + Row + ",,,,,," + extra + ",\n"
        << 1 << QByteArrayList{extra, OneFailed};
    QTest::newRow("decimal comma refused")
        << QByteArray("T;pH;TDS;Ca;Alk\n25;7,5;500;200;150\n") << plain
        << "T;pH;TDS;Ca;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n25;7,5;500;200;150;" + pHs
               + ';' + pHeq
               + ";;;;\"Run-time error 13: Type mismatch (pH: \"\"7,5\"\"); a decimal comma needs "
                 "--decimal-comma\"\n"
        << 1 << QByteArrayList{OneFailed};
    // Results with a decimal comma too, quoted where the comma separates.
    QByteArray quotedResults;
    for (const QString &result : samples::WorkedExampleShown)
        quotedResults += ",\"" + result.toUtf8().replace('.', ',') + '"';
    QTest::newRow("decimal comma read and written")
        << QByteArray("T;pH;TDS;Ca;Alk\n25;7,5;500;200;150\n") << decimalComma
        << "T;pH;TDS;Ca;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n25;7,5;500;200;150;"
               + results(';').replace('.', ',') + ";\n"
        << 0 << QByteArrayList();
    QTest::newRow("decimal comma quoted with the comma separator")
        << Header + "\n\"25,0\",\"7,5\",500,200,150\n"
        << decimalComma << HeaderOut + "\n\"25,0\",\"7,5\",500,200,150" + quotedResults + ",\n"
        << 0 << QByteArrayList();
    const QByteArray unquoted = QByteArray(
        "CSV error on line 2: 6 fields where the header has 5; the extra ones follow the error "
        "column; with --decimal-comma and the comma separator, a number with a decimal comma "
        "must be quoted, as \"7,5\"");
    QTest::newRow("decimal comma unquoted with the comma separator")
        << Header + "\n25,7,5,500,200,150\n"
        << decimalComma
        << HeaderOut + "\n25,7,5,500,200,,,,,,\"" + QByteArray(unquoted).replace("\"", "\"\"")
               + "\",150\n"
        << 1 << QByteArrayList{unquoted, OneFailed};
    QTest::newRow("not a number")
        << Header + "\n25,7.5,abc,200,150\n"
        << plain
        << HeaderOut
               + "\n25,7.5,abc,200,150,,,,,,\"Run-time error 13: Type mismatch (TDS: "
                 "\"\"abc\"\")\"\n"
        << 1 << QByteArrayList{OneFailed};
    QTest::newRow("pH refused after pHs and pHeq")
        << Header + "\n25,,500,200,150\n"
        << plain
        << HeaderOut + "\n25,,500,200,150," + pHs + ',' + pHeq
               + ",,,,\"Run-time error 13: Type mismatch (pH: \"\"\"\")\"\n"
        << 1 << QByteArrayList{OneFailed};
    QTest::newRow("logarithm refused")
        << Header + "\n-273,7.5,500,200,150\n"
        << plain
        << HeaderOut
               + "\n-273,7.5,500,200,150,,,,,,\"Run-time error 5: Invalid procedure call or "
                 "argument (T: \"\"-273\"\")\"\n"
        << 1 << QByteArrayList{OneFailed};
    QTest::newRow("unclosed quote, cut at its line end")
        << sampleHeader + "\n\"S1," + Row + '\n' + "S2," + Row + '\n'
        << plain
        << sampleHeaderOut + "\n\"S1," + Row
               + "\",,,,,,,,,,,CSV error on line 2: a quoted field is not closed; it was read to "
                 "the end of its line\nS2,"
               + Computed
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: a quoted field is not closed; it was "
                                     "read to the end of its line"),
                          Failed};
    QTest::newRow("text after a closing quote")
        << sampleHeader + "\n\"S1\"x," + Row + '\n'
        << plain
        << sampleHeaderOut + "\n\"\"\"S1\"\"x\"," + Row
               + ",,,,,,CSV error on line 2: text follows a closing quote; the field was read as "
                 "written\n"
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: text follows a closing quote; the "
                                     "field was read as written"),
                          QByteArray("1 of 1 rows failed; the error column tells why")};
    QTest::newRow("bare quote in an unquoted field, quoted in the output")
        << sampleHeader + "\n5\" pipe," + Row + '\n'
        << plain << sampleHeaderOut + "\n\"5\"\" pipe\"," + Computed << 0 << QByteArrayList();
    Options short64 = plain;
    short64.recordLimit = 64;
    QTest::newRow("record too long, left out")
        << sampleHeader + '\n' + QByteArray(80, 'x') + ',' + Row + "\nS2," + Row + '\n'
        << short64
        << sampleHeaderOut
               + "\n,,,,,,,,,,,CSV error on line 2: the record is longer than 64 bytes; its fields "
                 "from the 1st on were left out\nS2,"
               + Computed
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: the record is longer than 64 bytes; "
                                     "its fields from the 1st on were left out"),
                          Failed};
    const QByteArray overLimit = "CSV error on line 2: the record is longer than 64 bytes; its "
                                 "fields from the 3rd on were left out";
    QTest::newRow("record too long, its first fields kept")
        << sampleHeader + "\nS1,25," + QByteArray(80, 'x') + ",500,200,150\nS2," + Row + '\n'
        << short64 << sampleHeaderOut + "\nS1,25,,,,,,,,,," + overLimit + "\nS2," + Computed << 1
        << QByteArrayList{overLimit, Failed};
    QTest::newRow("quote open over the limit, the rows after it kept")
        << sampleHeader + "\nS1,25,\"" + QByteArray(80, 'x') + "\nS2," + Row + "\nS3," + Row + '\n'
        << short64
        << sampleHeaderOut + "\nS1,25,,,,,,,,,," + overLimit + "\nS2," + Computed + "S3," + Computed
        << 1
        << QByteArrayList{overLimit, QByteArray("1 of 3 rows failed; the error column tells why")};
    QTest::newRow("quote closed at the end of the input, one byte over the limit")
        << sampleHeader + "\n\"\n" + QByteArray(63, 'x') + '"' << short64
        << sampleHeaderOut
               + "\n,,,,,,,,,,,CSV error on line 2: the record is longer than 64 bytes; its fields "
                 "from the 1st on were left out\n"
        << 1
        << QByteArrayList{QByteArray("CSV error on line 2: the record is longer than 64 bytes; "
                                     "its fields from the 1st on were left out"),
                          OneFailed};
    QTest::newRow("line numbers count quoted line breaks and blank lines")
        << sampleHeader + "\n\"two\nlines\"," + Row + "\n\nS3,1,2\n"
        << plain
        << sampleHeaderOut + "\n\"two\nlines\"," + Computed
               + "S3,1,2,,,,,,,,,CSV error on line 5: 3 fields where the header has 6\n"
        << 1
        << QByteArrayList{QByteArray("CSV error on line 5: 3 fields where the header has 6"),
                          Failed};
    QTest::newRow("UTF-16 refused")
        << QByteArray("\xFF\xFET\0,\0", 6) << plain << QByteArray() << 2
        << QByteArrayList{QByteArray("the input is UTF-16 text; save it as UTF-8 (\"CSV UTF-8\")")};
    QTest::newRow("UTF-16 without a byte-order mark refused")
        << QByteArray("T\0,\0p\0H\0\n\0", 10) << plain << QByteArray() << 2
        << QByteArrayList{QByteArray("the input is UTF-16 text without a byte-order mark; save "
                                     "it as UTF-8 (\"CSV UTF-8\")")};
    QTest::newRow("NUL byte in the header refused, and told whole")
        << QByteArray("Sample\0x,", 9) + Header + '\n'
        << plain << QByteArray() << 2
        << QByteArrayList{QByteArray("line 1: the header holds NUL bytes, which no CSV text "
                                     "has: the input is not a CSV file (a spreadsheet's own "
                                     "file, say)")};
    QTest::newRow("UTF-16 mark after a blank line, quoted in the output")
        << "\n\xFF\xFESample," + Header + "\nS1," + Row + '\n'
        << plain << "\"\xFF\xFESample\"," + HeaderOut + "\nS1," + Computed << 0 << QByteArrayList();
    QTest::newRow("bytes that are not UTF-8 passed through, in messages too")
        << QByteArray("T,pH,Gel\xF6st,Ca,Alk\n25,7.5,\xB5x,200,150\n")
        << withColumns({"1", "2", "3", "4", "5"})
        << QByteArray("T,pH,Gel\xF6st,Ca,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n"
                      "25,7.5,\xB5x,200,150,,,,,,\"Run-time error 13: Type mismatch (Gel\xF6st: "
                      "\"\"\xB5x\"\")\"\n")
        << 1 << QByteArrayList{OneFailed};
    QTest::newRow("empty input") << QByteArray() << plain << QByteArray() << 2
                                 << QByteArrayList{
                                        QByteArray("the input is empty: there is no header line")};

    // Thousands and decimal marks: nothing is guessed.
    const QByteArray thousands = "Run-time error 13: Type mismatch (TDS: \"\"1,234\"\"); its "
                                 "comma may group thousands, which is never read, or mark "
                                 "decimals, which only --decimal-comma reads";
    QTest::newRow("thousands separator refused, without a guess")
        << Header + "\n25,7.5,\"1,234\",200,150\n"
        << plain << HeaderOut + "\n25,7.5,\"1,234\",200,150,,,,,,\"" + thousands + "\"\n"
        << 1 << QByteArrayList{OneFailed};
    QTest::newRow("point refused with --decimal-comma")
        << QByteArray("T;pH;TDS;Ca;Alk\n25;7,5;1.200;200;150\n") << decimalComma
        << QByteArray("T;pH;TDS;Ca;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\n"
                      "25;7,5;1.200;200;150;;;;;;\"TDS: \"\"1.200\"\" holds a point, which is not "
                      "read with --decimal-comma (there it would group thousands): write the "
                      "number without it\"\n")
        << 1 << QByteArrayList{OneFailed};

    // Line ends.
    QTest::newRow("lone CR line ends, kept in the output")
        << Header + '\r' + Row + '\r' + Row + '\r' << plain
        << HeaderOut + '\r' + Row + ',' + Results + ",\r" + Row + ',' + Results + ",\r" << 0
        << QByteArrayList();
    QTest::newRow("CR, LF and CRLF mixed, no rows merged")
        << sampleHeader + "\nS1," + Row + "\rS2," + Row + "\r\nS3," + Row << plain
        << sampleHeaderOut + "\nS1," + Computed + "S2," + Computed + "S3," + Computed << 0
        << QByteArrayList();

    // Columns.
    QTest::newRow("columns by number")
        << QByteArray("Sample,a,b,c,d,e\nS1,25,7.5,500,200,150\n")
        << withColumns({"2", "3", "4", "5", "6"})
        << "Sample,a,b,c,d,e,pHs,pHeq,Ryznar,Langelier,Puckorius,error\nS1,25,7.5,500,200,150,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    QTest::newRow("column number beyond the header")
        << Header + '\n' + Row + '\n'
        << withColumns({"1", "2", "3", "4", "6"}) << QByteArray() << 2
        << QByteArrayList{"--columns: there is no column 6; the header has 5"};
    QTest::newRow("name with a comma, its unit after it")
        << QByteArray("T,pH,\"TDS, g/L\",Ca,Alk\n25,7.5,0.5,200,150\n")
        << withColumns({"T", "pH", "TDS, g/L", "Ca", "Alk"})
        << "T,pH,\"TDS, g/L\",Ca,Alk,pHs,pHeq,Ryznar,Langelier,Puckorius,error\n25,7.5,0.5,200,"
           "150,"
               + Results + ",\n"
        << 0 << QByteArrayList{"\"TDS, g/L\" is read in g/L and converted to mg/L × 1000"};
    const QByteArray twoTemperatures = "Temperature (\xC2\xB0"
                                       "C),Temperature (\xC2\xB0"
                                       "F),pH,TDS,Ca,Alk";
    QTest::newRow("exact header text picks one of two alike columns")
        << twoTemperatures + "\n25,77,7.5,500,200,150\n"
        << withColumns({"Temperature (\xC2\xB0"
                        "C)",
                        "pH", "TDS", "Ca", "Alk"})
        << twoTemperatures + ",pHs,pHeq,Ryznar,Langelier,Puckorius,error\n25,77,7.5,500,200,150,"
               + Results + ",\n"
        << 0 << QByteArrayList();
    QTest::newRow("two alike columns, no exact text")
        << twoTemperatures + "\n25,77,7.5,500,200,150\n"
        << withColumns({"Temperature", "pH", "TDS", "Ca", "Alk"}) << QByteArray() << 2
        << QByteArrayList{"--columns: more than one column could be \"Temperature\": "
                          "\"Temperature (\xC2\xB0"
                          "C)\" and \"Temperature (\xC2\xB0"
                          "F)\"; give the exact header text or the column's number"};
    Options titled;
    titled.headerLine = 3;
    QTest::newRow("title lines above the header skipped")
        << "Plant A, \"east\r\nexported 2024\n" + Header + '\n' + Row + '\n'
        << titled << HeaderOut + '\n' + Computed << 0 << QByteArrayList();
    QTest::newRow("quote in the header, separator still found")
        << QByteArray("Pipe 5\";T;pH;TDS;Ca;Alk\nP1;25;7.5;500;200;150\n") << plain
        << "\"Pipe 5\"\"\";T;pH;TDS;Ca;Alk;pHs;pHeq;Ryznar;Langelier;Puckorius;error\nP1;"
               + worked(';') + ';' + results(';') + ";\n"
        << 0 << QByteArrayList();
}

void BatchCsvTest::table()
{
    QFETCH(QByteArray, input);
    QFETCH(Options, options);
    QFETCH(QByteArray, output);
    QFETCH(int, status);
    QFETCH(QByteArrayList, messages);

    // Read whole, and a byte at a time: where a record ends never depends
    // on how much of the input has been read.
    for (const std::size_t batchBytes : {std::size_t{32 * 1024}, std::size_t{1}}) {
        const Run result = run(input, options, batchBytes);
        QCOMPARE(result.output, output);
        QCOMPARE(result.status, status);
        QCOMPARE(result.messages, messages);
    }
}

void BatchCsvTest::units_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<Options>("options");
    // The five texts the calculation is given, or none when the run is
    // refused.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArrayList>("messages");

    const Options plain;
    Options factor;
    factor.tdsFactor = 0.65;
    auto converted
        = [](std::initializer_list<const char *> texts) { return samples::strings(texts); };
    auto row = [&](const char *name, const char *header, const char *values, const Options &options,
                   const QStringList &texts, const char *message) {
        QTest::newRow(name) << QByteArray(header) << QByteArray(values) << options << texts
                            << (*message ? QByteArrayList{message} : QByteArrayList());
    };
    const QStringList worked = samples::WorkedExample;

    // Each accepted unit gives the window's texts for the converted value.
    row("°C stated", "T (°C),pH,TDS,Ca,Alk", "25,7.5,500,200,150", plain, worked, "");
    row("°F", "Temperature (°F),pH,TDS,Ca,Alk", "77,7.5,500,200,150", plain, worked,
        "\"Temperature (°F)\" is read in °F and converted to °C as (F − 32) × 5/9");
    row("K", "T (K),pH,TDS,Ca,Alk", "298.15,7.5,500,200,150", plain, worked,
        "\"T (K)\" is read in K and converted to °C as K − 273.15");
    row("TDS in ppm", "T,pH,TDS (ppm),Ca,Alk", "25,7.5,500,200,150", plain, worked, "");
    row("TDS in g/L", "T,pH,TDS [g/L],Ca,Alk", "25,7.5,0.5,200,150", plain, worked,
        "\"TDS [g/L]\" is read in g/L and converted to mg/L × 1000");
    row("conductivity in µS/cm", "T,pH,EC (µS/cm),Ca,Alk", "25,7.5,770,200,150", factor,
        converted({"25", "7.5", "500.5", "200", "150"}),
        "\"EC (µS/cm)\" is a conductivity in µS/cm: TDS is taken as 0.65 × EC, with EC in µS/cm");
    row("conductivity in mS/cm, by its unit", "T,pH,TDS (mS/cm),Ca,Alk", "25,7.5,0.77,200,150",
        factor, converted({"25", "7.5", "500.5", "200", "150"}),
        "\"TDS (mS/cm)\" is a conductivity in mS/cm: TDS is taken as 0.65 × EC, with EC in µS/cm "
        "(1000 × the mS/cm)");
    row("hardness as CaCO3", "T,pH,TDS,Calcium hardness (ppm as CaCO3),Alk", "25,7.5,500,200,150",
        plain, worked, "");
    row("hardness as Ca", "T,pH,TDS,Ca (mg/L as Ca),Alk", "25,7.5,500,80,150", plain,
        converted({"25", "7.5", "500", "199.784220769499", "150"}),
        "\"Ca (mg/L as Ca)\" is read in mg/L as Ca and converted to mg/L as CaCO3 × "
        "100.0869/40.078");
    row("hardness in mmol/L", "T,pH,TDS,Ca (mmol/L),Alk", "25,7.5,500,2,150", plain,
        converted({"25", "7.5", "500", "200.1738", "150"}),
        "\"Ca (mmol/L)\" is read in mmol/L and converted to mg/L as CaCO3 × 100.0869");
    row("hardness in meq/L", "T,pH,TDS,Ca (meq/L),Alk", "25,7.5,500,4,150", plain,
        converted({"25", "7.5", "500", "200.1738", "150"}),
        "\"Ca (meq/L)\" is read in meq/L and converted to mg/L as CaCO3 × 50.04345");
    row("hardness in °dH", "T,pH,TDS,Ca (°dH),Alk", "25,7.5,500,11.2,150", plain,
        converted({"25", "7.5", "500", "199.8976", "150"}),
        "\"Ca (°dH)\" is read in °dH and converted to mg/L as CaCO3 × 17.848");
    row("hardness in °fH", "T,pH,TDS,Ca (°fH),Alk", "25,7.5,500,20,150", plain, worked,
        "\"Ca (°fH)\" is read in °fH and converted to mg/L as CaCO3 × 10");
    row("alkalinity in meq/L", "T,pH,TDS,Ca,Alk (meq/L)", "25,7.5,500,200,3", plain,
        converted({"25", "7.5", "500", "200", "150.13035"}),
        "\"Alk (meq/L)\" is read in meq/L and converted to mg/L as CaCO3 × 50.04345");
    row("alkalinity in mmol/L", "T,pH,TDS,Ca,Alk (mmol/L)", "25,7.5,500,200,3", plain,
        converted({"25", "7.5", "500", "200", "150.13035"}),
        "\"Alk (mmol/L)\" is read in mmol/L and converted to mg/L as CaCO3 × 50.04345");
    row("alkalinity as HCO3", "T,pH,TDS,Ca,Alk (mg/L as HCO3)", "25,7.5,500,200,183", plain,
        converted({"25", "7.5", "500", "200", "150.089014009256"}),
        "\"Alk (mg/L as HCO3)\" is read in mg/L as HCO3 and converted to mg/L as CaCO3 × "
        "50.04345/61.0168");
    row("alkalinity in °dH", "T,pH,TDS,Ca,M-Alkalinity (°dH)", "25,7.5,500,200,8.4", plain,
        converted({"25", "7.5", "500", "200", "149.9232"}),
        "\"M-Alkalinity (°dH)\" is read in °dH and converted to mg/L as CaCO3 × 17.848");
    row("°F named with --columns", "Sample,Temperature (°F),pH,TDS,Ca,Alk", "S1,77,7.5,500,200,150",
        withColumns({"Temperature (°F)", "pH", "TDS", "Ca", "Alk"}), worked,
        "\"Temperature (°F)\" is read in °F and converted to °C as (F − 32) × 5/9");
    row("total hardness named on purpose", "T,pH,TDS,Hardness,Alk", "25,7.5,500,200,150",
        withColumns({"T", "pH", "TDS", "Hardness", "Alk"}), worked, "");

    // Refused before any output.
    const QStringList refused;
    row("unit not known", "T (°R),pH,TDS,Ca,Alk", "537,7.5,500,200,150", plain, refused,
        "column \"T (°R)\": the temperature is not read in \"°R\"; it is read in °C, °F or K");
    row("hardness in mg/L of nothing said", "T,pH,TDS,Ca (mg/L),Alk", "25,7.5,500,80,150", plain,
        refused,
        "column \"Ca (mg/L)\": the calcium hardness is not read in \"mg/L\"; it is read in mg/L "
        "as CaCO3, mg/L as Ca, mmol/L, meq/L, °dH or °fH");
    row("TDS in µS/cm without a factor", "T,pH,TDS (µS/cm),Ca,Alk", "25,7.5,770,200,150", plain,
        refused,
        "there is no TDS column, and \"TDS (µS/cm)\" is a conductivity: give --tds-factor F to "
        "compute TDS as F × EC, with EC in µS/cm (F is typically 0.55 to 0.7)");
    row("conductivity without its unit", "T,pH,EC,Ca,Alk", "25,7.5,770,200,150", factor, refused,
        "column \"EC\": the conductivity needs its unit in the header; it is read in µS/cm or "
        "mS/cm");
    row("total hardness", "T,pH,TDS,Hardness,Alk", "25,7.5,500,200,150", plain, refused,
        "no column for the calcium hardness: \"Hardness\" is the total hardness (calcium and "
        "magnesium), not the calcium hardness the calculation takes. Add a column with it, or "
        "name that column with --columns if it is meant");
    row("P-alkalinity", "T,pH,TDS,Ca,Alkalinity (P)", "25,7.5,500,200,150", plain, refused,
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

    const Run result = run(header + '\n' + row + '\n', options);
    QCOMPARE(result.messages, messages);
    if (texts.isEmpty()) {
        QCOMPARE(result.status, 2);
        QCOMPARE(result.output, QByteArray());
        return;
    }
    MemoryFieldStore store;
    for (qsizetype i = 0; i < texts.size(); ++i)
        store.setText(samples::InputBoxes[i], texts[i]);
    IndexCalculator::run(store);
    QStringList results;
    for (const QString &box : samples::ResultBoxes)
        results << store.text(box);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.output.mid(result.output.indexOf('\n') + 1),
             row + ',' + results.join(u',').toUtf8() + ",\n");
}

// The Standard Methods columns of one row: the five texts, or none, and
// the error column; the rest of the row is what it is without the option.
void BatchCsvTest::standardMethods_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QStringList>("shown");
    // The error column as written without the option, and with it.
    QTest::addColumn<QByteArray>("classicError");
    QTest::addColumn<QByteArray>("error");

    const Options plain;
    Options decimalComma;
    decimalComma.decimalComma = true;
    const QStringList none(5, QString());
    // What calculate() gives for the five numbers, as the window writes
    // numbers.
    auto calculated = [](double t, double pH, double tds, double ca, double alk) {
        const auto result = calc::standardMethods::calculate(t, pH, tds, ca, alk);
        QStringList texts;
        for (const double value : {result.aggressiveIndex, result.saturationPh,
                                   result.saturationIndex, result.ccpp, result.equilibriumPh})
            texts << runtime::Str(value);
        return texts;
    };
    const QStringList workedShown
        = samples::strings({"11.9771212547197", "7.32074408011092", "0.179255919889082",
                            "6.61766446524347", "7.3544230026897"});
    const QByteArray tdsRefused
        = "\"Run-time error 5: Invalid procedure call or argument (TDS: \"\"0\"\")\"";
    const QByteArray pHRefused = "\"Run-time error 13: Type mismatch (pH: \"\"\"\")\"";

    QTest::newRow("worked example")
        << Header << Row << plain << workedShown << QByteArray() << QByteArray();
    QStringList commaShown;
    for (const QString &text : workedShown)
        commaShown << QString(text).replace(u'.', u',');
    QTest::newRow("worked example, decimal comma")
        << QByteArray("T;pH;TDS;Ca;Alk") << QByteArray("25;7,5;500;200;150") << decimalComma
        << commaShown << QByteArray() << QByteArray();
    QTest::newRow("°F, g/L and meq/L, converted first")
        << QByteArray("T (°F),pH,TDS (g/L),Ca (meq/L),Alk (meq/L)") << QByteArray("77,7.5,0.5,4,3")
        << plain << calculated(25, 7.5, 500, 200.1738, 150.13035) << QByteArray() << QByteArray();
    QTest::newRow("temperature above 90 °C")
        << Header << QByteArray("95,7.5,500,200,150") << plain << none << QByteArray()
        << QByteArray("Standard Methods: the temperature is outside 0 to 90 degrees Celsius");
    QTest::newRow("200 °F, above 90 °C once converted")
        << QByteArray("T (°F),pH,TDS,Ca,Alk") << QByteArray("200,7.5,500,200,150") << plain << none
        << QByteArray()
        << QByteArray("Standard Methods: the temperature is outside 0 to 90 degrees Celsius");
    QTest::newRow("TDS above 20000")
        << Header << QByteArray("25,7.5,20001,200,150") << plain << none << QByteArray()
        << QByteArray("Standard Methods: the dissolved solids are outside 0 to 20000 mg/L");
    QTest::newRow("pH that leaves no bicarbonate")
        << Header << QByteArray("25,12.5,500,20,12") << plain << none << QByteArray()
        << QByteArray("Standard Methods: at this pH the alkalinity leaves no bicarbonate");
    QTest::newRow("TDS 0: the classic error, the Standard Methods results")
        << Header << QByteArray("25,7.5,0,200,150") << plain << calculated(25, 7.5, 0, 200, 150)
        << tdsRefused << tdsRefused;
    QTest::newRow("hardness 0: both refuse it, both say so")
        << Header << QByteArray("25,7.5,500,0,150") << plain << none
        << QByteArray("\"Run-time error 5: Invalid procedure call or argument (Ca: \"\"0\"\")\"")
        << QByteArray("\"Run-time error 5: Invalid procedure call or argument (Ca: \"\"0\"\"); "
                      "Standard Methods: the calcium hardness is not above 0\"");
    QTest::newRow("pH missing, said once")
        << Header << QByteArray("25,,500,200,150") << plain << none << pHRefused << pHRefused;
    QTest::newRow("TDS 0 and pH missing, both said")
        << Header << QByteArray("25,,0,200,150") << plain << none << tdsRefused
        << tdsRefused.chopped(1)
               + "; Standard Methods: not computed, as pH: \"\"\"\" is not a number\"";
    const QByteArray shortRow = "CSV error on line 2: 3 fields where the header has 5";
    QTest::newRow("CSV error, no results")
        << Header << QByteArray("25,7.5,500") << plain << none << shortRow << shortRow;
}

void BatchCsvTest::standardMethods()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, row);
    QFETCH(Options, options);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, classicError);
    QFETCH(QByteArray, error);

    const char separator = header.contains(';') ? ';' : ',';
    const QByteArray input = header + '\n' + row + '\n';
    const Run classic = run(input, options);
    options.standardMethods = true;
    const Run both = run(input, options);

    const QByteArray classicLine = classic.output.mid(classic.output.indexOf('\n') + 1);
    const QByteArray ending = separator + classicError + '\n';
    QVERIFY2(classicLine.endsWith(ending), classicLine.constData());
    QByteArray expected = classicLine.chopped(ending.size());
    for (const QString &text : shown)
        expected += separator + text.toUtf8();
    expected += separator + error + '\n';
    QCOMPARE(both.output.mid(both.output.indexOf('\n') + 1), expected);
    QCOMPARE(both.output.left(both.output.indexOf('\n')),
             classic.output.left(classic.output.indexOf('\n') - 6)
                 + QByteArray(separator + QByteArray("AI") + separator + "pHs (SM)" + separator
                              + "SI (SM)" + separator + "CCPP (mg/L CaCO3)" + separator
                              + "pHeq (SM)" + separator + "error"));
    // A row without its Standard Methods results has failed.
    QCOMPARE(both.status, error.isEmpty() ? 0 : 1);
}

// A table of good and failed rows, in converted units, gives what it gave
// before there was a --standard-methods option, byte for byte; with the
// option, the same rows on the same threads give the same bytes in every
// batching.
void BatchCsvTest::defaultOutputUnchanged()
{
    auto contents = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray input = contents(QStringLiteral(":/data/batch-samples.csv"));
    const QByteArray expected = contents(QStringLiteral(":/data/batch-samples-default.csv"));
    QVERIFY(!input.isEmpty() && !expected.isEmpty());
    for (const int threads : {1, 3})
        QCOMPARE(run(input, Options(), 64, threads).output, expected);

    Options standardMethods;
    standardMethods.standardMethods = true;
    const Run whole = run(input, standardMethods);
    QCOMPARE(whole.output.count('\n'), expected.count('\n'));
    QCOMPARE(run(input, standardMethods, 64, 3).output, whole.output);
}

// Records split across reads, records longer than a read, records longer
// than the limit, and batches computed out of order by several threads
// give the same bytes.
void BatchCsvTest::sameWhateverTheBatchesAndThreads()
{
    QByteArray input = "\xEF\xBB\xBFSample,T,pH,TDS,Ca,Alk\r\n";
    for (int i = 0; i < 40; ++i) {
        input += "S" + QByteArray::number(i) + ",\"" + QByteArray::number(5 + i) + "\",7.5,"
                 + QByteArray::number(100 + 37 * i) + ",200,150\r\n";
        if (i % 7 == 0)
            input += "\"note\r\n\"\"quoted\"\"\",25,,500,200,150\r\n\r\n";
        if (i % 11 == 0)
            input += "short,1\r\n";
        if (i % 13 == 0)
            input += "\"a line break, then its closing quote far on:\r\n" + QByteArray(60, 'b')
                     + "\"," + Row + "\r\n";
    }
    input += "\"open," + Row + "\r\nlast," + Row;
    for (const std::size_t limit : {batch::RecordLimit, std::size_t{48}}) {
        Options options;
        options.recordLimit = limit;
        const Run whole = run(input, options);
        QCOMPARE(whole.status, 1);
        QVERIFY(whole.output.endsWith("last," + Computed.chopped(1) + "\r\n"));
        for (const std::size_t batchBytes : {1, 2, 3, 7, 64, 1000}) {
            for (const int threads : {1, 3}) {
                const Run parts = run(input, options, batchBytes, threads);
                QCOMPARE(parts.output, whole.output);
                QCOMPARE(parts.messages, whole.messages);
            }
        }
    }
}

void BatchCsvTest::separatorDetection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");

    QTest::newRow("comma") << QByteArray("a,b;c\n") << ',';
    QTest::newRow("semicolon") << QByteArray("a;b;c,d\n") << ';';
    QTest::newRow("tab") << QByteArray("a\tb\tc;d\n") << '\t';
    QTest::newRow("in quotes, not counted") << QByteArray("\"a;b;c\",d,e\n") << ',';
    QTest::newRow("first line not blank") << QByteArray(";;;\n  \na\tb\n") << '\t';
    QTest::newRow("tie goes to the comma") << QByteArray("a,b;c\tb\n") << ',';
    QTest::newRow("none") << QByteArray("abc\n") << ',';
    QTest::newRow("quoted line break") << QByteArray("\"a\nb;c;d\";e;f\n") << ';';
    QTest::newRow("quote inside a field, an ordinary character")
        << QByteArray("Pipe 5\";T;pH,x\n") << ';';
    QTest::newRow("lone CR ends the line") << QByteArray("a;b;c\rd") << ';';
}

void BatchCsvTest::separatorDetection()
{
    QFETCH(QByteArray, text);
    QFETCH(char, separator);

    QCOMPARE(batch::detectSeparator(text.toStdString(), false), std::optional<char>(separator));
    // Without its line end the line may go on, unless the input ends there.
    text.chop(1);
    QCOMPARE(batch::detectSeparator(text.toStdString(), false), std::nullopt);
    QCOMPARE(batch::detectSeparator(text.toStdString(), true), std::optional<char>(separator));
}

QTEST_GUILESS_MAIN(BatchCsvTest)
#include "tst_batch_csv.moc"
