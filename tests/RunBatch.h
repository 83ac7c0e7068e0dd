#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// corvane-batch as a user runs it: arguments, standard input (or a file
// as standard input), the exit status and what it writes to standard
// output and standard error. CORVANE_BATCH is the program's path.

struct Ran
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline Ran runProgram(const QStringList &arguments, const QByteArray &input = {},
                      const QString &folder = {}, const QString &inputFile = {})
{
    QProcess process;
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    // The system's messages (a missing file, say) in English.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(CORVANE_BATCH), arguments);
    if (inputFile.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    Ran ran;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.status = process.exitCode();
    ran.out = process.readAllStandardOutput();
    // Messages are text: Windows ends their lines with CRLF.
    ran.err = process.readAllStandardError().replace("\r\n", "\n");
    return ran;
}

// The fields of one CSV line: quotes around a field and doubled inside it.
inline QStringList csvFields(const QByteArray &line, char separator = ',')
{
    QStringList fields;
    QByteArray field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                field += line[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            fields << QString::fromUtf8(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields << QString::fromUtf8(field);
    return fields;
}

// An output's lines as fields, the header's first; no field here holds a
// line break.
inline QList<QStringList> csvTable(const QByteArray &output, char separator = ',')
{
    QList<QStringList> rows;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.isEmpty())
            rows << csvFields(line, separator);
    }
    return rows;
}
