// A second process for the robustness tests; it runs until it is killed.
//   robust_helper grow PATH      empties PATH, then appends the changing-file
//                                content line by line; again and again
//   robust_helper truncate PATH  writes that content whole, cuts it at a
//                                random length; again and again
//   robust_helper save PATH      saves two different Destination texts to
//                                PATH in turn, through the real writer, and
//                                prints "ready" after the first save
//   robust_helper save-once PATH saves one text to PATH and ends; prints why
//                                when the save fails, and exits with 1

#include "files/codepage.h"
#include "files/languagefile.h"
#include "tests/support/robust_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

void Ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

bool WriteAll(int fd, const char *data, qsizetype size, off_t at)
{
    while (size > 0) {
        const ssize_t got = ::pwrite(fd, data, size_t(size), at);
        if (got <= 0)
            return false;
        data += got;
        size -= got;
        at += got;
    }
    return true;
}

int Grow(const QByteArray &path)
{
    const QByteArray content = ChangingFileContent();
    const QList<QByteArray> lines = content.split('\r');
    Ready();
    for (;;) {
        const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC);
        if (fd < 0)
            return 1;
        off_t at = 0;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray line = lines[i] + '\r';
            if (!WriteAll(fd, line.constData(), line.size(), at))
                return 1;
            at += line.size();
        }
        ::close(fd);
    }
}

int Truncate(const QByteArray &path)
{
    const QByteArray content = ChangingFileContent();
    QRandomGenerator random(7);
    Ready();
    const int fd = ::open(path.constData(), O_WRONLY);
    if (fd < 0)
        return 1;
    for (;;) {
        if (!WriteAll(fd, content.constData(), content.size(), 0))
            return 1;
        if (::ftruncate(fd, off_t(random.bounded(int(content.size())))) != 0)
            return 1;
    }
}

int Save(const QString &path)
{
    for (int round = 0;; ++round) {
        const QString failure = WriteLanguageFile(path, KilledSaveText(round % 2), SystemCodePage());
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "robust_helper: %s\n", qPrintable(failure));
            return 1;
        }
        if (round == 0)
            Ready();
    }
}

int SaveOnce(const QString &path)
{
    const QString failure = WriteLanguageFile(path, QStringLiteral(";Once;saved\r"), SystemCodePage());
    if (failure.isEmpty())
        return 0;
    std::printf("%s\n", qPrintable(failure));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: robust_helper grow|truncate|save|save-once PATH\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    if (mode == "grow")
        return Grow(argv[2]);
    if (mode == "truncate")
        return Truncate(argv[2]);
    if (mode == "save")
        return Save(QString::fromLocal8Bit(argv[2]));
    if (mode == "save-once")
        return SaveOnce(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "robust_helper: unknown mode %s\n", argv[1]);
    return 2;
}
