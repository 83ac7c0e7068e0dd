#pragma once

#include <memory>
#include <string>

#include <QFile>
#include <QSaveFile>
#include <QString>

namespace batch {

// The -o file. A regular file (or a new one) is written beside its place
// under a temporary name and renamed over it at the end, so that it is
// written whole or not at all; anything else (a FIFO, a device, the
// standard output as /dev/stdout) is written straight into.
class OutputFile
{
public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    // False, with error(), when it cannot be opened for writing.
    bool open(const QString &path);
#ifdef Q_OS_WIN
    QIODevice &device()
    {
        return m_save;
    }
#else
    QIODevice &device()
    {
        return m_file;
    }
#endif
    // Renames the temporary file to its place; false, with error(), when
    // the file could not be completed.
    bool commit();
    // Removes the temporary file; the place keeps what it held.
    void cancel();
    // Messages name the path and the real cause.
    const std::string &error() const
    {
        return m_error;
    }

    // Removes the temporary file from a signal handler, where nothing but a
    // few system calls may run.
    static void removeTemporaryOnSignal();

private:
    QString m_path;
    QString m_temporary;
#ifdef Q_OS_WIN
    QSaveFile m_save;
#endif
    QFile m_file;
    bool m_straight = false;
    std::string m_error;
};

// True when the two open or named files are one and the same file, links
// followed: the output would destroy the input.
bool sameFile(int inputHandle, const QString &outputPath);

} // namespace batch
