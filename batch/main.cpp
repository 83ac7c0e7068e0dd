#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

#include "runtime/Version.h"
#include "batch/Columns.h"
#include "batch/Job.h"
#include "batch/Progress.h"

namespace {

volatile std::sig_atomic_t interruption = 0;

// The run stops after the batch in hand, and an -o file is not written; a
// second signal ends the program at once.
extern "C" void interrupt(int signal)
{
    interruption = signal;
    std::signal(signal, SIG_DFL);
}

void printError(const QString &message)
{
    std::fprintf(stderr, "corvane-batch: %s\n", message.toLocal8Bit().constData());
}

QString helpEpilogue()
{
    return QStringLiteral(
               "\n"
               "Input:\n"
               "  CSV as spreadsheets write it (RFC 4180): quoted fields, doubled quotes and\n"
               "  line breaks in quotes, LF or CRLF line ends, a UTF-8 byte-order mark. The\n"
               "  separator is the one of comma, semicolon and tab that the header line uses\n"
               "  most. Lines that hold nothing but blanks and separators are skipped.\n"
               "\n"
               "Columns:\n"
               "  The five inputs are found by their names in the header line, compared\n"
               "  without regard to case, blanks, dots, hyphens, underscores or a unit in\n"
               "  brackets, so that \"T (°C)\" is T:\n")
           + batch::inputNameTable()
           + QStringLiteral(
               "  --columns names them instead, in this order: temperature, pH, TDS,\n"
               "  hardness, alkalinity. Every other column passes through unchanged.\n"
               "\n"
               "Output:\n"
               "  Each row as it came, then the columns pHs, pHeq, Ryznar, Langelier,\n"
               "  Puckorius and error. The five results are the texts that the Corvane\n"
               "  window shows for the same five inputs, and they are read by the same\n"
               "  rules: a point as the decimal mark, no thousands separators. The error\n"
               "  column names the input the window would refuse and why, as in\n"
               "    Run-time error 13: Type mismatch (TDS: \"abc\")\n"
               "  with the results after it empty, or tells what is wrong with the line's\n"
               "  CSV. Every row of the input gives one row of the output, in order.\n"
               "\n"
               "Exit status:\n"
               "  0  every row was computed\n"
               "  1  some rows failed; their error column tells why, and standard error\n"
               "     how many\n"
               "  2  a usage error, an input or output error, or a header without the five\n"
               "     inputs; an -o file is then not written\n");
}

std::optional<char> parseSeparator(const QString &text)
{
    if (text == QLatin1String(",") || text == QLatin1String("comma"))
        return ',';
    if (text == QLatin1String(";") || text == QLatin1String("semicolon"))
        return ';';
    if (text == QLatin1String("\t") || text == QLatin1String("tab"))
        return '\t';
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // CSV goes through as bytes: text mode would turn every LF written into
    // CRLF, and a CRLF into CR CRLF.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION_TEXT));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Computes pHs, pHeq and the Ryznar, Langelier and Puckorius indices for every row\n"
        "of a CSV table of water samples, as the Corvane window computes them. Reads\n"
        "FILE, or standard input when there is no FILE or it is -, and writes the table\n"
        "with the results to standard output or to the -o file."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The CSV file to read."),
                                 QStringLiteral("[FILE]"));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write to <file>, which appears only once it is complete."),
        QStringLiteral("file"));
    const QCommandLineOption separatorOption(
        {QStringLiteral("s"), QStringLiteral("separator")},
        QStringLiteral("The separator: comma, semicolon or tab (or the character)."),
        QStringLiteral("separator"));
    const QCommandLineOption columnsOption(
        QStringLiteral("columns"),
        QStringLiteral("The header names of the temperature, pH, TDS, hardness and alkalinity "
                       "columns, in that order, as in T,pH,TDS,Ca,Alk."),
        QStringLiteral("names"));
    const QCommandLineOption decimalCommaOption(
        QStringLiteral("decimal-comma"),
        QStringLiteral("Read a comma in an input number as a decimal point (7,5 as 7.5). With the "
                       "comma separator such a number must be quoted."));
    const QCommandLineOption threadsOption(
        {QStringLiteral("j"), QStringLiteral("threads")},
        QStringLiteral("Compute on <n> threads (default: one for each processor, "
                       "at most 8)."),
        QStringLiteral("n"));
    const QCommandLineOption quietOption({QStringLiteral("q"), QStringLiteral("quiet")},
                                         QStringLiteral("Show no progress line."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and exit."));
    parser.addOptions({outputOption, separatorOption, columnsOption, decimalCommaOption,
                       threadsOption, quietOption, helpOption, versionOption});

    auto usageError = [](const QString &message) {
        printError(message + QStringLiteral(" (see corvane-batch --help)"));
        return int{batch::Refused};
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        // The usage line names the program as it is installed, not by the
        // path it was started with.
        QString help = parser.helpText();
        help.replace(0, help.indexOf(u'\n'),
                     QStringLiteral("Usage: corvane-batch [options] [FILE]"));
        std::fputs(qPrintable(help + helpEpilogue()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("corvane-batch %s\n", CORVANE_VERSION_TEXT);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(QStringLiteral("one input file at most"));

    batch::JobOptions options;
    if (parser.isSet(separatorOption)) {
        options.separator = parseSeparator(parser.value(separatorOption));
        if (!options.separator)
            return usageError(QStringLiteral("the separator is comma, semicolon or tab, not \"%1\"")
                                  .arg(parser.value(separatorOption)));
    }
    if (parser.isSet(columnsOption)) {
        options.columns = parser.value(columnsOption).split(u',');
        if (options.columns.size() != static_cast<qsizetype>(batch::InputCount))
            return usageError(QStringLiteral("--columns takes five names, for temperature, pH, "
                                             "TDS, hardness and alkalinity"));
    }
    options.decimalComma = parser.isSet(decimalCommaOption);
    // Beyond a few threads, reading and writing on the one thread that does
    // them set the pace.
    options.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    if (parser.isSet(threadsOption)) {
        bool ok = false;
        options.threads = parser.value(threadsOption).toInt(&ok);
        if (!ok || options.threads < 1 || options.threads > 256)
            return usageError(QStringLiteral("--threads takes a number from 1 to 256"));
    }

    QFile input;
    const QString inputName = files.isEmpty() ? QStringLiteral("-") : files.front();
    const bool inputOpen
        = inputName == QLatin1String("-")
              ? input.open(fileno(stdin), QIODevice::ReadOnly | QIODevice::Unbuffered)
              : (input.setFileName(inputName),
                 input.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    if (!inputOpen) {
        printError(QStringLiteral("cannot read %1: %2").arg(inputName, input.errorString()));
        return batch::Refused;
    }
    std::int64_t inputSize = -1;
    if (inputName != QLatin1String("-") && QFileInfo(inputName).isFile())
        inputSize = input.size();

    const QString outputName = parser.value(outputOption);
    const bool toFile = !outputName.isEmpty() && outputName != QLatin1String("-");
    std::unique_ptr<QFileDevice> output;
    if (toFile) {
        output = std::make_unique<QSaveFile>(outputName);
        output->open(QIODevice::WriteOnly);
    } else {
        auto standardOutput = std::make_unique<QFile>();
        standardOutput->open(fileno(stdout), QIODevice::WriteOnly);
        output = std::move(standardOutput);
    }
    if (!output->isOpen()) {
        printError(QStringLiteral("cannot write %1: %2").arg(outputName, output->errorString()));
        return batch::Refused;
    }

    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    // On a terminal, unless the table itself is being written there.
    const bool showProgress = !parser.isSet(quietOption) && batch::Progress::isTerminal(stderr)
                              && (toFile || !batch::Progress::isTerminal(stdout));
    batch::Progress progress(showProgress ? stderr : nullptr, inputSize);
    batch::JobReports reports;
    reports.message = [&progress](const QString &message) {
        progress.finish();
        printError(message);
    };
    reports.progress = [&progress](std::int64_t rows, std::int64_t bytesRead) {
        progress.update(rows, bytesRead);
    };
    reports.interrupted = [] { return interruption != 0; };

    const batch::JobResult result = batch::runJob(input, *output, options, reports);
    progress.finish();
    int status = result.status;
    if (toFile) {
        auto &file = static_cast<QSaveFile &>(*output);
        if (status == batch::Refused) {
            file.cancelWriting();
        } else if (!file.commit()) {
            printError(QStringLiteral("cannot write %1: %2").arg(outputName, file.errorString()));
            status = batch::Refused;
        }
    } else if (!output->flush()) {
        printError(QStringLiteral("cannot write the output: %1").arg(output->errorString()));
        status = batch::Refused;
    }
    output.reset();
    if (interruption != 0) {
        // Ends as the signal would have ended it, now that nothing is left
        // half-written.
        std::signal(interruption, SIG_DFL);
        std::raise(interruption);
    }
    return status;
}
