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
#include <memory>
#include <utility>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// "Cannot open /srv/lang/de.lan: Permission denied"
QString Failure(QLatin1StringView what, const QString &path, const QString &reason)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason);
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

// Opens the file at the path for reading as a pane reads it, or tells why
// not: a regular file only, no larger than the limit.
LanguageFileText OpenToRead(const QString &path, QFile &file)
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
    // Refused at once, not after reading what is too much.
    if (status.st_size > LoadLimit) {
        ::close(fd);
        return Unopened(path, TooLarge(status.st_size));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Unopened(path, file.errorString());
    }
    return {};
}

// Reads at most `most` more bytes of the file into `to` and adds them to
// `filled`: their number, 0 at the file's end, or -1 with `failure` telling
// why (a read that failed, the limit passed).
qint64 ReadMore(QFile &file, const QString &path, char *to, qsizetype most, qsizetype &filled,
                LanguageFileText &failure)
{
    const qint64 got = file.read(to, most);
    if (got < 0 || file.error() != QFileDevice::NoError) {
        failure = Unread(QLatin1StringView("Cannot read"), path, file.errorString());
        return -1;
    }
    filled += got;
    if (filled > LoadLimit) {
        failure = Unopened(path, TooLarge(qMax(file.size(), filled)));
        return -1;
    }
    return got;
}

// The whole file, or why not. Reads to the end rather than trusting the
// size, and stops once the limit is passed. `room(size, filled)` gives room
// for `size` bytes that starts with the `filled` bytes read so far; `filled`
// ends as the number of bytes read.
template <typename Room>
LanguageFileText ReadWhole(const QString &path, Room &&room, qsizetype &filled)
{
    QFile file;
    if (LanguageFileText failure = OpenToRead(path, file); !failure.error.isEmpty())
        return failure;
    filled = 0;
    qsizetype size = qMin(file.size(), LoadLimit) + 1;
    char *bytes = room(size, filled);
    for (;;) {
        if (filled == size) {
            size = qMin(size * 2, LoadLimit + 1);
            bytes = room(size, filled);
        }
        LanguageFileText failure;
        const qint64 got = ReadMore(file, path, bytes + filled, size - filled, filled, failure);
        if (got < 0)
            return failure;
        if (got == 0)
            break;
    }
    return {};
}

// The bytes of a file read at a time: few enough to stay in the cache while
// they are decoded.
constexpr qsizetype SliceSize = qsizetype(64) << 10;

// A file read a slice at a time, each decoded into the text as it comes.
// Fails as ReadWhole does: the limit is passed with the same number of
// bytes read.
LanguageFileText ReadInSlices(const QString &path, const QString &codePage)
{
    QFile file;
    if (LanguageFileText failure = OpenToRead(path, file); !failure.error.isEmpty())
        return failure;
    PaneTextInSlices text(codePage, qMin(file.size(), LoadLimit));
    const std::unique_ptr<char[]> slice(new char[size_t(SliceSize)]);
    qsizetype filled = 0;
    for (;;) {
        LanguageFileText failure;
        const qint64 got = ReadMore(file, path, slice.get(), qMin(SliceSize, LoadLimit + 1 - filled), filled, failure);
        if (got < 0)
            return failure;
        if (got == 0)
            break;
        text.Add(QByteArrayView(slice.get(), got));
    }
    qsizetype lines = 0;
    LanguageFileText read{text.TakeText(&lines), {}, {}};
    if (lines > LineLimit)
        return Unopened(path, TooManyLines(lines));
    read.looksLikeUtf8 = text.LooksLikeUtf8();
    return read;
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

LanguageFileBytes Refused(const QString &description)
{
    return {{}, description};
}

} // namespace

LanguageFileText ReadLanguageFile(const QString &path, const QString &codePage)
{
    if (!CodePageAvailable(codePage))
        return Unopened(path, CodePageMissing(codePage));
    if (DecodesInSlices(codePage))
        return ReadInSlices(path, codePage);
    QByteArray bytes;
    const auto room = [&bytes](qsizetype size, qsizetype) {
        bytes.resize(size);
        return bytes.data();
    };
    qsizetype filled = 0;
    if (LanguageFileText failure = ReadWhole(path, room, filled); !failure.error.isEmpty())
        return failure;
    bytes.truncate(filled);
    qsizetype lines = 0;
    QString text = PaneTextFromFile(bytes, codePage, &lines);
    if (lines > LineLimit)
        return Unopened(path, TooManyLines(lines));
    LanguageFileText read{std::move(text), {}, {}};
    read.looksLikeUtf8 = LooksLikeUtf8(bytes);
    return read;
}

LanguageFileBytes EncodeLanguageFile(const QString &path, const QString &text, const QString &codePage)
{
    if (path.isEmpty())
        return Refused(QStringLiteral("Cannot save the file: No file name was given"));
    const QFileInfo target(path);
    if (target.isDir())
        return Refused(CannotSave(path, SystemReason(EISDIR)));
    if (target.exists() && !IsReplaceable(path))
        return Refused(CannotSave(path, QStringLiteral("Not a regular file")));
    if (!CodePageAvailable(codePage))
        return Refused(CannotSave(path, CodePageMissing(codePage)));
    EncodedText encoded = FileBytesFromPane(text, codePage);
    if (encoded.unencodable)
        return Refused(Unencodable(path, codePage, *encoded.unencodable));
    return {std::move(encoded.bytes), {}};
}

QString WriteLanguageFileBytes(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path)) {
        if (QString fault = ExistingTargetFault(path); !fault.isEmpty())
            return fault;
    }
    return IsCharacterDevice(path) ? WriteDirectly(path, bytes) : WriteSafely(path, bytes);
}

QString WriteLanguageFile(const QString &path, const QString &text, const QString &codePage)
{
    const LanguageFileBytes encoded = EncodeLanguageFile(path, text, codePage);
    if (!encoded.error.isEmpty())
        return encoded.error;
    return WriteLanguageFileBytes(path, encoded.bytes);
}
