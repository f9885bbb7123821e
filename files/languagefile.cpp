#include "files/languagefile.h"

#include "files/codepage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

const QString OverwriteQuestion = QStringLiteral("File already exist! Overwrite?");

// Shows the busy cursor for its lifetime when the work is large.
class BusyCursor
{
public:
    BusyCursor(FileHost &host, bool large) : m_host(host), m_on(large)
    {
        if (m_on)
            m_host.SetBusy(true);
    }
    ~BusyCursor()
    {
        if (m_on)
            m_host.SetBusy(false);
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    FileHost &m_host;
    bool m_on;
};

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// "Cannot open /srv/lang/de.lan: Permission denied"
QString Failure(QLatin1StringView what, const QString &path, const QString &reason)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason);
}

QString CannotOpen(const QString &path, const QString &reason)
{
    return Failure(QLatin1StringView("Cannot open"), path, reason);
}

QString CannotSave(const QString &path, const QString &reason)
{
    return Failure(QLatin1StringView("Cannot save"), path, reason);
}

QString CodePageMissing(const QString &codePage)
{
    return QStringLiteral("The code page %1 is not available on this system").arg(codePage);
}

QString TooLarge(qint64 size)
{
    return QStringLiteral("File too large (%1 bytes; the limit is 64 MiB, %2 bytes)").arg(size).arg(LoadLimit);
}

QString TooManyLines(qsizetype lines)
{
    return QStringLiteral("Too many lines (%1 lines; the limit is %2 lines)").arg(lines).arg(LineLimit);
}

// Why a file was not read: the message the window shows and its cause alone.
LanguageFileText Unread(QLatin1StringView what, const QString &path, const QString &reason)
{
    return {{}, Failure(what, path, reason), reason};
}

LanguageFileText Unopened(const QString &path, const QString &reason)
{
    return Unread(QLatin1StringView("Cannot open"), path, reason);
}

QString CharacterName(char32_t character)
{
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QChar(u'0')).toUpper();
    const bool showable = QChar::isPrint(character) && !QChar::isSurrogate(character)
                          && !QChar::isSpace(character);
    if (!showable)
        return code;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&character, 1), code);
}

QString Unencodable(const QString &path, const QString &codePage, const UnencodableCharacter &found)
{
    return CannotSave(path, QStringLiteral("The character %1 in line %2, column %3 is not in the code page %4")
                                .arg(CharacterName(found.character))
                                .arg(found.line)
                                .arg(found.column)
                                .arg(codePage));
}

// The whole file into `bytes`, or why not. Reads to the end rather than
// trusting the size, and stops once the limit is passed.
LanguageFileText ReadWhole(const QString &path, QByteArray &bytes)
{
    // Opened without blocking and checked once open: a file swapped for a
    // pipe after the existence test must not hang the window.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Unopened(path, SystemReason(errno));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        return Unopened(path, folder ? SystemReason(EISDIR) : QStringLiteral("Not a regular file"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Unopened(path, file.errorString());
    }
    bytes.resize(qMin(file.size(), LoadLimit) + 1);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(qMin(bytes.size() * 2, LoadLimit + 1));
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0 || file.error() != QFileDevice::NoError)
            return Unread(QLatin1StringView("Cannot read"), path, file.errorString());
        if (got == 0)
            break;
        filled += got;
        if (filled > LoadLimit)
            return Unopened(path, TooLarge(qMax(file.size(), filled)));
    }
    bytes.truncate(filled);
    return {};
}

bool IsCharacterDevice(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

// Whether what stands at the path may be replaced: a file, or a device,
// which is written in place; not a FIFO or a socket.
bool IsReplaceable(const QString &path)
{
    return QFileInfo(path).isFile() || IsCharacterDevice(path);
}

// Why the existing file at the path may not be written; empty when it may.
QString ExistingTargetFault(const QString &path)
{
    // access() tells why: a read-only file system is no lack of permission.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return CannotSave(path, SystemReason(errno));
    return {};
}

// The folder that gets the new file: the path's own, or its link target's.
QString FolderOf(const QString &path)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    return QFileInfo(target.isEmpty() ? info.absoluteFilePath() : target).absolutePath();
}

// "Cannot write in /srv/lang: Permission denied" when the folder that gets
// the new file refuses it; empty when the folder is not the cause.
QString FolderFault(const QString &path)
{
    const QString folder = FolderOf(path);
    if (!QFileInfo(folder).isDir() || ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return {};
    const int error = errno;
    if (error != EACCES && error != EPERM && error != EROFS)
        return {};
    return Failure(QLatin1StringView("Cannot write in"), folder, SystemReason(error));
}

// Writes everything or returns why not. Unbuffered, so that a short write is
// followed by the write that tells the reason.
QString WriteAll(QFileDevice &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 got = file.write(bytes.constData() + written, bytes.size() - written);
        if (got <= 0)
            return file.error() != QFileDevice::NoError ? file.errorString() : SystemReason(EIO);
        written += got;
    }
    return {};
}

