/*
 * Writes the output so that an existing target is replaced only when commit succeeds. On Windows
 * this goes through QSaveFile; elsewhere it goes through a temporary file beside the target, which
 * is flushed, fsync'd and renamed over it. open comes first, then writing, then commit; cancel,
 * also called by the destructor, drops the temporary. Standard output and anything that is not a
 * regular file are written straight, with no temporary. sameFile compares an input handle with an
 * output path by file identity.
 */
#include "batch/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace batch {

namespace {

std::string local(const QString &text)
{
    // Converts to the local 8-bit encoding for error messages on standard error.
    return text.toLocal8Bit().toStdString();
}

#ifndef Q_OS_WIN
// The temporary file's path, for the signal handler: a fixed buffer, as it
// can neither allocate nor lock.
char temporaryForSignal[4096] = {};

std::string reason()
{
    // Must be called before anything else can change errno.
    return std::strerror(errno);
}
#endif

} // namespace

OutputFile::~OutputFile()
{
    // After a successful commit the temporary path is already cleared, so this removes nothing.
    cancel();
}

#ifdef Q_OS_WIN

bool OutputFile::open(const QString &path)
{
    // QSaveFile writes beside the path and replaces the target only in commit.
    m_path = path;
    m_save.setFileName(path);
    if (!m_save.open(QIODevice::WriteOnly)) {
        m_error = "cannot write " + local(path) + ": " + local(m_save.errorString());
        return false;
    }
    return true;
}

bool OutputFile::commit()
{
    if (!m_save.commit()) {
        m_error = "cannot write " + local(m_path) + ": " + local(m_save.errorString());
        return false;
    }
    return true;
}

void OutputFile::cancel()
{
    if (m_save.isOpen())
        m_save.cancelWriting();
}

// Nothing to do: QSaveFile's temporary is not known here.
void OutputFile::removeTemporaryOnSignal() { }

// The same volume and file index: one file, whatever path leads to it.
bool sameFile(int inputHandle, const QString &outputPath)
{
    BY_HANDLE_FILE_INFORMATION input{};
    const auto in = reinterpret_cast<HANDLE>(_get_osfhandle(inputHandle));
    // If the input handle cannot be described, the files are taken as different.
    if (!GetFileInformationByHandle(in, &input))
        return false;
    // Access 0 asks only for metadata, and FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too.
    // If the path does not exist, the call fails and `known` is false.
    const HANDLE out = CreateFileW(reinterpret_cast<LPCWSTR>(outputPath.utf16()), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION output{};
    const bool known = GetFileInformationByHandle(out, &output);
    CloseHandle(out);
    return known && input.dwVolumeSerialNumber == output.dwVolumeSerialNumber
           && input.nFileIndexHigh == output.nFileIndexHigh
           && input.nFileIndexLow == output.nFileIndexLow;
}

#else

bool OutputFile::open(const QString &path)
{
    m_path = path;
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    { };
    const bool exists = ::stat(native.constData(), &status) == 0;
    // Straight into anything that is not a regular file, and into the
    // standard output by its own handle: opening /dev/stdout anew would
    // truncate a file it appends to, and a rename would take the file from
    // under it.
    struct stat standardOutput
    { };
    // The same device and inode as standard output means the output is written through handle 1
    // itself.
    if (exists && ::fstat(STDOUT_FILENO, &standardOutput) == 0
        && standardOutput.st_dev == status.st_dev && standardOutput.st_ino == status.st_ino) {
        m_straight = m_file.open(STDOUT_FILENO, QIODevice::WriteOnly);
    } else if (exists && !S_ISREG(status.st_mode)) {
        m_file.setFileName(path);
        m_straight = m_file.open(QIODevice::WriteOnly);
    }
    if (m_straight)
        return true;
    // Reached when a straight open failed, so the message takes m_file's reason.
    if (m_file.isOpen() || (exists && !S_ISREG(status.st_mode))) {
        m_error = "cannot write " + local(path) + ": " + local(m_file.errorString());
        return false;
    }
    // A rename needs write access only to the folder, so without this check a file the user cannot
    // write would still be replaced.
    if (exists && ::access(native.constData(), W_OK) != 0) {
        m_error = "cannot write " + local(path) + ": " + reason();
        return false;
    }

    // Beside the file that a link names, so that the rename replaces it.
    const QFileInfo info(path);
    // Resolving links puts the temporary beside the real file, so the rename replaces that file
    // and not the link.
    const QString target = exists ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray name
        = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName())
          + ".XXXXXX";
    // mkstemp replaces the six X's, so the temporary is a hidden ".name.XXXXXX" in the same
    // folder, where rename stays on one file system.
    const int handle = ::mkstemp(name.data());
    if (handle < 0) {
        m_error = "cannot write " + local(path) + ": no temporary file can be made in its folder "
                  + local(QDir::toNativeSeparators(folder)) + " (" + reason() + ")";
        return false;
    }
    m_temporary = QFile::decodeName(name);
    m_path = target;
    // Copied with its terminating zero only when it fits; a longer path leaves the signal handler
    // nothing to remove.
    if (static_cast<std::size_t>(name.size()) < sizeof temporaryForSignal)
        std::memcpy(temporaryForSignal, name.constData(),
                    static_cast<std::size_t>(name.size()) + 1);
    // The permissions the file has, or a new file's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(handle, exists ? status.st_mode & 07777 : 0666 & ~mask);
    // The permission bits of an existing file are kept; a new file gets 0666 less the umask, which
    // is read by setting it and restoring it. m_file then owns the handle and closes it.
    m_file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    return true;
}

bool OutputFile::commit()
{
    const std::string path = local(m_path);
    if (!m_file.flush()) {
        m_error = "cannot write " + path + ": " + local(m_file.errorString());
        return false;
    }
    if (m_straight) {
        m_file.close();
        return true;
    }
    // The data reaches the disk before the name is switched, so the target never names a partly
    // written file.
    if (::fsync(m_file.handle()) != 0) {
        m_error = "cannot write " + path + ": " + reason();
        return false;
    }
    m_file.close();
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData())
        != 0) {
        m_error = "cannot write " + path + ": " + reason();
        return false;
    }
    // Clearing the path stops cancel and the signal handler from unlinking a later file that takes
    // the same name.
    m_temporary.clear();
    temporaryForSignal[0] = '\0';
    return true;
}

void OutputFile::cancel()
{
    m_file.close();
    // Unlinks the temporary only when one was made, so a straight write is never removed.
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
    temporaryForSignal[0] = '\0';
}

void OutputFile::removeTemporaryOnSignal()
{
    // Only the fixed buffer and unlink are used here, as a signal handler can neither allocate nor
    // lock.
    if (temporaryForSignal[0] != '\0')
        ::unlink(temporaryForSignal);
}

bool sameFile(int inputHandle, const QString &outputPath)
{
    struct stat input
    { };
    struct stat output
    { };
    // False when either call fails, for example when the output does not exist yet.
    return ::fstat(inputHandle, &input) == 0
           && ::stat(QFile::encodeName(outputPath).constData(), &output) == 0
           && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

#endif

} // namespace batch