// A temporary file beside the target, renamed over it once all is written.
QString WriteSafely(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The temporary file is made in the folder, so it may be the folder
        // that refuses, though the file itself could be written.
        if (QString fault = FolderFault(path); !fault.isEmpty())
            return fault;
        return CannotSave(path, file.errorString());
    }
    if (const QString reason = WriteAll(file, bytes); !reason.isEmpty()) {
        file.cancelWriting();
        return CannotSave(path, reason);
    }
    if (!file.commit())
        return CannotSave(path, file.errorString());
    return {};
}

// A device (/dev/null, a terminal) is written in place: renaming over it
// would replace the device.
QString WriteDirectly(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CannotSave(path, file.errorString());
    if (const QString reason = WriteAll(file, bytes); !reason.isEmpty())
        return CannotSave(path, reason);
    return {};
}

SaveOutcome Failed(const QString &description)
{
    return {SaveResult::Failed, description};
}

} // namespace

LanguageFileText ReadLanguageFile(const QString &path, const QString &codePage)
{
    if (!CodePageAvailable(codePage))
        return Unopened(path, CodePageMissing(codePage));
    QByteArray bytes;
    if (LanguageFileText failure = ReadWhole(path, bytes); !failure.error.isEmpty())
        return failure;
    qsizetype lines = 0;
    QString text = PaneTextFromFile(bytes, codePage, &lines);
    if (lines > LineLimit)
        return Unopened(path, TooManyLines(lines));
    LanguageFileText read{std::move(text), {}, {}};
    read.looksLikeUtf8 = LooksLikeUtf8(bytes);
    return read;
}

LoadOutcome LoadFile(FileHost &host, const QString &path, Pane pane)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden())
        return {};
    if (info.size() > LoadLimit) {
        host.ShowMessage(CannotOpen(path, TooLarge(info.size())));
        return {};
    }
    LanguageFileText read;
    {
        const BusyCursor busy(host, info.size() >= BusyThreshold);
        read = ReadLanguageFile(path, SystemCodePage());
        if (read.error.isEmpty() && (pane == SourcePane || pane == DestinationPane))
            host.SetPaneText(pane, read.text);
    }
    if (!read.error.isEmpty()) {
        host.ShowMessage(read.error);
        return {};
    }
    return {true, read.looksLikeUtf8};
}

QString Utf8Warning(const QString &codePage)
{
    return QStringLiteral("This file looks like UTF-8 text. It is read in the code page %1, as every language "
                          "file is: its accented letters show as two characters, and letters typed into it are "
                          "saved in %1.")
        .arg(codePage);
}

SaveOutcome SaveDestination(FileHost &host, const QString &path)
{
    if (path.isEmpty())
        return Failed(QStringLiteral("Cannot save the file: No file name was given"));
    const QFileInfo target(path);
    if (target.isDir())
        return Failed(CannotSave(path, SystemReason(EISDIR)));
    const bool exists = target.exists();
    // Nothing to ask about what cannot be replaced anyway.
    if (exists && !IsReplaceable(path))
        return Failed(CannotSave(path, QStringLiteral("Not a regular file")));

    // Nor about a text that cannot be written: it is encoded before the
    // question, so that a Yes is never followed by a refusal.
    const QString codePage = SystemCodePage();
    if (!CodePageAvailable(codePage))
        return Failed(CannotSave(path, CodePageMissing(codePage)));
    QString text = host.PaneText(DestinationPane);
    std::optional<BusyCursor> busy;
    busy.emplace(host, text.size() >= BusyThreshold);
    EncodedText encoded = FileBytesFromPane(text, codePage);
    if (encoded.unencodable)
        return Failed(Unencodable(path, codePage, *encoded.unencodable));

    if (exists) {
        // No busy cursor over a question.
        busy.reset();
        if (!host.Ask(OverwriteQuestion))
            return {SaveResult::Declined, {}};
        if (QString fault = ExistingTargetFault(path); !fault.isEmpty())
            return Failed(fault);
        // What the pane holds once the question is answered is what is written.
        QString answered = host.PaneText(DestinationPane);
        busy.emplace(host, answered.size() >= BusyThreshold);
        if (answered != text) {
            text = std::move(answered);
            encoded = FileBytesFromPane(text, codePage);
            if (encoded.unencodable)
                return Failed(Unencodable(path, codePage, *encoded.unencodable));
        }
    }
    const QString failure = IsCharacterDevice(path) ? WriteDirectly(path, encoded.bytes)
                                                    : WriteSafely(path, encoded.bytes);
    if (!failure.isEmpty())
        return Failed(failure);
    return {SaveResult::Written, {}};
}
